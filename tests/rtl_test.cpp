/*
 * Tests the platform runtime layer: integer text conversion, trimming, UTF-8 conversion, encoding
 * detection and text decoding, legacy Japanese guessing, regular-file reading and a tick clock.
 * The decoding tests compare the decoder's piecewise output with reference decoders built here.
 * These are iconv over the whole text for code page 932, FromUtf8 for UTF-8, and a unit-by-unit
 * UTF-16 reader. They run on long pseudo-random mixes, so pieces end at every offset. File tests
 * work in a temporary folder for each test, which TearDown removes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IntConvert.h"
#include "platform/rtl/LegacyJapanese.h"
#include "platform/rtl/TextDecoder.h"
#include "platform/rtl/TextFile.h"

namespace {

// One conversion case. Value is compared only when accepted is true.
struct IntCase {
  const char16_t* text;
  bool accepted;
  int32_t value;
};

TEST(IntConvert, AcceptsOptionalBlanksSignAndDigitsWithinInt32) {
  // -2147483647 - 1 is written this way because the literal 2147483648 does not fit in int, so
  // -2147483648 would negate a wider type.
  const IntCase cases[] = {
      {u"0", true, 0},           {u"42", true, 42},
      {u"-3", true, -3},         {u"+7", true, 7},
      {u"  12", true, 12},       {u"007", true, 7},
      {u"2147483647", true, 2147483647},
      {u"-2147483648", true, -2147483647 - 1},
      {u"2147483648", false, 0}, {u"-2147483649", false, 0},
      {u"99999999999999", false, 0},
      {u"", false, 0},           {u"-", false, 0},
      {u"+", false, 0},          {u"12 ", false, 0},
      {u"1.5", false, 0},        {u"abc", false, 0},
      {u"1e3", false, 0},        {u"--1", false, 0},
      {u"\uFF11", false, 0},  // a full-width digit is no digit
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    // The default -99 matches no accepted case here, so a wrong acceptance or rejection shows up.
    EXPECT_EQ(StrToIntDef(c.text, -99), c.accepted ? c.value : -99);
    if (c.accepted) {
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      // StrToInt must throw EConvertError for every text that StrToIntDef rejects.
      EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
  }
}

TEST(IntConvert, IntToStrWritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-35), u"-35");
  // The LL suffix avoids negating 2147483648, which does not fit in int.
  EXPECT_EQ(IntToStr(-2147483648LL), u"-2147483648");
}

TEST(String, TrimRemovesBlanksAndControlCharactersOnly) {
  // Characters up to U+0020 are stripped at both ends. The space inside the text stays.
  EXPECT_EQ(Trim(u" \t\r\n a b \x01"), u"a b");
  EXPECT_EQ(Trim(u"\u3000x\u3000"), u"\u3000x\u3000");  // ideographic space is above U+0020
  EXPECT_EQ(Trim(u"   "), u"");
}

TEST(String, Utf8RoundTripAndReplacement) {
  const String text = u"比抵抗 Ω-m \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  // The literal is split because the hex escape \xFF would otherwise absorb the b. The stray byte
  // becomes one U+FFFD, and the letters around it are kept.
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(FromUtf8("\xE6\xAF"), u"\uFFFD");  // cut-off sequence
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name includes the random seed and the test name, so different tests and runs do
    // not share files.
    dir_ = std::filesystem::temp_directory_path() /
           ("rtl_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  String Write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    // Written in binary mode, so CR LF and zero bytes reach the file unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return FromUtf8(path.string());
  }

  std::filesystem::path dir_;
};

TEST_F(TextFileTest, DecodesByByteOrderMarkOrWhatTheBytesHold) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<String> lines;
  };
  // Cases with zero bytes pass an explicit length, because a literal used as a C string would stop
  // at the first NUL. For example, FF FE 61 00 F1 6D 0A 00 is a mark, a, U+6DF1 and LF: the 8
  // bytes give the single line a深.
  const std::vector<Case> cases = {
      {"utf8 bom", std::string("\xEF\xBB\xBF") + "深度,ショート\r\n1.0,2", {u"深度,ショート", u"1.0,2"}},
      {"utf16le bom", std::string("\xFF\xFE" "a\0\xF1\x6D\n\0", 8), {u"a深"}},
      {"utf16be bom", std::string("\xFE\xFF\0a\x6D\xF1\0\r", 8), {u"a深"}},
      {"cp932 without bom", "\x93\xFA\x96\x7B\\\x87\x40", {u"日本\\①"}},
      {"cp932 undecodable byte", "a\x80z", {u"a\uFFFDz"}},
      {"cp932 cut-off lead byte", "ab\x93", {u"ab\uFFFD"}},
      {"utf16 odd byte", std::string("\xFF\xFE" "a\0b", 5), {u"a\uFFFD"}},
      {"utf16 lone surrogate", std::string("\xFF\xFE\x00\xD8x\0", 6), {u"\uFFFDx"}},
      // Without a mark, valid UTF-8 with a multi-byte sequence is UTF-8.
      {"utf8 without bom", "深度,ショート\r\n1.0,2", {u"深度,ショート", u"1.0,2"}},
      {"utf8 without bom, beyond the basic plane", "\xF0\xA0\xAE\xB7!", {u"\U00020BB7!"}},
      {"ascii only is read as cp932", "a\\~", {u"a\\~"}},
      // One byte that is no UTF-8 makes the whole file code page 932.
      {"utf8 and cp932 mixed", "\xE6\x97\xA5\x93\xFA", {u"\u8B4C\uFF65\u65E5"}},
      {"overlong utf8", "\xC0\xAF", {u"\uFF80\uFF6F"}},
      {"utf8 surrogate", "\xED\xA0\x80\xE6\x97\xA5", {u"\u605D\uFFFD\u8B4C\uFF65"}},
      {"euc-jp without bom", "\xA5\xB7\xA5\xE7\xA1\xBC\xA5\xC8,,\xBC\xAB\xC1\xB3\xC5\xC5\xB0\xCC\n~\\",
       {u"ショート,,自然電位", u"~\\"}},
      {"euc-jp vendor character and wave dash as code page 932 has them", "\xA4\xA2\xAD\xA1\xA1\xC1", {u"あ①～"}},
      {"utf16le without bom", std::string("A\0,\0\xF1\x6D\r\0\n\0b\0", 12), {u"A,深", u"b"}},
      {"utf16be without bom, a header of one kanji", std::string("\x6D\xF1\0\r\0\n\0b", 8), {u"深", u"b"}},
      // As plausible in EUC-JP (電位) as in code page 932: the ANSI code page.
      {"either way", "\xC5\xC5\xB0\xCC", {u"ﾅﾅｰﾌ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // DecodeTextLines chooses the encoding and splits the lines in one call.
    EXPECT_EQ(DecodeTextLines(c.bytes), c.lines);
  }
}

TEST_F(TextFileTest, SplitsCrLfCrAndLfWithoutTrailingEmptyLine) {
  struct Case {
    std::string bytes;
    std::vector<String> lines;
  };
  // CR LF, CR and LF each end a line. An end at the very end adds no empty line, so a single LF
  // gives one empty line, and a CR followed by CR LF gives a and an empty line.
  const std::vector<Case> cases = {
      {"", {}},
      {"\n", {u""}},
      {"a\r\nb\rc\nd", {u"a", u"b", u"c", u"d"}},
      {"a\r\n", {u"a"}},
      {"a\n\nb\n", {u"a", u"", u"b"}},
      {"a\r\r\n", {u"a", u""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DecodeTextLines(c.bytes), c.lines);
  }
}

TEST_F(TextFileTest, LongTextsDecodeTheSameInEveryEncodingWhereverThePiecesEnd) {
  // Long enough for many pieces, with line ends and surrogate pairs at every offset.
  String text;
  // Starts with one empty line, which the first part fills.
  std::vector<String> lines(1);
  const String parts[] = {u"12.5,", u"深度", u"\U00020BB7", u"\r\n", u"x", u"\n", u"ショート", u"\r"};
  for (size_t i = 0; text.size() < 150000; ++i) {
    // The pick (i * 7 + i / 3) % 8 does not repeat in a plain cycle: i = 0, 1, 2 and 3 pick parts
    // 0, 7, 6 and 6.
    const String& part = parts[(i * 7 + i / 3) % std::size(parts)];
    text += part;
    if (part == u"\r\n" || part == u"\n" || part == u"\r") {
      lines.emplace_back();
    } else {
      lines.back() += part;
    }
  }
  // Drops the empty line left by a final line end, matching DecodeTextLines.
  if (lines.back().empty()) lines.pop_back();
  // Writes each char16_t unit after the mark. The surrogate pair of U+20BB7 goes in as two units.
  const auto utf16 = [&](bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
      const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf8 bom", "\xEF\xBB\xBF" + ToUtf8(text)},
      {"utf8", ToUtf8(text)},
      {"utf16le", utf16(false)},
      {"utf16be", utf16(true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTextLines(c.bytes), lines);
  }
  // Code page 932: 日本 and a line end, cut anywhere by the pieces.
  std::string cp932;
  // i % 3 == 0 holds for 16667 of the 49999 values, 0 to 49998. The first line is 日本. Every later
  // line gathers two lone 日 and then 日本. The last line ends with its CR LF at i = 49998, so no
  // empty line follows.
  for (int i = 0; i < 49999; ++i) cp932 += i % 3 == 0 ? "\x93\xFA\x96\x7B\r\n" : "\x93\xFA";
  const std::vector<String> decoded = DecodeTextLines(cp932);
  ASSERT_EQ(decoded.size(), 16667u);
  EXPECT_EQ(decoded[0], u"日本");
  EXPECT_EQ(decoded[1], u"日日日本");
  EXPECT_EQ(decoded.back(), u"日日日本");
}

// Appends every piece the callback receives. This overload is given no encoding, so the result
// depends on what the bytes hold.
String Decode(std::string_view bytes) {
  String text;
  DecodeText(bytes, [&](std::u16string_view piece) { text += piece; });
  return text;
}

// Fragments picked at random (a fixed sequence), some hundred thousand bytes: enough
// for many pieces, with every fragment at every offset.
std::string Mix(const std::vector<std::string>& fragments, size_t size) {
  std::string bytes;
  uint32_t seed = 2024;
  while (bytes.size() < size) {
    seed = seed * 1103515245u + 12345u;
    bytes += fragments[(seed >> 16) % fragments.size()];
  }
  return bytes;
}

// Code page 932 as iconv reads the whole text at once, each undecodable byte one U+FFFD.
String WholeCp932(std::string bytes) {
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  // One output unit per input byte: each byte yields at most one unit here, whether it is decoded
  // or replaced.
  String text(bytes.size() + 1, u'\0');
  char* in = bytes.data();
  size_t inLeft = bytes.size();
  char* out = reinterpret_cast<char*>(text.data());
  size_t outLeft = text.size() * sizeof(char16_t);
  // On an error, iconv stops before the bad bytes. The loop writes one U+FFFD, skips one byte and
  // resumes. EINVAL marks an incomplete sequence at the end, which ends the text after its U+FFFD.
  while (inLeft != 0 && iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
    const int err = errno;
    const char16_t replacement = 0xFFFD;
    std::memcpy(out, &replacement, sizeof replacement);
    out += sizeof replacement, outLeft -= sizeof replacement;
    if (err == EINVAL) break;
    ++in, --inLeft;
  }
  iconv_close(cd);
  // outLeft counts the unused bytes, so this shrinks the text to the units written.
  text.resize(text.size() - outLeft / sizeof(char16_t));
  return text;
}

// UTF-16 unit by unit: a pair stays, a lone surrogate or a last odd byte is U+FFFD.
String UnitByUnit(const std::vector<char16_t>& units, bool oddByte) {
  String text;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    // A high surrogate followed by a low one is kept as a pair, and both units are consumed.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      text += {c, units[++i]};
    } else {
      text += c >= 0xD800 && c <= 0xDFFF ? char16_t{0xFFFD} : c;
    }
  }
  if (oddByte) text += char16_t{0xFFFD};
  return text;
}

TEST(TextDecoder, BulkPathsDecodeAsCharacterByCharacterOnOddBytes) {
  // Code page 932: ASCII is widened without iconv, so a trail byte in the ASCII range
  // (0x5C of 表), a lead byte before a comma or line end, unassigned pairs, single
  // bytes no table holds and a lead byte at the very end must come out as iconv has them.
  const std::vector<std::string> cp932 = {"a",        "1.5,",     "\r\n",     "\x95\x5C", "\x81\x20", "\x81\x81",
                                          "\x85\x40", "\x81\x0A", "\x81,",     "\x80",     "\xA0",     "\xFD",
                                          "\xFF",     "\xB1\xB2", "\x93\xFA", "\x87\x40", "\x81",     "x\x5C~"};
  // UTF-8: ASCII runs widened in bulk between sequences, broken and whole. (Bytes
  // F8-FF are left out: FromUtf8 marks them one by one, the decoder together with the
  // continuation bytes after them.)
  const std::vector<std::string> utf8 = {"a",          "1.5,",      "\r\n",       "深",         "\xF0\xA0\xAE\xB7",
                                         "\xC0\xAF",   "\xED\xA0\x80", "\xE6\x97",   "\x80",       "\xF4\x90\x80\x80",
                                         "\xF5\x80",   "abcdefgh",  "\xC2\xA0"};
  // Sizes 0, 1 and 9 give texts of at most one fragment over, while 100000 spans many pieces.
  for (size_t size : {0u, 1u, 9u, 100000u}) {
    SCOPED_TRACE(size);
    // The tails are nothing, a lead byte at the very end, and a lead byte followed by an ASCII
    // byte.
    for (const char* tail : {"", "\x93", "\x93" "A"}) {
      SCOPED_TRACE(tail);
      // A byte 0x80 first keeps the text from reading as UTF-8.
      const std::string bytes = "\x80" + Mix(cp932, size) + tail;
      // Asserted first, so a wrong detection is reported as such rather than as a decoding
      // difference.
      ASSERT_EQ(DetectTextEncoding(bytes).Encoding, TTextEncoding::Ansi);
      EXPECT_EQ(Decode(bytes), WholeCp932(bytes));
    }
    const std::string text = Mix(utf8, size);
    // UTF-8 with its mark must equal FromUtf8 on the same bytes without the mark.
    EXPECT_EQ(Decode("\xEF\xBB\xBF" + text), FromUtf8(text));
  }
  // Long runs of each kind, longer than a piece.
  const std::string longRuns = "\x80" + std::string(100000, 'a') + Mix({"\x93\xFA"}, 100000) + "b";
  EXPECT_EQ(Decode(longRuns), WholeCp932(longRuns));

  // UTF-16: runs without surrogates are copied as they are.
  std::vector<char16_t> units;
  uint32_t seed = 7;
  const char16_t alphabet[] = {u'a', u',', u'\n', 0x6DF1, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFFFF, 0x00E9};
  for (size_t i = 0; i < 100000; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Mostly ASCII, so that there are runs of every length.
    units.push_back((seed >> 16) % 4 != 0 ? u'7' : alphabet[(seed >> 8) % std::size(alphabet)]);
  }
  for (const bool bigEndian : {false, true}) {
    for (const bool oddByte : {false, true}) {
      SCOPED_TRACE(bigEndian ? "utf-16 be" : "utf-16 le");
      std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      for (const char16_t c : units) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
      }
      // One odd byte after the last unit, which UnitByUnit expects as a final U+FFFD.
      if (oddByte) bytes += 'z';
      EXPECT_EQ(Decode(bytes), UnitByUnit(units, oddByte));
    }
  }
}

TEST(TextDecoder, TellsEncodingsApartWithoutAMark) {
  const auto example = [](const char* name) {
    // Reads an example file two folders above TEST_DATA_DIR, in binary mode, as raw bytes.
    std::ifstream in(std::filesystem::path(TEST_DATA_DIR) / ".." / ".." / "examples" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  using enum TTextEncoding;
  const struct {
    const char* name;
    std::string bytes;
    TTextEncoding encoding;
    // Set when both legacy readings fit equally. Only the last ambiguous case expects it, resolved
    // as Ansi.
    bool ambiguous;
  } cases[] = {
      {"ascii", "A,,B\r\n1,2\r\n", Ansi, false},
      {"the shift_jis example", example("No.2.csv"), Ansi, false},
      {"shift_jis half-width katakana, also valid euc-jp", "\xBC\xAE\xB0\xC4,,\xDB\xDD\xB8\xDE\r\n1,2", Ansi, false},
      {"shift_jis ｼｮｰﾄ alone", "\xBC\xAE\xB0\xC4\n1,2", Ansi, false},
      {"shift_jis 自社, euc-jp ｩﾐ", "\x8E\xA9\x8E\xD0", Ansi, false},
      {"euc-jp kana and kanji", "\xA5\xB7\xA5\xE7\xA1\xBC\xA5\xC8,,\xA5\xED\xA5\xF3\xA5\xB0,,\xBC\xAB\xC1\xB3\xC5\xC5\xB0\xCC\r\n",
       EucJp, false},
      {"euc-jp 自然電位, shift_jis ｼｫﾁｳﾅﾅｰﾌ", "\xBC\xAB\xC1\xB3\xC5\xC5\xB0\xCC\n", EucJp, false},
      {"euc-jp half-width ｼｮｰﾄ", "\x8E\xBC\x8E\xAE\x8E\xB0\x8E\xC4", EucJp, false},
      {"euc-jp 東京, no shift_jis", "\xC5\xEC\xB5\xFE", EucJp, false},
      {"euc-jp 電位, shift_jis ﾅﾅｰﾌ", "\xC5\xC5\xB0\xCC", Ansi, true},
      {"utf-8", "深度", Utf8, false},
      {"utf-16 le", std::string("A\0,\0,\0B\0\r\0\n\0", 12), Utf16Le, false},
      {"utf-16 be, a header of kanji", std::string("\x81\xEA\x71\x36\0\r\0\n", 8), Utf16Be, false},
      // 最 is U+6700: its zero is on the other side than that of CR LF.
      {"utf-16 le, a kanji with a zero byte", std::string("\0\x67\r\0\n\0", 6), Utf16Le, false},
      {"8-bit text with a nul after its first line", std::string("A,,B\r\n\0\0", 8), Ansi, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TDetectedEncoding detected = DetectTextEncoding(c.bytes);
    EXPECT_EQ(detected.Encoding, c.encoding);
    // No case carries a mark, so the mark length must be zero.
    EXPECT_EQ(detected.MarkLength, 0u);
    EXPECT_EQ(detected.Ambiguous, c.ambiguous);
  }
}

TEST(TextDecoder, StopsAtTheFirstUndecodableBytesWhenAsked) {
  using enum TTextEncoding;
  // Long inputs put the bad unit after many pieces. longUtf16 is each '7' followed by a zero byte,
  // which is UTF-16LE.
  const std::string longAscii(100000, '7');
  std::string longUtf16;
  for (const char c : longAscii) longUtf16 += {c, '\0'};
  const struct {
    const char* name;
    std::string bytes;
    // Given explicitly with its mark length, for example {Utf8, 3} for the three-byte UTF-8 mark,
    // so the mark is not decoded as text.
    TDetectedEncoding encoding;
    String before;  // the text handed on
    bool whole;
  } cases[] = {
      {"utf-8 with its mark", "\xEF\xBB\xBF" "ab\xFF" "cd", {Utf8, 3}, u"ab", false},
      {"utf-8 cut off", "ab\xE6\x97", {Utf8, 0}, u"ab", false},
      {"utf-8 surrogate", "a\xED\xA0\x80", {Utf8, 0}, u"a", false},
      {"utf-16 le, lone high surrogate", std::string("a\0\0\xD8" "b\0", 6), {Utf16Le, 0}, u"a", false},
      {"utf-16 le, lone low surrogate", std::string("\xFF\xFE" "a\0\0\xDC" "b\0", 8), {Utf16Le, 2}, u"a", false},
      {"utf-16 be, high surrogate at the end", std::string("\0a\xD8\0", 4), {Utf16Be, 0}, u"a", false},
      {"utf-16 odd byte", std::string("a\0b", 3), {Utf16Le, 0}, u"a", false},
      {"utf-16 pair", std::string("\x00\xD8\x00\xDC", 4), {Utf16Le, 0}, u"\U00010000", true},
      {"cp932 undecodable byte", "a\x80z", {Ansi, 0}, u"a", false},
      {"cp932 unassigned pair", "a\x85\x40", {Ansi, 0}, u"a", false},
      {"cp932 cut-off lead byte", "ab\x93", {Ansi, 0}, u"ab", false},
      {"euc-jp unassigned pair", "\xA4\xA2\xA2\xAFx", {EucJp, 0}, u"あ", false},
      {"euc-jp", "\xA4\xA2x", {EucJp, 0}, u"あx", true},
      {"beyond many pieces, cp932", longAscii + "\x80", {Ansi, 0}, FromUtf8(longAscii), false},
      {"beyond many pieces, utf-16", longUtf16 + std::string("\0\xDC", 2), {Utf16Le, 0}, FromUtf8(longAscii), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    String text;
    // With Stop, the call returns true only when the whole text decodes, and hands on only the
    // text before the first undecodable bytes.
    EXPECT_EQ(DecodeText(c.bytes, c.encoding, TUndecodable::Stop, [&](std::u16string_view piece) { text += piece; }),
              c.whole);
    EXPECT_EQ(text, c.before);
    // Replacing, the whole text is decoded.
    text.clear();
    EXPECT_TRUE(DecodeText(c.bytes, c.encoding, TUndecodable::Replace, [&](std::u16string_view piece) { text += piece; }));
    EXPECT_TRUE(text.starts_with(c.before));
    // With Replace, a U+FFFD appears exactly in the cases where Stop found something undecodable.
    EXPECT_EQ(text.find(u'\uFFFD') != String::npos, !c.whole);
  }
}

TEST(LegacyJapanese, ScoresEachReadingByWhatJapaneseTextHolds) {
  using enum TLegacyJapanese;
  const struct {
    const char* name;
    std::string bytes;
    TLegacyJapanese verdict;
  } cases[] = {
      {"nothing above 0x7F", "A,,B", ShiftJis},
      {"not euc-jp", "\x82\xA0", ShiftJis},
      {"euc-jp, not shift_jis (0xFD)", "\xA4\xA2\xFD\xA1", EucJp},
      {"a row without characters is no euc-jp", "\xA9\xA1", ShiftJis},
      // Half-width katakana in Shift_JIS are pairs of EUC-JP kanji.
      {"ｼｮ: a small kana after a kana that takes it", "\xBC\xAE", ShiftJis},
      {"ｸﾞ: a sound mark after a kana that takes it", "\xB8\xDE", ShiftJis},
      {"ﾉｼﾞｪ: a small kana after a sound mark follows the kana before it", "\xC9\xBC\xDE\xAA", ShiftJis},
      {"ｱﾙ: nothing tells", "\xB1\xD9", Either},
      {"ﾅﾅｰﾌ: the long-vowel mark follows any kana", "\xC5\xC5\xB0\xCC", Either},
      {"ｼｫ: a small kana after a kana that does not take it", "\xBC\xAB", EucJp},
      {"ｱﾞ: a sound mark after a kana that does not take it", "\xB1\xDE", EucJp},
      {"ｰﾌ: the long-vowel mark after no kana", "\xB0\xCC", EucJp},
      {"･ｱ: half-width punctuation, euc-jp katakana ア", "\xA5\xA2", EucJp},
      {"euc-jp punctuation row, ー", "\xA1\xBC", EucJp},
      {"shift_jis vendor kanji, euc-jp kanji", "\xB1\xB1\xED\xB1", EucJp},
      {"euc-jp JIS X 0212, shift_jis kanji and kana", "\x8F\xB0\xB1", ShiftJis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // GuessLegacyJapanese gives ShiftJis, EucJp or Either from the bytes alone.
    EXPECT_EQ(GuessLegacyJapanese(c.bytes), c.verdict);
  }
}

TEST_F(TextFileTest, OnlyRegularFilesAreReadAndNothingWaitsForAWriter) {
  const String fifo = FromUtf8((dir_ / "pipe.csv").string());
  // Each path exists but is no regular file: a FIFO, a device and a folder.
  ASSERT_EQ(mkfifo(ToUtf8(fifo).c_str(), 0600), 0);
  for (const String& path : {fifo, String(u"/dev/null"), FromUtf8(dir_.string())}) {
    SCOPED_TRACE(ToUtf8(path));
    EXPECT_FALSE(FileExists(path));
    // Opening must fail with EFOpenError instead of blocking on a FIFO that has no writer.
    EXPECT_THROW(ReadRegularFile(path), EFOpenError);
    EXPECT_THROW(LoadTextFileLines(path), EFOpenError);
  }
  const String link = FromUtf8((dir_ / "link.csv").string());
  const String target = Write("target.csv", "a,b");
  // A symbolic link to a regular file counts as regular and reads as its target.
  std::filesystem::create_symlink(ToUtf8(target), ToUtf8(link));
  EXPECT_TRUE(FileExists(link));
  EXPECT_EQ(ReadRegularFile(link), "a,b");
}

TEST_F(TextFileTest, ReadsWholeFilesIntoABufferOfTheirOwnAlsoBeyondTheirStatedSize) {
  const auto contentOf = [](const String& path) {
    std::ifstream in(ToUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::vector<String> paths;
  // Around the read-ahead of 64 KiB beyond the stated size.
  for (const size_t size : {0u, 1u, 65535u, 65536u, 65537u, 300000u}) {
    std::string bytes(size, '\0');
    // The pattern i * 7 + i / 251 keeps changing, so a shifted or repeated block would mismatch.
    // At i = 251 the value is 1758, stored as its low byte.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    paths.push_back(Write("file" + std::to_string(size), bytes));
  }
  // Files of the kernel state the size 0: the buffer grows, its content kept, as they are read.
  paths.push_back(u"/proc/kallsyms");
  for (const String& path : paths) {
    SCOPED_TRACE(ToUtf8(path));
    const std::string expected = contentOf(path);
    // Where the read differs (megabytes of text make a poor failure message).
    const auto firstDifference = [&](std::string_view read) {
      const auto [at, unused] = std::mismatch(read.begin(), read.end(), expected.begin(), expected.end());
      // Returns -1 when the contents are equal, or else the first differing index. A read that is
      // a short prefix of the expected bytes returns its own length.
      return read.size() == expected.size() && at == read.end() ? -1 : at - read.begin();
    };
    // Both reading functions must return the whole content.
    EXPECT_EQ(firstDifference(ReadRegularFileBytes(path).View()), -1);
    EXPECT_EQ(firstDifference(ReadRegularFile(path)), -1);
  }
  // A folder is refused by the byte reader as well.
  EXPECT_THROW(ReadRegularFileBytes(FromUtf8(dir_.string())), EFOpenError);
}

TEST_F(TextFileTest, LoadsFilesAndRaisesForFoldersAndMissingFiles) {
  const String path = Write("日本語.csv", "\xEF\xBB\xBFx,y\n1,2\n");
  EXPECT_EQ(LoadTextFileLines(path), (std::vector<String>{u"x,y", u"1,2"}));
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(ExtractFileName(path), u"日本語.csv");

  const String folder = FromUtf8(dir_.string());
  EXPECT_FALSE(FileExists(folder));
  EXPECT_THROW(LoadTextFileLines(folder), EFOpenError);
  EXPECT_FALSE(FileExists(folder + u"/missing.csv"));
  EXPECT_THROW(LoadTextFileLines(folder + u"/missing.csv"), EFOpenError);
  // Neither waits for a writer nor reads forever (a hang here ends in the test's time limit).
  mkfifo((dir_ / "pipe.csv").c_str(), 0644);
  EXPECT_THROW(LoadTextFileLines(folder + u"/pipe.csv"), EFOpenError);
  // /dev/zero never ends, so it must be refused instead of read forever.
  EXPECT_THROW(LoadTextFileLines(u"/dev/zero"), EFOpenError);
}

TEST(FileUtils, ExtractFileNameKeepsTextAfterLastSlash) {
  EXPECT_EQ(ExtractFileName(u"/a/b/c.csv"), u"c.csv");
  EXPECT_EQ(ExtractFileName(u"c.csv"), u"c.csv");
  // A trailing slash leaves an empty name.
  EXPECT_EQ(ExtractFileName(u"/a/b/"), u"");
}

TEST(Clock, SleepWaitsAtLeastTheGivenTicks) {
  const uint32_t start = GetTickCount();
  Sleep(20);
  // Unsigned subtraction still gives the elapsed ticks if the counter wraps between the two reads.
  EXPECT_GE(GetTickCount() - start, 20u);
}

}  // namespace
