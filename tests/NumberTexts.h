#pragma once

#include <vector>

#include "platform/rtl/String.h"

// Number texts, plain and odd, built from every sign, integer part, point and fraction
// below: the digit counts around nine and ten, the 32-bit limits, blanks, signs and
// letters where they do not belong, and a few texts no combination gives.
inline std::vector<String> NumberTexts() {
  const char16_t* const signs[] = {u"", u"+", u"-", u"--", u"+-", u" "};
  const char16_t* const integers[] = {
      u"",          u"0",          u"5",          u"12",         u"007",       u"21474",
      u"214748364", u"123456789",  u"999999999",  u"1000000000", u"0000000001", u"2147483647",
      u"2147483648", u"2147483640", u"123456789012",
      u"1844674407370955162",  // times ten is 2^64 + 4
      u"99999999999999999999",
      u" 5",        u"5 ",         u"x"};
  const char16_t* const points[] = {u"", u".", u".."};
  const char16_t* const fractions[] = {
      u"",           u"5",          u"05",         u"123",        u"99999", u"123456", u"99999999",
      u"123456789",  u"1234567890", u"2147483640", u"2147483648", u"0000000000005",     u"-5",
      u"+5",         u" 5",         u"5 ",         u"x",          u"1.2",   u"\t"};
  std::vector<String> texts = {u"\t5", u"5\r\n", u"1e3", u"0x10", u"１２", u"٣", u"1,5", u"- 5", u"+.", u"-."};
  for (const char16_t* sign : signs) {
    for (const char16_t* integer : integers) {
      for (const char16_t* point : points) {
        for (const char16_t* fraction : fractions) {
          if (*point == u'\0' && *fraction != u'\0') continue;  // that is another integer part
          texts.push_back(String(sign) + integer + point + fraction);
        }
      }
    }
  }
  return texts;
}
