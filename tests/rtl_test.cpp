#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IntConvert.h"
#include "platform/rtl/TextFile.h"

namespace {

struct IntCase {
  const char16_t* text;
  bool accepted;
  int32_t value;
};

TEST(IntConvert, AcceptsOptionalBlanksSignAndDigitsWithinInt32) {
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
    EXPECT_EQ(StrToIntDef(c.text, -99), c.accepted ? c.value : -99);
    if (c.accepted) {
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      EXPECT_THROW(StrToInt(c.text), EConvertError);
    }
  }
}

TEST(IntConvert, IntToStrWritesPlainDecimal) {
  EXPECT_EQ(IntToStr(0), u"0");
  EXPECT_EQ(IntToStr(-35), u"-35");
  EXPECT_EQ(IntToStr(-2147483648LL), u"-2147483648");
}

TEST(String, TrimRemovesBlanksAndControlCharactersOnly) {
  EXPECT_EQ(Trim(u" \t\r\n a b \x01"), u"a b");
  EXPECT_EQ(Trim(u"\u3000x\u3000"), u"\u3000x\u3000");  // ideographic space is above U+0020
  EXPECT_EQ(Trim(u"   "), u"");
}

TEST(String, Utf8RoundTripAndReplacement) {
  const String text = u"比抵抗 Ω-m \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(FromUtf8("a\xFF" "b"), u"a\uFFFDb");
  EXPECT_EQ(FromUtf8("\xE6\xAF"), u"\uFFFD");  // cut-off sequence
}

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("rtl_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  String Write(const std::string& name, const std::string& bytes) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return FromUtf8(path.string());
  }

  std::filesystem::path dir_;
};

TEST_F(TextFileTest, DecodesByByteOrderMarkOrAnsiCodePage) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<String> lines;
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeTextLines(c.bytes), c.lines);
  }
}

TEST_F(TextFileTest, SplitsCrLfCrAndLfWithoutTrailingEmptyLine) {
  struct Case {
    std::string bytes;
    std::vector<String> lines;
  };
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
  std::vector<String> lines(1);
  const String parts[] = {u"12.5,", u"深度", u"\U00020BB7", u"\r\n", u"x", u"\n", u"ショート", u"\r"};
  for (size_t i = 0; text.size() < 150000; ++i) {
    const String& part = parts[(i * 7 + i / 3) % std::size(parts)];
    text += part;
    if (part == u"\r\n" || part == u"\n" || part == u"\r") {
      lines.emplace_back();
    } else {
      lines.back() += part;
    }
  }
  if (lines.back().empty()) lines.pop_back();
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
  for (int i = 0; i < 49999; ++i) cp932 += i % 3 == 0 ? "\x93\xFA\x96\x7B\r\n" : "\x93\xFA";
  const std::vector<String> decoded = DecodeTextLines(cp932);
  ASSERT_EQ(decoded.size(), 16667u);
  EXPECT_EQ(decoded[0], u"日本");
  EXPECT_EQ(decoded[1], u"日日日本");
  EXPECT_EQ(decoded.back(), u"日日日本");
}

TEST_F(TextFileTest, OnlyRegularFilesAreReadAndNothingWaitsForAWriter) {
  const String fifo = FromUtf8((dir_ / "pipe.csv").string());
  ASSERT_EQ(mkfifo(ToUtf8(fifo).c_str(), 0600), 0);
  for (const String& path : {fifo, String(u"/dev/null"), FromUtf8(dir_.string())}) {
    SCOPED_TRACE(ToUtf8(path));
    EXPECT_FALSE(FileExists(path));
    EXPECT_THROW(ReadRegularFile(path), EFOpenError);
    EXPECT_THROW(LoadTextFileLines(path), EFOpenError);
  }
  const String link = FromUtf8((dir_ / "link.csv").string());
  const String target = Write("target.csv", "a,b");
  std::filesystem::create_symlink(ToUtf8(target), ToUtf8(link));
  EXPECT_TRUE(FileExists(link));
  EXPECT_EQ(ReadRegularFile(link), "a,b");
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
  EXPECT_THROW(LoadTextFileLines(u"/dev/zero"), EFOpenError);
}

TEST(FileUtils, ExtractFileNameKeepsTextAfterLastSlash) {
  EXPECT_EQ(ExtractFileName(u"/a/b/c.csv"), u"c.csv");
  EXPECT_EQ(ExtractFileName(u"c.csv"), u"c.csv");
  EXPECT_EQ(ExtractFileName(u"/a/b/"), u"");
}

TEST(Clock, SleepWaitsAtLeastTheGivenTicks) {
  const uint32_t start = GetTickCount();
  Sleep(20);
  EXPECT_GE(GetTickCount() - start, 20u);
}

}  // namespace
