/*
 * Converts between decimal text and 32-bit integers. One parser answers an optional value, and the
 * strict and lenient entry points differ only in how they treat an empty answer.
 */
#include "platform/rtl/IntConvert.h"

#include <optional>

#include "platform/rtl/Exceptions.h"

namespace {

std::optional<int32_t> Parse(const String& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // Empty text, blanks only or a lone sign all end here with nothing.
  if (i == text.size()) return std::nullopt;
  // A negative value may reach 2147483648, so "-2147483648" parses. The check after each digit
  // keeps value far from int64 overflow: "2147483648" fails at its last digit.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    if (value > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

int32_t StrToInt(const String& text) {
  if (auto value = Parse(text)) return *value;
  throw EConvertError(u"'" + text + u"' is not a valid integer value");
}

int32_t StrToIntDef(const String& text, int32_t def) { return Parse(text).value_or(def); }

String IntToStr(int64_t value) {
  const std::string digits = std::to_string(value);
  return String(digits.begin(), digits.end());
}
