// The resistivity CSV reader: layout, outcomes and the exact messages, on files the
// tests write byte by byte.
#include "viewer/dialogs/Resistivitycsv.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/TempFolder.h"
#include "tests/VclTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Message tails: each expected message is "message:", then the path, then one of these;
// kControlError follows "の" and a line number.
constexpr char kNoData[] = "はデータがありません";
constexpr char kHeaderError[] = "のフォーマットは正しくありません(ヘッダー部の定義が間違っています)";
constexpr char kQuoteError[] = "のフォーマットは正しくありません(\"が入っています)";
constexpr char kUnreadable[] = "を読み込めません";
constexpr char kControlError[] = "行目に使用できない文字(制御文字)があります";

// Builds the tail for a number that does not convert, from the 1-based line, the column's header
// name and the field text, for example NumberError(3, "B", "x1").
std::string NumberError(int line, const std::string& column, const std::string& text) {
  return "の" + std::to_string(line) + "行目、" + column + "の数値を変換できません(" + text + ")";
}

// Each column as "Name@position depth[text] ...", depths as their 2-decimal text.
Lines Describe(const std::vector<TCsvLogColumn>& columns) {
  // ColumnIndex is the name's position in the header, so A,,B gives A@0 and B@2.
  Lines out;
  for (const TCsvLogColumn& column : columns) {
    std::string line = ToUtf8(column.Name) + "@" + std::to_string(column.ColumnIndex);
    for (size_t i = 0; i < column.Points.size(); ++i)
      line += " " + ToUtf8(column.DepthOf(i).GetText()) + "[" + ToUtf8(String(column.TextOf(i))) + "]";
    out.push_back(line);
  }
  return out;
}

// read holds ReadResistivityCsv's result, and messages holds what the scripted handler logged
// during the read.
struct Outcome {
  bool read = false;
  Lines columns;
  Lines messages;
};

// The fixture's TempFolder holds the files that each test writes.
class CsvReaderTest : public ::testing::Test {
 protected:
  // Reads path into a list that holds a stale column first, so that emptying shows.
  Outcome Read(const String& path) {
    ScriptedHandler handler;
    TInteractionScope scope(&handler);
    // With the stale column in place, an expected empty list shows that the reader emptied the
    // list rather than leaving it alone.
    std::vector<TCsvLogColumn> columns(1);
    columns[0].Name = u"stale";
    Outcome outcome;
    outcome.read = ReadResistivityCsv(path, columns);
    outcome.columns = Describe(columns);
    outcome.messages = handler.log;
    return outcome;
  }
  // The message for the file at path with the given tail.
  static std::string Message(const String& path, const std::string& tail) { return "message:" + ToUtf8(path) + tail; }

  TempFolder folder_;
};

TEST_F(CsvReaderTest, ReadsTheLayoutOrReportsItsError) {
  struct Case {
    const char* name;
    std::string text;
    Lines columns;
    std::string tail;  // of the one message; empty: no message
  };
  // From the cases: names stand at even header positions with empty fields between them, and each
  // data line holds one depth and value pair per column. Pairs past the last name are dropped, and
  // a pair with an empty depth or an empty value is skipped. A blank depth still gives a point
  // without depth, a blank value is kept as text, and depths are cut to two decimals, so -1.23999
  // gives -1.23.
  const std::vector<Case> cases = {
      {"three columns with a skipped pair",
       "ショート,,ロング,,自然電位\n1.00,120.5,1.10,85,1.00,-12.5\n2.00,210,,,2.00,4\n",
       {"ショート@0 1.00[120.5] 2.00[210]", "ロング@2 1.10[85]", "自然電位@4 1.00[-12.5] 2.00[4]"}, ""},
      {"header with a trailing comma", "A,,B,\n1,10,2,20", {"A@0 1.00[10]", "B@2 2.00[20]"}, ""},
      {"only the first and third pair", "A,,B,,C\n1.0,100,,,3.0,5", {"A@0 1.00[100]", "B@2", "C@4 3.00[5]"}, ""},
      {"pair with an empty depth or value", "A,,B\n,10,2,\n3,30", {"A@0 3.00[30]", "B@2"}, ""},
      {"extra pairs are dropped", "A,,B\n1,10,2,20,3,30,4,40", {"A@0 1.00[10]", "B@2 2.00[20]"}, ""},
      {"a last depth without a value field", "A,,B\n1,10,2\n5\n6,60", {"A@0 1.00[10] 6.00[60]", "B@2"}, ""},
      {"a trailing comma after a pair", "A,,B\n1,10,", {"A@0 1.00[10]", "B@2"}, ""},
      {"blank-only line is one field without a value", "A\n   \n1,10", {"A@0 1.00[10]"}, ""},
      {"values keep their blanks; a blank value counts", "A,,B\n1, 10,2,  ", {"A@0 1.00[ 10]", "B@2 2.00[  ]"}, ""},
      {"blank depth gives a point without depth", "A\n  ,10", {"A@0 [10]"}, ""},
      {"depth beyond centimetres", "A\n-1.23999,x", {"A@0 -1.23[x]"}, ""},
      {"duplicate names stay two columns", "A,,A\n1,10,2,20", {"A@0 1.00[10]", "A@2 2.00[20]"}, ""},
      {"header and an empty line: no point at all", "A,,B\n\n", {}, kNoData},
      {"empty header gives no columns and no point", "\n1,10,2,20", {}, kNoData},
      {"tab-separated: one name, one field per line", "A\tB\n1\t10\n2\t20\n", {}, kNoData},
      {"a quote in a one-line file", "A,\"B\"", {}, kNoData},
      {"only a header", "A,,B\n", {}, kNoData},
      {"empty file", "", {}, kNoData},
      {"non-empty field at a blank position", "A,B\n1,10", {}, kHeaderError},
      {"empty name first", ",A\n1,10", {}, kHeaderError},
      {"empty name at position 2", "A,,,B\n1,10", {}, kHeaderError},
      {"quote in the header", "A,,\"B\"\n1,10", {}, kQuoteError},
      {"quote in the fifth line after points", "A\n1,10\n2,20\n3,30\n4,\"40\"\n5,50", {}, kQuoteError},
      {"depth that does not convert", "A,,B\n1,10\n2,20,x1,20", {}, NumberError(3, "B", "x1")},
      {"a quote later on the line comes first", "A\nx,10,\"", {}, kQuoteError},
      {"plain and unusual depths", "A\n+1.5,a\n-.5,b\n5.,c\n 12345.678901 ,d\n00001,e\n- 2,f",
       {"A@0 1.50[a] -0.50[b] 5.00[c] 12345.67[d] 1.00[e] -2.00[f]"}, ""},
      {"a depth beyond the range", "A\n21474.83648,a", {}, NumberError(2, "A", "21474.83648")},
      {"depth of a dropped pair is not read", "A\n1,10,1.2.3,20", {"A@0 1.00[10]"}, ""},
      {"tab in a value is kept", "A\n1,1\t0", {"A@0 1.00[1\t0]"}, ""},
      {"control character in a name", "A\x01,,B\n1,10", {}, "の1" + std::string(kControlError)},
      {"control character in a value", "A\n1,10\n\n2,2\x1F", {}, "の4" + std::string(kControlError)},
      {"nul in a name", std::string("A\0B\n1,10", 7), {}, "の1" + std::string(kControlError)},
      {"a non-character", "A\n1,\xEF\xBF\xBF", {}, "の2" + std::string(kControlError)},
      {"DEL in a name", "A\x7F,,B\n1,10", {}, "の1" + std::string(kControlError)},
      {"U+0085 (C1) in a name", "A,,\xC2\x85" "B\n1,10", {}, "の1" + std::string(kControlError)},
      {"U+009F (C1) in a value", "A\n1,1\xC2\x9F", {}, "の2" + std::string(kControlError)},
      {"line separator U+2028 in a value", "A\n1,10\n2,2\xE2\x80\xA8", {}, "の3" + std::string(kControlError)},
      {"paragraph separator U+2029 in a name", "\xE2\x80\xA9\n1,1", {}, "の1" + std::string(kControlError)},
      {"U+00A0 and U+FFFD are characters", "A\xC2\xA0\xEF\xBF\xBD\n1,10", {"A\u00A0\uFFFD@0 1.00[10]"}, ""},
      {"bytes that are no UTF-8 after its mark", "A\n1,10\n2,\xFF", {}, "の3行目にUTF-8として読めない文字があります"},
  };
  // Each case gets its own file, named by its index.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // With the UTF-8 mark: without one the bytes would be read as code page 932.
    const String path = FromUtf8(folder_.Write("case" + std::to_string(i) + ".csv", "\xEF\xBB\xBF" + c.text));
    const Outcome outcome = Read(path);
    // A read counts as successful exactly when no message is expected; otherwise exactly one
    // message must be logged.
    EXPECT_EQ(outcome.read, c.tail.empty());
    EXPECT_EQ(outcome.columns, c.columns);
    EXPECT_EQ(outcome.messages, c.tail.empty() ? Lines{} : Lines{Message(path, c.tail)});
  }
}

// None of these paths is a regular file: an empty path, a missing file, a directory, a FIFO, which
// would block on open without a writer, and /dev/zero, which never ends. Each must give false,
// drop the stale column and log nothing.
TEST_F(CsvReaderTest, NoRegularFileGivesAnEmptyListWithoutAMessageAndWithoutWaiting) {
  std::filesystem::create_directory(folder_.Path() / "folder.csv");
  const String fifo = FromUtf8(folder_.PathOf("pipe.csv"));
  // Mode 0600 gives the owner read and write; the test stops if the FIFO cannot be made.
  ASSERT_EQ(mkfifo(ToUtf8(fifo).c_str(), 0600), 0);
  for (const String& path :
       {String(), FromUtf8(folder_.PathOf("missing.csv")), FromUtf8(folder_.PathOf("folder.csv")), fifo,
        String(u"/dev/zero")}) {
    SCOPED_TRACE(ToUtf8(path));
    const Outcome outcome = Read(path);
    EXPECT_FALSE(outcome.read);
    EXPECT_EQ(outcome.columns, Lines{});
    EXPECT_EQ(outcome.messages, Lines{});
  }
}

TEST_F(CsvReaderTest, AFileThatCannotBeReadIsReportedNotRaised) {
  // A regular file whose read fails, also for root: this process's memory at address 0.
  const String path = u"/proc/self/mem";
  // Here the failure must show as exactly one kUnreadable message, while the list still ends up
  // empty.
  const Outcome outcome = Read(path);
  EXPECT_FALSE(outcome.read);
  EXPECT_EQ(outcome.columns, Lines{});
  EXPECT_EQ(outcome.messages, Lines{Message(path, kUnreadable)});
}

// Encodes text as UTF-16 behind its byte order mark: FE FF for big-endian, FF FE for
// little-endian. Each code unit's two bytes are written in that order, and surrogate pairs and
// lone surrogates pass through as single units. Callers drop the mark with substr(2).
std::string Utf16(const String& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    bytes += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

// The Shift_JIS and EUC-JP forms carry no mark, so their encoding must be told from the bytes
// alone.
TEST_F(CsvReaderTest, DecodesEveryEncodingAndLineEnd) {
  // Every byte form below must give these same two columns and no message.
  const Lines expected = {"表層①@0 1.00[120.5] 2.00[210]", "自然電位@2 1.00[-12.5]"};
  const String text = u"表層①,,自然電位\r\n1.00,120.5,1.00,-12.5\r\n2.00,210\r\n";
  // The LF form has no end after its last line, while the CR form has one.
  const String lf = u"表層①,,自然電位\n1.00,120.5,1.00,-12.5\n2.00,210";
  const String cr = u"表層①,,自然電位\r1.00,120.5,1.00,-12.5\r2.00,210\r";
  // The UTF-16 forms without a mark use different texts, CR LF for little-endian and CR for
  // big-endian, so detection is tried on two line-end styles.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf-8 with bom, cr lf", "\xEF\xBB\xBF" + ToUtf8(text)},
      {"utf-8 with bom, lf", "\xEF\xBB\xBF" + ToUtf8(lf)},
      {"utf-8 with bom, cr", "\xEF\xBB\xBF" + ToUtf8(cr)},
      {"utf-16 le with bom", Utf16(text, false)},
      {"utf-16 be with bom", Utf16(text, true)},
      {"utf-8 without bom", ToUtf8(text)},
      // 表 ends in the byte 0x5C, ① is a vendor character of code page 932.
      {"shift_jis without bom",
       "\x95\x5C\x91\x77\x87\x40,,\x8E\xA9\x91\x52\x93\x64\x88\xCA\r\n1.00,120.5,1.00,-12.5\r\n2.00,210\r\n"},
      {"euc-jp without bom",
       "\xC9\xBD\xC1\xD8\xAD\xA1,,\xBC\xAB\xC1\xB3\xC5\xC5\xB0\xCC\r\n1.00,120.5,1.00,-12.5\r\n2.00,210\r\n"},
      {"utf-16 le without bom", Utf16(text, false).substr(2)},
      {"utf-16 be without bom", Utf16(cr, true).substr(2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Read(FromUtf8(folder_.Write("encoded.csv", c.bytes)));
    EXPECT_TRUE(outcome.read);
    EXPECT_EQ(outcome.columns, expected);
    EXPECT_EQ(outcome.messages, Lines{});
  }
}

TEST_F(CsvReaderTest, LinesReadTheSameWhateverTheirEndsAndWhereverThePiecesEnd) {
  // Short lines of varying length, some empty and some long, so that line ends and the
  // two halves of CR LF fall on many of the places where the decoder's pieces end.
  std::vector<std::string> lines = {"A,,B"};
  // Lines are added until there are 50000, header included. At i%17 == 3 an empty line goes in
  // first; every 250th value is 300 characters wide and the others are 1 to 5; when i is a
  // multiple of 3, a second pair 2,20 is added.
  for (int i = 0; lines.size() < 50000; ++i) {
    if (i % 17 == 3) lines.emplace_back();
    lines.push_back(std::to_string(i % 1000) + "," + std::string(i % 250 == 0 ? 300 : 1 + i % 5, '7') +
                    (i % 3 ? "" : ",2,20"));
  }
  // Joins the lines, cycling through the given ends so that several styles can alternate.
  const auto join = [&](const std::vector<std::string>& ends) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + ends[i % ends.size()];
    return text;
  };
  // Strips every trailing CR and LF, so the last line has no end at all.
  const auto withoutLastEnd = [](std::string text) {
    while (text.back() == '\r' || text.back() == '\n') text.pop_back();
    return text;
  };
  // Each column as its name and "line:depth[text]" for every point.
  const auto read = [](const std::string& bytes) {
    ScriptedHandler handler;
    TInteractionScope scope(&handler);
    std::vector<TCsvLogColumn> columns;
    EXPECT_TRUE(ReadResistivityCsvBytes(u"lines.csv", bytes, columns));
    EXPECT_EQ(handler.log, Lines{});
    Lines out;
    for (const TCsvLogColumn& column : columns) {
      std::string points = ToUtf8(column.Name);
      for (size_t i = 0; i < column.Points.size(); ++i) {
        points += " " + std::to_string(column.Points[i].Line) + ":" + std::to_string(column.Points[i].Depth) + "[" +
                  ToUtf8(String(column.TextOf(i))) + "]";
      }
      out.push_back(points);
    }
    return out;
  };
  const Lines expected = read(join({"\n"}));
  // The header gives the two columns A and B.
  ASSERT_EQ(expected.size(), 2u);
  // Every line but the header and the empty ones gives A a point.
  const auto dataLines = std::count_if(lines.begin() + 1, lines.end(), [](const std::string& l) { return !l.empty(); });
  // Values are runs of 7 and the name is A, so each point adds exactly one '['.
  EXPECT_EQ(std::count(expected[0].begin(), expected[0].end(), '['), dataLines);
  EXPECT_NE(expected[0].find(" 2:0["), std::string::npos);
  EXPECT_NE(expected[1].find(" 2:200000[20]"), std::string::npos);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cr lf", join({"\r\n"})},
      {"cr", join({"\r"})},
      {"mixed, no end at the end", withoutLastEnd(join({"\r\n", "\n", "\r"}))},
      {"utf-8 with bom", "\xEF\xBB\xBF" + join({"\r\n"})},
      {"utf-16 le", Utf16(FromUtf8(join({"\r\n", "\r"})), false)},
      {"utf-16 be", Utf16(FromUtf8(join({"\n"})), true)},
  };
  // Every line-end mix and encoding must match the LF reading point for point, line numbers
  // included.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.bytes), expected);
  }
}

TEST_F(CsvReaderTest, ReadsWhatTheBytesHoldOrNamesTheLineItCannotRead) {
  // Many lines, so that the one at fault lies many pieces into the decoded text.
  std::string manyLines = "A\r\n";
  for (int i = 2; i < 40000; ++i) manyLines += "1," + std::to_string(i) + "\r\n";
  const std::string loneSurrogate("\x00\xDC", 2);
  const struct {
    const char* name;
    std::string bytes;
    Lines columns;
    std::string tail;  // of the one message; empty: no message
  } cases[] = {
      // Half-width katakana of Shift_JIS, as older files have them, are also valid EUC-JP.
      {"shift_jis ｼｮｰﾄ,,ﾛﾝｸﾞ", "\xBC\xAE\xB0\xC4,,\xDB\xDD\xB8\xDE\r\n1,10,1,20\r\n",
       {"ｼｮｰﾄ@0 1.00[10]", "ﾛﾝｸﾞ@2 1.00[20]"}, ""},
      {"euc-jp ショート,,ロング,,自然電位",
       "\xA5\xB7\xA5\xE7\xA1\xBC\xA5\xC8,,\xA5\xED\xA5\xF3\xA5\xB0,,\xBC\xAB\xC1\xB3\xC5\xC5\xB0\xCC\n1,10,1,20,1,-5\n",
       {"ショート@0 1.00[10]", "ロング@2 1.00[20]", "自然電位@4 1.00[-5]"}, ""},
      {"euc-jp 電位 reads as well as shift_jis ﾅﾅｰﾌ", "A,,\xC5\xC5\xB0\xCC\n1,10,1,-5\n", {},
       "の文字コードがShift_JISかEUC-JPか判別できません(Shift_JISなら「ﾅﾅｰﾌ」、EUC-JPなら「電位」になります。"
       "UTF-8で保存し直してください)"},
      {"a lone surrogate behind the utf-16 mark", Utf16(u"A\r\n1,10\r\n2,", false) + loneSurrogate, {},
       "の3行目にUTF-16として読めない文字があります"},
      {"a lone surrogate in utf-16 without mark", Utf16(u"A\n1,\xD800\n", true).substr(2), {},
       "の2行目にUTF-16として読めない文字があります"},
      {"a byte code page 932 does not have, after lines ended by LF, CR LF and CR",
       "A,,\x95\x5C\n1,10\n\r\n\r2,\x80\n", {}, "の5行目にShift_JISとして読めない文字があります"},
      {"a pair euc-jp does not have", "\xA5\xB7\xA5\xE7\xA1\xBC\xA5\xC8\n1,10\n2,\xA2\xAF\n", {},
       "の3行目にEUC-JPとして読めない文字があります"},
      {"in the header", "A,,\x95\x5C\x80\n1,10\n", {}, "の1行目にShift_JISとして読めない文字があります"},
      {"far into the file", manyLines + "\x93\xFA\x80,1\r\n", {}, "の40000行目にShift_JISとして読めない文字があります"},
      {"an error on an earlier line comes first", "A\n1,\"10\"\n\x80\n", {}, kQuoteError},
  };
  // Each expected message shows which decoding was chosen and on which line reading stopped; the
  // last case shows that a quote error on an earlier line wins over a later byte that cannot be
  // decoded.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const String path = FromUtf8(folder_.Write("encoding" + std::to_string(i) + ".csv", c.bytes));
    const Outcome outcome = Read(path);
    EXPECT_EQ(outcome.read, c.tail.empty());
    EXPECT_EQ(outcome.columns, c.columns);
    EXPECT_EQ(outcome.messages, c.tail.empty() ? Lines{} : Lines{Message(path, c.tail)});
  }
}

TEST_F(CsvReaderTest, HugeLinesAreReadOrReportedInShort) {
  std::string pairs;
  for (int i = 0; i < 200000; ++i) pairs += "1.5,10,";
  const Outcome wide = Read(FromUtf8(folder_.Write("wide.csv", "A,,B\n" + pairs + "\n2,20")));
  EXPECT_TRUE(wide.read);
  EXPECT_EQ(wide.columns, (Lines{"A@0 1.50[10] 2.00[20]", "B@2 1.50[10]"}));

  // A depth of a million digits: the message quotes its first 40 characters.
  const std::string digits(1000000, '7');
  const String path = FromUtf8(folder_.Write("long-depth.csv", "A\n" + digits + ",1"));
  const Outcome outcome = Read(path);
  EXPECT_FALSE(outcome.read);
  EXPECT_EQ(outcome.messages, Lines{Message(path, NumberError(2, "A", std::string(40, '7') + "…"))});
}

}  // namespace
