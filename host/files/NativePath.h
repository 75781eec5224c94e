#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "host/files/Room.h"

// File names are the bytes the system gives, UTF-8 or not (Latin-1 or Shift_JIS names
// from other machines, EUC-JP ones under an EUC-JP locale). The host keeps them as those
// bytes; where Qt holds one as text, a byte that is not UTF-8 is a lone surrogate (see
// FromNativePath), so that nothing is lost on the way back.

// The path as Qt text, without loss.
QString PathText(std::string_view path);
// The bytes of a path that Qt holds as text.
std::string NativePath(const QString& text);

// A message that may hold a path, as valid UTF-8 for the user: what is not UTF-8 becomes
// U+FFFD.
std::string Shown(std::string_view message);
