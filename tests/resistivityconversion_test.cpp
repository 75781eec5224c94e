// The conversion of a CSV file's columns into what a borehole takes, without a form.
#include "viewer/dialogs/Resistivityconversion.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/VclTestSupport.h"
#include "viewer/dialogs/Plainnumber.h"

namespace {

using Lines = std::vector<std::string>;

// Serves both as the file name given to the reader and as the start of every expected message.
constexpr char16_t kPath[] = u"/data/No.1.csv";

struct Outcome {
  Lines converted;  // "SP depth:mV ..." when a potential comes out, then one line per log
  std::string message;
};

// Prepends a UTF-8 mark to the text and reads it straight from bytes with kPath as the name,
// expecting success without any message, then converts the columns. The potential becomes one line
// "SP depth:value", with none for NO_VALUE, and each log becomes a line of depth:resistivity
// pairs.
Outcome Convert(const std::string& text, TImportTargets targets) {
  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  std::vector<TCsvLogColumn> columns;
  EXPECT_TRUE(ReadResistivityCsvBytes(kPath, "\xEF\xBB\xBF" + text, columns));
  EXPECT_EQ(handler.log, Lines{});
  TConvertedFile file;
  Outcome outcome;
  if (const std::optional<String> message = ConvertColumns(kPath, columns, targets, file)) {
    outcome.message = ToUtf8(*message);
  }
  // The SP line appears whenever Potential is set, even with no entries, which is how an empty
  // potential column yields a bare "SP".
  if (file.Potential) {
    std::string line = "SP";
    for (const TDepthIntObject& entry : *file.Potential)
      line += " " + ToUtf8(entry.Depth.GetText()) + ":" +
              (entry.Value == NO_VALUE ? std::string("none") : std::to_string(entry.Value));
    outcome.converted.push_back(line);
  }
  for (const TResistraData& log : file.Logs) {
    std::string line = ToUtf8(log.Name);
    for (const TResistraLog& reading : log.Datas)
      line += " " + ToUtf8(reading.Depth.GetText()) + ":" + ToUtf8(reading.Resistivity.GetText());
    outcome.converted.push_back(line);
  }
  return outcome;
}

TEST(ResistivityConversion, ConvertsTheColumnsTheBoreholeTakes) {
  // The first case shows the arithmetic: potentials are cut to whole numbers (-12.5 gives -12,
  // 3.99 gives 3), resistivities are cut to one decimal (120.56 gives 120.5, +7 gives 7.0), and a
  // blank resistivity gives an empty text.
  const TImportTargets both{true, true}, logsOnly{false, true}, potentialOnly{true, false};
  const std::string path = ToUtf8(kPath);
  const struct {
    const char* name;
    std::string text;
    TImportTargets targets;
    Lines converted;
    std::string message;  // the whole message; empty: none
  } cases[] = {
      {"values truncate; a blank value has none",
       "ショート,,自然電位\n1,120.56,1,-12.5\n2,  ,2,3.99\n3, +7 ,3,  \n", both,
       {"SP 1.00:-12 2.00:3 3.00:none", "ショート 1.00:120.5 2.00: 3.00:7.0"}, ""},
      {"several potential columns: the last one stays",
       "自然電位,,ショート,,自然電位\n1,5,1,10,1,-7\n2,6,,,,\n", both, {"SP 1.00:-7", "ショート 1.00:10.0"}, ""},
      {"an empty potential column empties the potential", "ショート,,自然電位\n1,10\n", both,
       {"SP", "ショート 1.00:10.0"}, ""},
      {"no potential column: none comes out", "ショート,,ロング\n1,10,1,20\n", both,
       {"ショート 1.00:10.0", "ロング 1.00:20.0"}, ""},
      {"a column without points gives no log", "空,,ロング\n,,1,20\n", both, {"ロング 1.00:20.0"}, ""},
      {"no potential object: its column is not converted", "自然電位,,ショート\n1,x,1,10\n", logsOnly,
       {"ショート 1.00:10.0"}, ""},
      {"no resistivity object: the logs are not converted", "自然電位,,ショート\n1,5,1,x\n", potentialOnly,
       {"SP 1.00:5"}, ""},
      {"a value that does not convert: file, line, column and text",
       "ショート,,ロング\n1,10,1,20\n\n2,30,2,3O\n", both, {},
       path + "の4行目、ロングの数値を変換できません(3O)"},
      {"a potential beyond the range", "自然電位\n1,214748364.8\n", both, {},
       path + "の2行目、自然電位の数値を変換できません(214748364.8)"},
      {"large values within the range", "ショート\n1,99999999.9\n2,-214748364.7\n", both,
       {"ショート 1.00:99999999.9 2.00:-214748364.7"}, ""},
      {"nothing for the borehole's objects", "自然電位\n1,5\n", logsOnly, {}, path + "はデータがありません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Convert(c.text, c.targets);
    EXPECT_EQ(outcome.message, c.message);
    // When a message is expected, the converted lines are not compared.
    if (c.message.empty()) {
      EXPECT_EQ(outcome.converted, c.converted);
    }
  }
}

TEST(PlainNumber, LeavesTextsTooLongForTheRangeToTheGeneralConversion) {
  // Found by fuzzing: twenty digits overflowed the sum before their count was checked.
  for (uint16_t decimals = 1; decimals <= 8; ++decimals) {
    SCOPED_TRACE(decimals);
    // Numbers of twenty or more digits give nullopt for every decimals count from 1 to 8, with or
    // without a sign.
    EXPECT_EQ(ReadPlainScaled(u"55555555555555555555", decimals), std::nullopt);
    EXPECT_EQ(ReadPlainScaled(u"-135555555555555555555555555", decimals), std::nullopt);
  }
  // ReadPlainScaled gives the text times ten to the power of the decimals, as an integer: 12.5
  // with one decimal is 125 and 99999999 is 999999990, while 999999999 would be 9999999990, which
  // exceeds 2147483647, so it gives nullopt.
  EXPECT_EQ(ReadPlainScaled(u"12.5", 1), 125);
  EXPECT_EQ(ReadPlainScaled(u"999999999", 1), std::nullopt);
  EXPECT_EQ(ReadPlainScaled(u"99999999", 1), 999999990);
}

}  // namespace
