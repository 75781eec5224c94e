#include "lib/Bordataobject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IntConvert.h"

namespace {

constexpr int64_t kPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                    100000, 1000000, 10000000, 100000000};

bool FitsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// The text of a scaled value: "-" when it is below zero (also for a whole part of 0),
// the whole part, a point and the first `shown` of its `decimals` zero-padded fraction
// digits. Written backwards into a buffer, so the text is the only string made.
String ScaledText(int32_t value, uint16_t decimals, uint16_t shown) {
  const int64_t v = value;
  const uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  uint64_t whole = magnitude / static_cast<uint64_t>(kPowersOfTen[decimals]);
  uint64_t fraction = (magnitude % static_cast<uint64_t>(kPowersOfTen[decimals])) /
                      static_cast<uint64_t>(kPowersOfTen[decimals - shown]);
  char16_t buffer[24];  // sign, ten whole digits, point, eight fraction digits
  char16_t* const end = buffer + sizeof buffer / sizeof buffer[0];
  char16_t* p = end;
  for (uint16_t i = 0; i < shown; ++i, fraction /= 10) *--p = static_cast<char16_t>(u'0' + fraction % 10);
  *--p = u'.';
  do {
    *--p = static_cast<char16_t>(u'0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  if (v < 0) *--p = u'-';
  return String(p, end);
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The scaled value of a text of the form [+-]digits[.digits] with at most nine digits
// before the point (or none, when there is a point) and only digits after it, which is
// what the data files hold. Any other text has no answer here and takes the general
// conversion, which this agrees with wherever both answer.
std::optional<int64_t> ScalePlainText(std::u16string_view text, uint16_t decimals) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == u'-';
  if (!text.empty() && (text[0] == u'+' || negative)) ++i;
  int64_t integer = 0;
  const size_t first = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (i - first == 9) return std::nullopt;  // a tenth digit
    integer = integer * 10 + (text[i] - u'0');
  }
  const size_t digits = i - first;
  int64_t fraction = 0;
  if (i == text.size()) {
    if (digits == 0) return std::nullopt;
  } else {
    if (text[i] != u'.') return std::nullopt;
    uint16_t used = 0;
    for (++i; i < text.size(); ++i) {
      if (!IsDigit(text[i])) return std::nullopt;
      if (used < decimals) {
        fraction = fraction * 10 + (text[i] - u'0');
        ++used;
      }
    }
    fraction *= kPowersOfTen[decimals - used];
  }
  const int64_t scaled = integer * kPowersOfTen[decimals] + fraction;
  return negative ? -scaled : scaled;
}

}  // namespace

TBasicDataObject::~TBasicDataObject() = default;
TBasicDepthDataObject::~TBasicDepthDataObject() = default;

TFixFloat::TFixFloat(uint16_t decimals, int32_t value, int32_t attr)
    : Attr(attr), Value(value), Decimals(decimals) {
  if (decimals == 0 || decimals > 8) throw false;
}

TFixFloat& TFixFloat::operator=(const TFixFloat& other) {
  if (this != &other) {
    Value = other.Value;
    Decimals = other.Decimals;
  }
  return *this;
}

TFixFloat& TFixFloat::operator=(const String& text) {
  SetText(text);
  return *this;
}

String TFixFloat::GetText() const {
  if (Value == NO_VALUE) return String();
  return ScaledText(Value, Decimals, Decimals);
}

void TFixFloat::SetText(const String& text) {
  if (text.empty()) {
    Value = NO_VALUE;
    return;
  }
  if (const auto scaled = ScalePlainText(text, Decimals); scaled && FitsInt32(*scaled)) {
    Value = static_cast<int32_t>(*scaled);
    return;
  }
  String t = Trim(text);
  if (t.empty()) {
    Value = NO_VALUE;
    return;
  }
  bool negative = false;
  if (t[0] == u'+' || t[0] == u'-') {
    negative = t[0] == u'-';
    t.erase(0, 1);
  }
  const size_t point = t.find(u'.');
  // A second point is no number, even where the fraction is cut before it.
  if (point != String::npos && t.find(u'.', point + 1) != String::npos) {
    throw EConvertError(u"'" + text + u"' is not a valid number");
  }
  int64_t integer = 0;
  int64_t fraction = 0;
  if (point == String::npos) {
    integer = StrToInt(t);
  } else {
    if (point > 0) integer = StrToInt(t.substr(0, point));
    fraction = StrToInt((t.substr(point + 1) + u"00000000").substr(0, Decimals));
  }
  int64_t scaled = integer * kPowersOfTen[Decimals] + fraction;
  if (negative) scaled = -scaled;
  if (!FitsInt32(scaled)) throw EConvertError(u"'" + text + u"' is out of range");
  Value = static_cast<int32_t>(scaled);
}

void TFixFloat::SetFloat(double x) {
  const double scaled = std::trunc(x * static_cast<double>(kPowersOfTen[Decimals]));
  if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0)) {
    throw EConvertError(u"The number is out of range");
  }
  Value = static_cast<int32_t>(scaled);
}

long double TFixFloat::GetFloat() const {
  const int64_t scale = kPowersOfTen[Decimals];
  const int64_t v = Value;
  const long double part = static_cast<long double>((v < 0 ? -v : v) % scale) / static_cast<long double>(scale);
  const long double whole = static_cast<long double>(v / scale);
  return v < 0 ? whole - part : whole + part;
}

TDepth::TDepth(int32_t scaled) : TMeter(5, scaled, 0x11202) {}

TDepth::TDepth(const String& text) : TDepth() { SetText(text); }

String TDepth::GetText() const {
  if (Value == NO_VALUE) return String();
  // Centimetres, cut; a depth given fewer decimals by assignment shows what it has.
  return ScaledText(Value, Decimals, std::min<uint16_t>(Decimals, 2));
}

String IntValueText(int32_t value) { return value == NO_VALUE ? String() : IntToStr(value); }
