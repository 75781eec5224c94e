#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "viewer/Layer.h"

// The scaled value that TFixFloat::SetText stores for text with the given count of
// decimals, worked out without building strings, for the plain form only: blanks
// around, an optional sign, up to 9 - decimals integer digits, an optional point and
// fraction digits. Answers nothing for any other text, which SetText then decides.
std::optional<int32_t> ReadPlainScaled(std::u16string_view text, uint16_t decimals);
