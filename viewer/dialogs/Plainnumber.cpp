/*
 * Reads the plain decimal form into an integer scaled by 10 to the power decimals, digit by digit,
 * and drops fraction digits beyond decimals. Example: "  -12.345" with one decimal gives integer
 * 12, fraction 3 and scale 10, so 123, then -123.
 */
#include "viewer/dialogs/Plainnumber.h"

#include "lib/Bordataobject.h"

std::optional<int32_t> ReadPlainScaled(std::u16string_view text, uint16_t decimals) {
  // Eight decimals leave room for just one integer digit.
  if (decimals < 1 || decimals > 8) return std::nullopt;
  size_t first = 0, last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  // Blank text is no reading.
  if (first == last) return NO_VALUE;
  bool negative = false;
  if (text[first] == u'+' || text[first] == u'-') negative = text[first++] == u'-';
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  int32_t integer = 0;
  size_t digits = 0;
  for (; first < last && digit(text[first]); ++first) {
    // Larger numbers could leave the 32-bit range once scaled; counted before adding,
    // so that the sum itself never overflows.
    if (++digits > 9u - decimals) return std::nullopt;
    integer = integer * 10 + (text[first] - u'0');
  }
  int32_t fraction = 0;
  uint16_t taken = 0;
  if (first < last && text[first] == u'.') {
    for (++first; first < last; ++first) {
      if (!digit(text[first])) return std::nullopt;
      if (taken < decimals) fraction = fraction * 10 + (text[first] - u'0'), ++taken;
    }
  } else if (first < last || digits == 0) {
    return std::nullopt;  // something else follows, or a sign alone
  }
  // "1." and "1" both scale to 10 with one decimal.
  for (; taken < decimals; ++taken) fraction *= 10;
  int32_t scale = 1;
  for (uint16_t k = 0; k < decimals; ++k) scale *= 10;
  const int32_t value = integer * scale + fraction;
  return negative ? -value : value;
}
