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
