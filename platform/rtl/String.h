#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Rtlapi.h"

// The platform's text type: UTF-16 with value semantics. The empty text is how every
// missing value is written.
using String = std::u16string;

// UTF-8 <-> UTF-16. Sequences that do not decode become U+FFFD; nothing is dropped.
RTL_API std::string ToUtf8(std::u16string_view text);
RTL_API String FromUtf8(std::string_view text);

// A file name as the system gives it (bytes, UTF-8 where they are) as text and back,
// without loss: a byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC00 + byte, which ToNativePath turns back into that byte and ToUtf8, for showing,
// into U+FFFD.
RTL_API String FromNativePath(std::string_view bytes);
RTL_API std::string ToNativePath(std::u16string_view path);

// Removes every leading and trailing character up to U+0020 (blanks and control characters).
RTL_API String Trim(const String& text);
