/*
 * Tests for a text codec that converts between UTF-8 and several character sets. Encoding goes
 * through EncodeUtf8 or EncodeText and answers no bytes when a set lacks a character, unless a
 * substitute callback supplies a replacement. DecodeToUtf8 always produces text and puts U+FFFD
 * where bytes do not decode, while TCharsetConverter::ConvertAll fails instead and reports where
 * it stopped. IsUtf8 checks whether bytes are strict UTF-8. Most tests run a table of Case rows,
 * and SCOPED_TRACE names the failing row and its set.
 */
#include "platform/rtl/TextCodec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// One row shared by the encode, decode and round-trip tables. Round-trip rows leave bytes empty,
// but the decode test dereferences bytes, so every decode row must fill it.
struct Case {
  const char* what;
  TCharset charset;
  std::string utf8;
  std::optional<std::string> bytes;  // nothing: the set lacks a character
};

// Each row is checked through both entry points against the same result, so EncodeUtf8 and
// EncodeText over FromUtf8 must agree, including answering nullopt for a character the set lacks.
TEST(TextCodec, EncodesEachSetWithItsOwnTable) {
  const std::vector<Case> cases = {
      // Code page 932 keeps the backslash, and ソ and 表 end in the byte 0x5C.
      {"backslash and 0x5C trail bytes", TCharset::Cp932, "C:\\ソ表", "C:\\\x83\x5C\x95\x5C"s},
      {"vendor character and full-width tilde", TCharset::Cp932, "①～", "\x87\x40\x81\x60"s},
      {"the standard table lacks ①", TCharset::ShiftJis, "①", std::nullopt},
      {"EUC-JP", TCharset::EucJp, "電位", "\xC5\xC5\xB0\xCC"s},
      {"plain EUC-JP lacks ①", TCharset::EucJp, "①", std::nullopt},
      {"EUC-JP with the vendor characters", TCharset::EucJpMs, "①～", "\xAD\xA1\xA1\xC1"s},
      {"UTF-16 LE, a surrogate pair", TCharset::Utf16Le, "Aあ𝄞", "A\0\x42\x30\x34\xD8\x1E\xDD"s},
      {"UTF-16 BE, a surrogate pair", TCharset::Utf16Be, "Aあ𝄞", "\0A\x30\x42\xD8\x34\xDD\x1E"s},
      {"Latin-1", TCharset::Latin1, "Café", "Caf\xE9"s},
      {"Latin-1 lacks kana", TCharset::Latin1, "aショ", std::nullopt},
      {"empty text", TCharset::Cp932, "", ""s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " in " + CharsetName(c.charset));
    EXPECT_EQ(EncodeUtf8(c.utf8, c.charset), c.bytes);
    EXPECT_EQ(EncodeText(FromUtf8(c.utf8), c.charset), c.bytes);
  }
}

// The callback receives each missing character as its own UTF-8 string, in text order. Here it
// numbers them from 1, so "aショ①b" in Latin-1 becomes "a&1;&2;&3;b" and the callback is asked three
// times.
TEST(TextCodec, SubstitutesWhatTheSetLacksOneCharacterAtATime) {
  std::vector<std::string> asked;
  const TSubstitute reference = [&asked](std::string_view character) {
    asked.emplace_back(character);
    return "&" + std::to_string(asked.size()) + ";";
  };
  EXPECT_EQ(EncodeUtf8("aショ①b", TCharset::Latin1, reference), "a&1;&2;&3;b");
  EXPECT_EQ(asked, (std::vector<std::string>{"シ", "ョ", "①"}));
  // A substitute the set cannot hold either fails the whole text.
  EXPECT_EQ(EncodeUtf8("a①", TCharset::ShiftJis, [](std::string_view) { return std::string("②"); }), std::nullopt);
  // Long text outgrows the first buffer.
  std::string many;
  // 5000 two-byte characters give 10000 bytes in UTF-16. Checking the size and the last two bytes
  // shows that nothing was dropped when the output grew past its first buffer.
  for (int i = 0; i < 5000; ++i) many += "①";
  const std::optional<std::string> encoded = EncodeUtf8(many, TCharset::Utf16Be);
  ASSERT_TRUE(encoded);
  EXPECT_EQ(encoded->size(), 10000u);
  EXPECT_EQ(encoded->substr(9998), "\x24\x60");
}

TEST(TextCodec, DecodesEveryByteAndMarksWhatDoesNotDecode) {
  const std::vector<Case> cases = {
      {"0x5C is the backslash in code page 932", TCharset::Cp932, "C:\\ソ表", "C:\\\x83\x5C\x95\x5C"s},
      {"0x5C is the yen sign in the standard table", TCharset::ShiftJis, "C:¥", "C:\x5C"s},
      {"vendor character", TCharset::Cp932, "①～", "\x87\x40\x81\x60"s},
      {"a byte no table holds, decoding goes on", TCharset::Cp932, "a\uFFFDb\uFFFDc", "a\x80""b\xFF""c"s},
      {"a lead byte before a space", TCharset::Cp932, "\uFFFD x", "\x81\x20x"s},
      {"a lead byte cut off by the end", TCharset::Cp932, "ab\uFFFD", "ab\x82"s},
      {"EUC-JP", TCharset::EucJp, "電位", "\xC5\xC5\xB0\xCC"s},
      {"plain EUC-JP lacks row 13", TCharset::EucJp, "\uFFFD\uFFFD", "\xAD\xA1"s},
      {"EUC-JP with the vendor characters", TCharset::EucJpMs, "①～", "\xAD\xA1\xA1\xC1"s},
      {"UTF-16 LE", TCharset::Utf16Le, "Aあ𝄞", "A\0\x42\x30\x34\xD8\x1E\xDD"s},
      {"UTF-16 BE", TCharset::Utf16Be, "Aあ𝄞", "\0A\x30\x42\xD8\x34\xDD\x1E"s},
      {"UTF-16 LE with a last odd byte", TCharset::Utf16Le, "A\uFFFD", "A\0B"s},
      {"invalid UTF-8: overlong, stray continuation", TCharset::Utf8, "a\uFFFD\uFFFDb\uFFFD", "a\xC0\xAF""b\x80"s},
  };
  // Decoding never fails: each row's bytes go in and the expected UTF-8, with its U+FFFD marks,
  // must come out exactly.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " in " + CharsetName(c.charset));
    EXPECT_EQ(DecodeToUtf8(*c.bytes, c.charset), c.utf8);
  }
}

TEST(TextCodec, RoundTripsThroughEachSet) {
  const std::vector<Case> cases = {
      {"code page 932", TCharset::Cp932, "深度\\比抵抗 ① ～ ｶﾅ", {}},
      {"EUC-JP with the vendor characters", TCharset::EucJpMs, "深度 ① ～ ｶﾅ", {}},
      {"UTF-16 LE", TCharset::Utf16Le, "深度 𝄞 é", {}},
      {"UTF-16 BE", TCharset::Utf16Be, "深度 𝄞 é", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " in " + CharsetName(c.charset));
    const std::optional<std::string> bytes = EncodeUtf8(c.utf8, c.charset);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(DecodeToUtf8(*bytes, c.charset), c.utf8);
    // stoppedAt is preset to 99, so the later check shows that a successful ConvertAll leaves the
    // position untouched.
    size_t stoppedAt = 99;
    // The converter takes the target set first, so this one reads c.charset and yields UTF-8.
    EXPECT_EQ(TCharsetConverter(TCharset::Utf8, c.charset).ConvertAll(*bytes, &stoppedAt), c.utf8);
    EXPECT_EQ(stoppedAt, 99u);
  }
}

TEST(TextCodec, ConvertAllStopsAtTheFirstBadByte) {
  const TCharsetConverter fromCp932(TCharset::Utf8, TCharset::Cp932);
  size_t stoppedAt = 0;
  // "ab" and one valid pair take indexes 0 to 3, and the byte that does not decode sits at index
  // 4. Unlike DecodeToUtf8, ConvertAll gives up there with nullopt and reports 4.
  EXPECT_EQ(fromCp932.ConvertAll("ab\x83\x5C\xFF\x83\x5C"s, &stoppedAt), std::nullopt);
  EXPECT_EQ(stoppedAt, 4u);
  // A lead byte with nothing after it fails at its own index, 2, rather than at the end of the
  // input.
  EXPECT_EQ(fromCp932.ConvertAll("ab\x83"s, &stoppedAt), std::nullopt);
  EXPECT_EQ(stoppedAt, 2u);
  // The converter carries nothing over from a failed text.
  EXPECT_EQ(fromCp932.ConvertAll("\x83\x5C"s), "ソ");
}

TEST(TextCodec, IsUtf8IsStrict) {
  const struct {
    const char* what;
    std::string bytes;
    bool valid;
  } cases[] = {
      {"empty", "", true},
      {"ASCII", "depth,rho", true},
      {"two, three and four bytes", "é深𝄞", true},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lead byte beyond F4", "\xF5\x80\x80\x80", false},
      {"cut off", "\xE6\xB7", false},
      {"stray continuation", "a\x80", false},
      {"code page 932", "\x83\x5C", false},
  };
  // Each row is judged whole. A single bad sequence anywhere, including bytes from another set,
  // makes IsUtf8 false, while empty input counts as valid.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUtf8(c.bytes), c.valid);
  }
}

}  // namespace
