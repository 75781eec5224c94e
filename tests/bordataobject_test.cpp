/*
 * Checks the fixed-point number types against written-out tables and against a reference built
 * with the standard library. TFixFloat holds a scaled int32 Value with 1 to 8 Decimals, plus an
 * Attr. TDepth is read at five decimals and written with two. NO_VALUE writes as empty text, and
 * empty text reads back as NO_VALUE. Reading text, writing text and converting to and from double
 * are each checked for truncation, sign, range and failure; a failed read raises EConvertError and
 * leaves Value untouched. Further tests cover which Attr survives copying and assignment, the
 * defaults of the depth records, and IntValueText.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lib/Bordataobject.h"
#include "platform/rtl/Exceptions.h"
#include "tests/NumberTexts.h"
#include "tests/Printers.h"

namespace {

// These are the range edges: kMax writes as 21.47483647 at 8 decimals, and kMin as -214748364.8 at
// 1 decimal.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Matches on the scaled integer alone, so Decimals and Attr are checked separately wherever they
// matter.
auto HoldsValue(int32_t scaled) { return testing::Field("Value", &TFixFloat::Value, scaled); }

// Every decimal is written and none is rounded: 1005 at 3 decimals is 1.005, and -5 at 1 decimal
// keeps its minus as -0.5.
TEST(FixFloatText, WritesAllDecimalsWithoutRoundingAndReadsBack) {
  const struct {
    uint16_t decimals;
    int32_t value;
    const char16_t* text;
  } cases[] = {
      {1, 120, u"12.0"},        {1, -5, u"-0.5"},         {1, 5, u"0.5"},
      {1, 0, u"0.0"},           {2, 1234, u"12.34"},      {2, -1, u"-0.01"},
      {3, 7, u"0.007"},         {3, 1005, u"1.005"},      {3, -1005, u"-1.005"},
      {5, 123456789, u"1234.56789"},
      {8, 1, u"0.00000001"},    {8, kMax, u"21.47483647"}, {8, -100000000, u"-1.00000000"},
      {1, kMin, u"-214748364.8"},
      {1, NO_VALUE, u""},       {8, NO_VALUE, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decimals << " decimals, value " << c.value);
    // The third argument becomes Attr, as FixFloatCopy shows; these text tests do not look at it.
    const TFixFloat number(c.decimals, c.value, 0x202);
    EXPECT_EQ(number.GetText(), c.text);
    // Starting from 77, which no case expects, shows that SetText replaced the value rather than
    // leaving a matching one behind.
    TFixFloat back(c.decimals, 77, 0x202);
    back.SetText(number.GetText());
    EXPECT_THAT(back, HoldsValue(c.value));
  }
}

// Extra digits are cut, not rounded: 1.239 at 2 decimals gives 123. Surrounding blanks and control
// characters are trimmed, so a text holding only those gives NO_VALUE.
TEST(FixFloatText, SetTextTakesSignPointAndTruncatesExtraDigits) {
  const struct {
    uint16_t decimals;
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {1, u"12", 120},
      {1, u"-0.5", -5},
      {1, u"+1.5", 15},
      {1, u".5", 5},
      {1, u"-.5", -5},
      {1, u"5.", 50},
      {2, u"1.239", 123},
      {2, u"-1.239", -123},
      {3, u"1.5", 1500},
      {8, u"0.123456789", 12345678},
      {1, u" \t7.25\r\n", 72},
      {1, u"214748364.7", kMax},
      {1, u"-214748364.8", kMin},
      {1, u"-214748364.0", NO_VALUE},  // the scaled value is the reserved one
      {1, u"", NO_VALUE},
      {1, u"   ", NO_VALUE},
      {1, u"\t\r\n\x01", NO_VALUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decimals << " decimals, text \"" << ToUtf8(c.text) << "\"");
    TFixFloat number(c.decimals, 77, 0x202);
    number.SetText(c.text);
    EXPECT_THAT(number, HoldsValue(c.value));
    // SetText only changes Value; Decimals stays what the number was built with.
    EXPECT_EQ(number.Decimals, c.decimals);
  }
}

// The range cases sit just past the edges: 214748364.8 at 1 decimal scales to 2147483648, one
// above kMax, and -214748364.9 falls one below kMin.
TEST(FixFloatText, SetTextRaisesForNonNumbersAndOutOfRangeAndKeepsTheValue) {
  const struct {
    uint16_t decimals;
    const char16_t* text;
  } cases[] = {
      {1, u"abc"},         {1, u"1a"},          {1, u"-"},   {1, u"+"},
      {1, u"1..5"},        {3, u"1.2.3"},       {1, u"1.2.3"},  // a second point anywhere
            {1, u"1e3"}, {1, u"1,5"},
      {2, u"1.x"},         {1, u"5.-5"},  // one decimal leaves only the sign of the fraction
      {1, u"2147483648"},  {1, u"214748364.8"}, {1, u"-214748364.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decimals << " decimals, text \"" << ToUtf8(c.text) << "\"");
    TFixFloat number(c.decimals, 77, 0x202);
    EXPECT_THROW(number.SetText(c.text), EConvertError);
    EXPECT_THAT(number, HoldsValue(77));
  }
}

// The value a text sets; none when SetText raises (and keeps the value).
std::optional<int32_t> ValueFromText(uint16_t decimals, const String& text) {
  // 77 is the sentinel: a SetText that raises must leave it in place, and the check below confirms
  // that.
  TFixFloat number(decimals, 77, 0x202);
  try {
    number.SetText(text);
  } catch (const EConvertError&) {
    EXPECT_EQ(number.Value, 77);
    return std::nullopt;
  }
  return number.Value;
}

// Plain texts take a shorter way than the general conversion. A blank in front of a
// text is trimmed away by the general conversion and keeps the text off the short way,
// so both ways must agree on every text.
TEST(FixFloatText, SetTextAgreesWithTheGeneralConversionOnOddTexts) {
  int raised = 0;
  for (const String& text : NumberTexts()) {
    for (const uint16_t decimals : {1, 2, 5, 8}) {
      SCOPED_TRACE(testing::Message() << decimals << " decimals, text \"" << ToUtf8(text) << "\"");
      const std::optional<int32_t> value = ValueFromText(decimals, text);
      // The blank in front sends the text down the general path, so the two calls must agree both
      // on the value and on whether they raise.
      EXPECT_EQ(value, ValueFromText(decimals, u" " + text));
      if (!value) ++raised;
    }
  }
  // More than 1000 raising pairs over the four decimal counts shows the table reaches failing
  // texts, not only readable ones.
  EXPECT_GT(raised, 1000);  // the table reaches the failures as well
}

// Five stored decimals are cut to two when written: 1299999 is 12.99999 and writes as 12.99.
TEST(DepthText, WritesTruncatedCentimetres) {
  const struct {
    int32_t value;
    const char16_t* text;
  } cases[] = {
      {1234567, u"12.34"}, {-50000, u"-0.50"}, {5, u"0.00"},
      {100000, u"1.00"},   {1299999, u"12.99"},
      {-1, u"-0.00"},  // below zero, even when the centimetres are cut away
      {kMax, u"21474.83"}, {kMin, u"-21474.83"}, {NO_VALUE, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value);
    EXPECT_EQ(TDepth(c.value).GetText(), c.text);
  }
}

// The text of a scaled value put together from its parts with the standard library.
std::string PlainText(int32_t value, uint16_t decimals, uint16_t shown) {
  const int64_t v = value;
  const int64_t scale = static_cast<int64_t>(std::pow(10, decimals));
  std::string fraction = std::to_string(std::llabs(v) % scale);
  // The remainder is below scale, so the fraction never has more than decimals digits and the pad
  // count cannot go negative.
  fraction.insert(0, decimals - fraction.size(), '0');
  return (v < 0 ? "-" : "") + std::to_string(std::llabs(v) / scale) + "." + fraction.substr(0, shown);
}

TEST(FixFloatText, GetTextOfEveryKindOfValue) {
  // NO_VALUE + 1 is the value just above the reserved one; together with kMin and kMin + 1 it
  // tests the values around NO_VALUE.
  std::vector<int32_t> values = {kMin, kMin + 1, NO_VALUE + 1, kMax, kMax - 1, 0};
  // Powers of ten from 10 to 10^9 stay within kMax, and each one is tried with its neighbours and
  // their negatives.
  for (int64_t power = 1; power <= kMax; power *= 10) {
    for (const int64_t v : {power - 1, power, power + 1}) {
      values.push_back(static_cast<int32_t>(v));
      values.push_back(static_cast<int32_t>(-v));
    }
  }
  // The fixed seed gives the same 2000 values on every run, and casting the unsigned draws to
  // int32 also yields negatives.
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<int32_t>(random()));
  for (const int32_t value : values) {
    // NO_VALUE is left out because it writes as empty text, which the reference cannot produce.
    if (value == NO_VALUE) continue;
    for (uint16_t decimals = 1; decimals <= 8; ++decimals) {
      SCOPED_TRACE(testing::Message() << decimals << " decimals, value " << value);
      const TFixFloat number(decimals, value, 0x202);
      EXPECT_EQ(ToUtf8(number.GetText()), PlainText(value, decimals, decimals));
      TDepth depth;
      depth = number;  // takes the decimals as well
      EXPECT_EQ(ToUtf8(depth.GetText()), PlainText(value, decimals, std::min<uint16_t>(decimals, 2)));
    }
  }
}

// Text is read at five decimals and the sixth is cut: 1.000009 gives 100000, which writes as 1.00.
TEST(DepthText, ReadsFiveDecimals) {
  const struct {
    const char16_t* text;
    int32_t value;
    const char16_t* written;
  } cases[] = {
      {u"1.2", 120000, u"1.20"},          {u"1.23999", 123999, u"1.23"},
      {u"12.345", 1234500, u"12.34"},     {u"-0.5", -50000, u"-0.50"},
      {u"1.000009", 100000, u"1.00"},     {u" 3 ", 300000, u"3.00"},
      {u"21474.83647", kMax, u"21474.83"}, {u"", NO_VALUE, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    const TDepth depth{String(c.text)};
    EXPECT_THAT(depth, HoldsValue(c.value));
    EXPECT_EQ(depth.Decimals, 5);
    EXPECT_EQ(depth.GetText(), c.written);
  }
}

// 30000 m at five decimals is 3000000000, past kMax. The text constructor raises in the same way
// that SetText does.
TEST(DepthText, OutOfRangeTextRaisesAndKeepsTheDepth) {
  const char16_t* const cases[] = {u"30000", u"21474.83648", u"-21474.83649", u"1.2.3"};
  for (const char16_t* text : cases) {
    SCOPED_TRACE(ToUtf8(text));
    TDepth depth(123);
    EXPECT_THROW(depth.SetText(text), EConvertError);
    EXPECT_THAT(depth, HoldsValue(123));
  }
  EXPECT_THROW(TDepth{String(u"30000")}, EConvertError);
}

// The assignment goes through a TFixFloat reference yet still reads at five decimals, giving
// 123999. Through the same reference, GetText gives the depth's two-decimal text.
TEST(FixFloatText, StringAssignmentParsesThroughTheVirtualSetText) {
  TDepth depth;
  TFixFloat& number = depth;
  number = String(u"1.23999");
  EXPECT_THAT(depth, HoldsValue(123999));
  EXPECT_EQ(number.GetText(), u"1.23");
}

// Decimals outside 1 to 8 make the constructor throw the bool false rather than an exception
// object, so the test catches bool.
TEST(FixFloatConstruction, RaisesFalseForDecimalsOutsideOneToEight) {
  const uint16_t rejected[] = {0, 9, 100};
  for (uint16_t decimals : rejected) {
    SCOPED_TRACE(decimals);
    try {
      TFixFloat number(decimals, 0, 0x202);
      ADD_FAILURE() << "constructed with " << number.Decimals << " decimals";
    } catch (bool raised) {
      EXPECT_FALSE(raised);
    }
  }
  EXPECT_NO_THROW(TFixFloat(1, 0, 0x202));
  EXPECT_NO_THROW(TFixFloat(8, 0, 0x202));
}

// The double is scaled by ten per decimal and cut toward zero: -1.25 at 1 decimal is -12.5, which
// gives -12, and -0.05 gives 0.
TEST(FixFloatFloat, SetFloatTruncatesTowardZero) {
  const struct {
    uint16_t decimals;
    double x;
    int32_t value;
  } cases[] = {
      {2, 0.29, 28},  // 0.29 * 100 is 28.999999999999996
      {1, -1.25, -12}, {1, 1.99, 19}, {1, -0.05, 0}, {3, 2.5, 2500}, {5, 12.3456789, 1234567},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decimals << " decimals, x " << c.x);
    TFixFloat number(c.decimals, 77, 0x202);
    number.SetFloat(c.x);
    EXPECT_THAT(number, HoldsValue(c.value));
  }
}

// 30000.0 at 5 decimals would be 3000000000, past kMax. Infinity and NaN raise just as the
// out-of-range values do.
TEST(FixFloatFloat, SetFloatOutOfRangeRaisesAndKeepsTheValue) {
  const struct {
    uint16_t decimals;
    double x;
  } cases[] = {
      {5, 30000.0},
      {1, 214748364.8},
      {1, -1e300},
      {1, std::numeric_limits<double>::infinity()},
      {1, std::numeric_limits<double>::quiet_NaN()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decimals << " decimals, x " << c.x);
    TFixFloat number(c.decimals, 77, 0x202);
    EXPECT_THROW(number.SetFloat(c.x), EConvertError);
    EXPECT_THAT(number, HoldsValue(77));
  }
}

TEST(FixFloatFloat, GetFloatKeepsTheSignOfTheFraction) {
  const struct {
    uint16_t decimals;
    int32_t value;
    double expected;
  } cases[] = {
      {1, -15, -1.5},       {1, -5, -0.5},          {2, 1234, 12.34}, {3, -1005, -1.005},
      {5, 1234567, 12.34567}, {1, 0, 0.0},           {1, kMin, -214748364.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.decimals << " decimals, value " << c.value);
    EXPECT_DOUBLE_EQ(static_cast<double>(TFixFloat(c.decimals, c.value, 0x202).GetFloat()), c.expected);
  }
}

// Copy construction takes the source's Attr. Assignment takes Decimals and Value but keeps the
// target's own Attr.
TEST(FixFloatCopy, CopyTakesAttrAssignmentKeepsIt) {
  const TFixFloat source(2, 1234, 0x202);
  const TFixFloat copy(source);
  EXPECT_EQ(copy.Attr, 0x202);
  EXPECT_EQ(copy.Decimals, 2);
  EXPECT_THAT(copy, HoldsValue(1234));

  TFixFloat target(5, 7, 0x999);
  target = source;
  EXPECT_EQ(target.Attr, 0x999);
  EXPECT_EQ(target.Decimals, 2);
  EXPECT_THAT(target, HoldsValue(1234));

  TDepth depthSource(100000);
  depthSource.Attr = 0x1;
  TDepth depthTarget(5);
  depthTarget = depthSource;
  // The depth target keeps the Attr it was built with, 0x11202, instead of the source's 0x1.
  EXPECT_EQ(depthTarget.Attr, 0x11202);
  EXPECT_THAT(depthTarget, HoldsValue(100000));
  EXPECT_EQ(TDepth(depthSource).Attr, 0x1);
}

// The depth records follow the same rules: copying a record takes the depth's Attr, and assigning
// a record keeps the target's.
TEST(DepthRecords, DefaultsAndCopyRules) {
  const TDepthIntObject fresh;
  EXPECT_EQ(fresh.Value, 0);  // not NO_VALUE
  EXPECT_FALSE(fresh.Depth.HasValue());
  EXPECT_EQ(fresh.Depth.Decimals, 5);
  EXPECT_EQ(fresh.Depth.Attr, 0x11202);
  const TDepthTextObject freshText;
  EXPECT_TRUE(freshText.Text.empty());
  EXPECT_FALSE(freshText.Depth.HasValue());

  TDepthIntObject source;
  source.Depth = TDepth(250000);
  source.Depth.Attr = 0x1;
  source.Value = -35;
  const TDepthIntObject copy(source);
  EXPECT_EQ(copy.Depth.Attr, 0x1);
  EXPECT_THAT(copy.Depth, HoldsValue(250000));
  EXPECT_EQ(copy.Value, -35);

  TDepthIntObject target;
  target = source;
  EXPECT_EQ(target.Depth.Attr, 0x11202);
  EXPECT_THAT(target.Depth, HoldsValue(250000));
  EXPECT_EQ(target.Value, -35);

  TDepthTextObject textSource;
  textSource.Depth = TDepth(1);
  textSource.Text = u"砂岩";
  TDepthTextObject textTarget;
  textTarget = textSource;
  EXPECT_EQ(textTarget.Text, u"砂岩");
  EXPECT_THAT(textTarget.Depth, HoldsValue(1));
}

// NO_VALUE + 1 writes as -2147483639, so NO_VALUE is -2147483640, eight above kMin, and kMin
// itself still writes as a number.
TEST(IntValueTextTest, WritesDecimalOrEmptyForNoValue) {
  EXPECT_EQ(IntValueText(NO_VALUE), u"");
  EXPECT_EQ(IntValueText(0), u"0");
  EXPECT_EQ(IntValueText(-3), u"-3");
  EXPECT_EQ(IntValueText(120), u"120");
  EXPECT_EQ(IntValueText(kMin), u"-2147483648");
  EXPECT_EQ(IntValueText(NO_VALUE + 1), u"-2147483639");
}

}  // namespace
