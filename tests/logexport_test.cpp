// The export of readings: the names curves are written under and the encodings.
#include <gtest/gtest.h>

#include "host/logexport/Cp932Text.h"
#include "host/logexport/CsvWriter.h"
#include "host/logexport/CurveNames.h"
#include "host/logexport/LasWriter.h"

namespace {

Curve Potential() {
  Curve curve;
  curve.name = u"自然電位";
  curve.potential = true;
  curve.readings = {{100000, -5}};
  return curve;
}

Curve Log(const String& name) {
  Curve curve;
  curve.name = name;
  curve.readings = {{100000, 100}};
  return curve;
}

TEST(CurveNames, EveryLogComesBackUnderANameOfItsOwnThatIsNotThePotential) {
  const struct {
    const char* what;
    bool potential;
    std::vector<String> names;
    std::vector<String> las;
    std::vector<String> csv;
  } cases[] = {
      {"names as they are", true, {u"ショート", u"ロング"}, {u"SP", u"ショート", u"ロング"}, {u"自然電位", u"ショート", u"ロング"}},
      {"what a mnemonic cannot hold", false, {u"a b", u"x.y:z", u"長\u3000規格", u"~a", u"#b", u""},
       {u"a_b", u"x_y_z", u"長_規格", u"_a", u"_b", u"_"}, {u"a b", u"x.y:z", u"長\u3000規格", u"~a", u"#b", u"_"}},
      {"what a CSV field cannot hold", false, {u"a,b", u"q\"", u"line\nend"}, {u"a,b", u"q\"", u"line_end"},
       {u"a_b", u"q_", u"line_end"}},
      {"repeated names", false, {u"R", u"R", u"R_2", u"R"}, {u"R", u"R_3", u"R_2", u"R_4"}, {u"R", u"R", u"R_2", u"R"}},
      {"names the import takes for the potential", true, {u"SP", u"sp", u"自然電位", u"SP_2"},
       {u"SP", u"SP_3", u"sp_2", u"自然電位_2", u"SP_2"}, {u"自然電位", u"SP", u"sp", u"自然電位_2", u"SP_2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Curve> curves;
    if (c.potential) curves.push_back(Potential());
    for (const String& name : c.names) curves.push_back(Log(name));
    EXPECT_EQ(LasMnemonics(curves, false), c.las);
    EXPECT_EQ(CsvNames(curves), c.csv);
  }
}

TEST(CurveNames, AsciiMnemonicsNumberTheLogs) {
  const std::vector<Curve> curves = {Potential(), Log(u"ショート"), Log(u"SP"), Log(u"ロング")};
  EXPECT_EQ(LasMnemonics(curves, true), (std::vector<String>{u"SP", u"RES1", u"RES2", u"RES3"}));
}

TEST(Cp932Text, TakesWhatTheImportReadsBackAndNothingElse) {
  EXPECT_EQ(EncodeCp932(u"ショート"), std::optional<std::string>("\x83V\x83\x87\x81[\x83g"));
  EXPECT_EQ(EncodeCp932(u"①～"), std::optional<std::string>("\x87@\x81`"));  // the vendor characters of Windows
  EXPECT_EQ(EncodeCp932(u"C:\\"), std::optional<std::string>("C:\\"));
  for (const String& refused : {String(u"Café"), String(u"𠮷"), String(u"\u00A5")}) {
    EXPECT_EQ(EncodeCp932(refused), std::nullopt) << ToUtf8(refused);
  }
}

TEST(CsvWriter, RefusesAHeaderTheImportCouldNotReadAsShiftJis) {
  BoreholeCurves curves;
  curves.name = u"B";
  for (const String& name : {String(u"Café"), String(u"ｱｲ")}) {
    SCOPED_TRACE(ToUtf8(name));
    curves.curves = {Log(name)};
    try {
      CsvFileBytes(curves, CsvEncoding::Cp932);
      ADD_FAILURE() << "written";
    } catch (const UnencodableNameError& error) {
      EXPECT_NE(std::string(error.what()).find(ToUtf8(name)), std::string::npos) << error.what();
    }
    EXPECT_EQ(CsvFileBytes(curves, CsvEncoding::Utf8), "\xEF\xBB\xBF" + ToUtf8(name) + "\r\n1.00,10.0\r\n");
  }
  // Half-width kana that only Shift_JIS makes sense of.
  curves.curves = {Log(u"ｼｮｰﾄ"), Log(u"ﾛﾝｸﾞ")};
  EXPECT_EQ(CsvFileBytes(curves, CsvEncoding::Cp932), "\xBC\xAE\xB0\xC4,,\xDB\xDD\xB8\xDE\r\n1.00,10.0,1.00,10.0\r\n");
}

}  // namespace
