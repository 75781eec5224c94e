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

// Removes every leading and trailing character up to U+0020 (blanks and control characters).
RTL_API String Trim(const String& text);
