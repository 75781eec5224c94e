#pragma once

#include <optional>
#include <string>

#include "host/logexport/Room.h"
#include "platform/rtl/String.h"

// text in code page 932 (Shift_JIS as Windows writes it), as the import reads files
// without a byte-order mark; nothing when a character has no code there or would read
// back as another one.
std::optional<std::string> EncodeCp932(const String& text);
