#pragma once

#include <cstdint>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// Accepted text: optional leading blanks, an optional "+" or "-", then one or more
// decimal digits and nothing else, within the signed 32-bit range.

// Strict conversion: raises EConvertError for any other text.
RTL_API int32_t StrToInt(const String& text);

// Lenient conversion: answers def for any other text.
RTL_API int32_t StrToIntDef(const String& text, int32_t def);

// Decimal text, "-" for negatives, no leading zeros.
RTL_API String IntToStr(int64_t value);
