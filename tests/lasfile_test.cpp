// The LAS reader: which files count as LAS, the columns a file gives, and the one
// message, naming the line, for each layout error.
#include "viewer/dialogs/Lasfile.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/VclTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The text is handed to the reader directly; the path only shows up at the head of each expected
// message or note, and its non-ASCII name shows it passes through unchanged.
const String kPath = u"/data/井戸.las";

// A scaled depth with all five decimals, so that a conversion shows exactly.
std::string DepthText(int32_t scaled) {
  // Adding 100000 pads the remainder to five digits before the leading 1 is cut off: 304800 gives
  // remainder 4800, then 104800, then 04800, so the result is 3.04800; -150000 gives -1.50000.
  const std::string fraction = std::to_string(100000 + std::abs(scaled) % 100000).substr(1);
  return (scaled < 0 ? "-" : "") + std::to_string(std::abs(scaled) / 100000) + "." + fraction;
}

// Each column as "Name@curve depth[text]:line ...".
Lines Describe(const std::vector<TCsvLogColumn>& columns) {
  Lines out;
  for (const TCsvLogColumn& column : columns) {
    // Each point adds its depth, the column's text for that point as TextOf gives it, and its
    // source line, so a column reads like R@1 1.00000[7]:7.
    std::string line = ToUtf8(column.Name) + "@" + std::to_string(column.ColumnIndex);
    for (size_t i = 0; i < column.Points.size(); ++i) {
      line += " " + DepthText(column.Points[i].Depth) + "[" + ToUtf8(String(column.TextOf(i))) +
              "]:" + std::to_string(column.Points[i].Line);
    }
    out.push_back(line);
  }
  return out;
}

std::string Layout(int line, const std::string& reason) {
  // Builds the reader's layout-error wording for a line, with the reason in parentheses; the tests
  // put の between the path and it.
  return std::to_string(line) + "行目のフォーマットは正しくありません(" + reason + ")";
}

// UTF-16 LE without a byte-order mark.
std::string Utf16Le(const std::string& utf8) {
  std::string bytes;
  // Each UTF-16 unit goes out low byte first, so ~ becomes 0x7E 0x00; with no mark the reader has
  // to tell the encoding from the bytes alone.
  for (const char16_t c : FromUtf8(utf8)) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

// The headers most cases share: version 2.0 unwrapped, a null, depth in metres.
const std::string kV20 = "~VERSION\n VERS. 2.0 : CWLS LOG ASCII STANDARD\n WRAP. NO : ONE LINE PER DEPTH\n";
const std::string kWell = "~WELL\n STRT.M 1.0 : START\n STOP.M 2.0 : STOP\n STEP.M 0.5 : STEP\n NULL. -999.25 : NULL\n";

// Message endings several cases share: the depth units the reader accepts, why a curve in MV is
// not taken as the potential, and why a curve whose unit is unknown is not read.
const std::string kDepthUnits = "メートル(M、METER、METRE)かフィート(FT、F、FEET、FOOT)です";
const std::string kNotPotential = "は自然電位として読み込みません(自然電位はSPか自然電位という名前の曲線です)";
const std::string kUnknownUnit = "は単位が分からないため読み込みません(比抵抗なら単位をOHMMにしてください)";

// IsLasFile is expected to look past blank lines and # comments to the first other line and accept
// it only as a tilde directly followed by a LAS section letter, in either case; ~X, ~ V, a lone ~,
// a CSV header, comments alone and empty input are refused. Byte-order marks are skipped, and
// UTF-16 is expected to be found in either byte order even without a mark. Bytes inside a comment
// never count, even Shift_JIS ones holding ~ and V. After an LE mark, ~ followed by 0x01 forms one
// unit that is no tilde, so that case is refused.
TEST(LasFileTest, IsRecognisedByItsFirstSection) {
  const struct {
    const char* name;
    std::string bytes;
    bool las;
  } cases[] = {
      {"version section first", "~V\n", true},
      {"lower case, after blanks, comments and CR LF", "\r\n  \t\r\n# ~C つづき\r\n  ~version\r\n", true},
      {"UTF-8 mark", "\xEF\xBB\xBF~V", true},
      {"UTF-16 LE mark", std::string("\xFF\xFE#\0\n\0~\0V\0", 10), true},
      {"UTF-16 BE mark", std::string("\xFE\xFF\0~\0V", 6), true},
      {"Shift_JIS comment whose bytes hold ~ and V", "# \x81\x7E\x83V\n~V\n", true},
      {"the well section first", "~W\n~V\n", true},
      {"each LAS section, any case", "~c\n", true},
      {"the data section first", "# x\n~A\n", true},
      {"a section no LAS has", "~X\n~V\n", false},
      {"a tilde then a blank", "~ V\n", false},
      {"a CSV header", "ショート,,ロング\n~V\n", false},
      {"a tilde alone", "~", false},
      {"only comments", "# ~V\n", false},
      {"empty", "", false},
      {"UTF-16 without the tilde's high byte", std::string("\xFF\xFE~\x01V\0", 6), false},
      {"UTF-16 LE without mark", std::string("#\0\n\0~\0V\0", 8), true},
      {"UTF-16 BE without mark", std::string("\0~\0V\0\n", 6), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsLasFile(c.bytes), c.las);
  }
}

TEST(LasFileTest, ReadsTheCurvesOrNamesTheLineAtFault) {
  struct Case {
    const char* name;
    std::string text;
    Lines columns;
    std::string tail;  // after the path; empty: read without a message
  };
  const std::vector<Case> cases = {
      {"2.0 in metres: SP, resistivities in file order, gamma ray left out, a null skipped",
       kV20 + kWell +
           "~CURVE\n DEPT.M : DEPTH\n GR  .GAPI : GAMMA\n ILD .OHMM : DEEP\n SP  .MV : SP\n ILM .ohm.m : MEDIUM\n"
           "~PARAMETER\n BHT.DEGC 35.5 : TEMPERATURE\n~OTHER\n free text: with a colon\n"
           "~A  DEPT GR ILD SP ILM\n1.0 45.1 120.5 -12.5 80\n# a comment\n\n1.5\t50 -999.25 -13 -999.2500\n",
       {"ILD@2 1.00000[120.5]:20", "自然電位@3 1.00000[-12.5]:20 1.50000[-13]:23", "ILM@4 1.00000[80]:20"}, ""},
      {"1.2 in feet, converted exactly; the null compared as a number",
       "~V\nVERS. 1.20: CWLS\nWRAP. NO:\n~W\nNULL. -999.2500:\n~C\nDEPTH.FT: 1\nRT.OHM-M: 2\n~A\n"
           "1 10\n0.01 11\n-2.5 -999.25\n100.123456 12\n",
       {"RT@1 0.30480[10]:10 0.00304[11]:11 30.51762[12]:13"}, ""},
      {"unit F; Ω·M and ΩM; mnemonic sp in lower case",
       kV20 + "~C\nD.F:\nA.Ω·M:\nB.ΩM:\nsp.:\n~A\n10 1 2 3\n",
       {"A@1 3.04800[1]:10", "B@2 3.04800[2]:10", "自然電位@3 3.04800[3]:10"}, ""},
      {"exponent form in values and depths",
       kV20 + "~C\nDEPT.M:\nR.OHMM:\n~A\n1.5E+01 1.205E+02\n2e0 1.0E-03\n3 -5E2\n4 1E+100\n",
       {"R@1 15.00000[120.5]:8 2.00000[0.001]:9 3.00000[-500]:10 4.00000[1E+100]:11"}, ""},
      {"wrapped 2.0: the depth alone, then the values over several lines",
       "~V\nVERS. 2.0:\nWRAP. YES:\n~C\nDEPT.M:\nA.OHMM:\nB.OHMM:\nC.OHMM:\n~A\n1.0\n10 20\n30\n2.0\n11\n21 31\n",
       {"A@1 1.00000[10]:11 2.00000[11]:14", "B@2 1.00000[20]:11 2.00000[21]:15", "C@3 1.00000[30]:12 2.00000[31]:15"}, ""},
      {"a null depth drops its record", kV20 + kWell + "~C\nDEPT.M:\nR.OHMM:\n~A\n-999.25 5\n1 6\n", {"R@1 1.00000[6]:14"}, ""},
      {"CR LF and CR line ends", "~V\r\nVERS. 2.0:\r~C\r\nDEPT.M:\rR.OHMM:\r\n~A\r\n1 7\r2 8",
       {"R@1 1.00000[7]:7 2.00000[8]:8"}, ""},
      {"a value that does not convert is kept for the conversion to report", kV20 + "~C\nDEPT.M:\nR.OHMM:\n~A\n1 1O\n",
       {"R@1 1.00000[1O]:8"}, ""},
      // In EUC-JP (深度, 比抵抗, 見掛けの比抵抗) and UTF-16, without a mark.
      {"EUC-JP", "~V\nVERS. 2.0:\n~C\nDEPT.M: \xBF\xBC\xC5\xD9\n\xC8\xE6\xC4\xF1\xB9\xB3.OHMM: "
                 "\xB8\xAB\xB3\xDD\xA4\xB1\xA4\xCE\xC8\xE6\xC4\xF1\xB9\xB3\n~A\n1 10\n",
       {"比抵抗@1 1.00000[10]:7"}, ""},
      {"UTF-16", Utf16Le(kV20 + "~C\nDEPT.M: 深度\n比抵抗.OHMM:\n~A\n1 10\n"), {"比抵抗@1 1.00000[10]:8"}, ""},
      // Layout errors, each with its line.
      {"no ~A", kV20 + "~C\nDEPT.M:\nR.OHMM:\n", {}, "の" + Layout(6, "~Aセクションがありません")},
      {"no ~C", kV20 + "~A\n1 2\n", {}, "の" + Layout(4, "~Aセクションの前に~Cセクションがありません")},
      {"~C without curves", kV20 + "~C\n# none\n~A\n1\n", {}, "の" + Layout(6, "~Cセクションに曲線がありません")},
      {"two ~C", kV20 + "~C\nDEPT.M:\n~C\nR.OHMM:\n~A\n", {}, "の" + Layout(6, "~Cセクションが2つあります")},
      {"a section after ~A", kV20 + "~C\nDEPT.M:\nR.OHMM:\n~A\n1 2\n~O\n", {}, "の" + Layout(9, "~Aセクションの後に別のセクションがあります")},
      {"too few values", kV20 + "~C\nDEPT.M:\nR.OHMM:\nS.OHMM:\n~A\n1 2 3\n2 3\n", {}, "の" + Layout(10, "曲線3本に対して値が2個あります")},
      {"too many values", kV20 + "~C\nDEPT.M:\nR.OHMM:\n~A\n1 2 3\n", {}, "の" + Layout(8, "曲線2本に対して値が3個あります")},
      {"wrapped record that runs over within a line",
       "~V\nVERS. 2.0:\nWRAP. YES:\n~C\nDEPT.M:\nA.OHMM:\nB.OHMM:\n~A\n1.0\n10 20 2.0\n", {},
       "の" + Layout(10, "折り返したデータの値の数が曲線3本と合いません")},
      {"wrapped record cut short at the end",
       "~V\nVERS. 2.0:\nWRAP. YES:\n~C\nDEPT.M:\nA.OHMM:\nB.OHMM:\n~A\n1.0\n10 20\n2.0\n11\n", {},
       "の" + Layout(11, "折り返したデータの値の数が曲線3本と合いません")},
      {"unknown depth unit", kV20 + "~C\nDEPT.S: TIME\nR.OHMM:\n~A\n", {}, "の" + Layout(5, "深度の単位「S」は使えません。" + kDepthUnits)},
      {"depth without a unit", kV20 + "~C\nDEPT. :\n~A\n", {}, "の" + Layout(5, "深度の単位「」は使えません。" + kDepthUnits)},
      {"a depth that is no number", kV20 + "~C\nDEPT.M:\nR.OHMM:\n~A\n1 2\n1,5 3\n", {}, "の9行目、DEPTの数値を変換できません(1,5)"},
      {"a depth beyond the range", kV20 + "~C\nDEPT.FT:\nR.OHMM:\n~A\n70456 3\n", {}, "の8行目、DEPTの数値を変換できません(70456)"},
      {"a null that is no number", kV20 + "~W\nNULL. none :\n~C\nDEPT.M:\n~A\n", {}, "の" + Layout(5, "NULLの値「none」は数値ではありません")},
      {"version 3.0", "~V\nVERS. 3.0 : CWLS\n", {}, "の" + Layout(2, "LASのバージョン「3.0」は読めません。1.2か2.0です")},
      {"WRAP neither YES nor NO", "~V\nWRAP. Y :\n", {}, "の" + Layout(2, "WRAPはYESかNOです")},
      {"a curve line without its point", kV20 + "~C\nDEPT M : DEPTH\n", {}, "の" + Layout(5, "「名前.単位 値 : 説明」の形ではありません")},
      {"not starting with a section", "# LAS\nVERS. 2.0:\n", {}, "の" + Layout(2, "LASのセクションで始まっていません")},
      {"a first section no LAS has", "~Log_Definition\n~V\nVERS. 2.0:\n", {}, "の" + Layout(1, "LASのセクションで始まっていません")},
      {"no ~V before ~A", "~W\nNULL. -999.25:\n~C\nDEPT.M:\nR.OHMM:\n~A\n1 2\n", {},
       "の" + Layout(6, "~Aセクションの前に~Vセクションがありません")},
      {"a VERS line not of the form", "~V\nVERS 2.0\n", {}, "の" + Layout(2, "「名前.単位 値 : 説明」の形ではありません")},
      {"a NULL line not of the form", kV20 + "~W\n NULL -999.25\n", {}, "の" + Layout(5, "「名前.単位 値 : 説明」の形ではありません")},
      {"a depth beyond the range in metres", kV20 + "~C\nDEPT.M:\nR.OHMM:\n~A\n21474.83 3\n21474.84 3\n", {},
       "の9行目、DEPTの数値を変換できません(21474.84)"},
      {"values with commas among blank-separated ones", kV20 + "~C\nDEPT.M:\nR.OHMM:\nS.OHMM:\n~A\n1,2,3\n2 3 4\n", {},
       "の" + Layout(9, "曲線3本に対して値が1個あります。値はカンマで区切られているようです")},
      {"a control character", kV20 + "~C\nDEPT.M:\nR\x01.OHMM:\n~A\n", {}, "の6行目に使用できない文字(制御文字)があります"},
      {"DEL", kV20 + "~C\nDEPT.M:\nR\x7F.OHMM:\n~A\n", {}, "の6行目に使用できない文字(制御文字)があります"},
      {"a lone surrogate", Utf16Le(kV20 + "~C\nDEPT.M:\n") + std::string("\0\xD8", 2) + Utf16Le(".OHMM:\n"), {},
       "の6行目にUTF-16として読めない文字があります"},
      {"an error on a line before the one that does not decode", kV20 + "~C\nDEPT M\n\x80\n", {},
       "の" + Layout(5, "「名前.単位 値 : 説明」の形ではありません")},
      // Nothing to import.
      {"only other curves", kV20 + "~C\nDEPT.M:\nGR.GAPI:\n~A\n1 2\n", {}, "はデータがありません"},
      {"only curves left out with a note, which the message repeats",
       kV20 + "~C\nDEPT.M:\nNM8A.MV: AMPLITUDE\nILD.:\n~A\n1 2 3\n", {},
       "はデータがありません\n" + ToUtf8(kPath) + "の曲線「NM8A」" + kNotPotential + "\n" + ToUtf8(kPath) +
           "の曲線「ILD」(単位なし)" + kUnknownUnit},
      {"every value null", kV20 + kWell + "~C\nDEPT.M:\nR.OHMM:\n~A\n1 -999.25\n", {}, "はデータがありません"},
      {"comments only", "# nothing\n", {}, "はデータがありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHandler handler;
    TInteractionScope scope(&handler);
    // Starting with one default column lets each case show that the reader replaces the vector:
    // successful reads list only their own columns, and failures expect it left empty.
    std::vector<TCsvLogColumn> columns(1);  // a stale column that reading must drop
    const bool read = ReadLasFileBytes(kPath, c.text, columns);
    // ReadLasFileBytes answers true exactly when the case expects no message; when nothing is left
    // to import, the notes are appended to the one failure message instead of shown apart.
    EXPECT_EQ(read, c.tail.empty());
    EXPECT_EQ(Describe(columns), c.columns);
    // The handler records each plain message as message: followed by its text, which starts with
    // the path; a failing case expects exactly one such entry.
    EXPECT_EQ(handler.log, c.tail.empty() ? Lines{} : Lines{"message:" + ToUtf8(kPath) + c.tail});
  }
}

// Files as the field writes them: read, with a note naming what was left out that the
// user may want.
TEST(LasFileTest, ReadsFilesAsTheFieldWritesThem) {
  struct Case {
    const char* name;
    std::string text;
    Lines columns;
    Lines notes;  // after the path
  };
  // Notes list the curves left out in file order, one sentence per reason. SPBL and RXV in MV lose
  // to the curve named SP wherever it stands; without one, the first curve described as the
  // potential stands in and a later one is left out, while a curve in MV with another description
  // is only named. OHM/M, ohms/m, Ohm-Meter and [OHMM] count as resistivity; an empty unit and OM
  // are named and skipped, and GR goes without a note.
  const std::vector<Case> cases = {
      {"SP wins over its baseline and an earlier curve in MV",
       kV20 + "~C\nDEPT.M:\nSPBL.MV: SP BASELINE\nRXV.MV:\nsp.MV: SPONTANEOUS POTENTIAL\nILD.OHMM:\n~A\n1 2 3 4 5\n",
       {"自然電位@3 1.00000[4]:11", "ILD@4 1.00000[5]:11"}, {"の曲線「SPBL」「RXV」" + kNotPotential}},
      {"without SP, the curve in MV described as the potential; a second SP is left out",
       kV20 + "~C\nDEPT.M:\nNM8A.MV: CBL AMPLITUDE\nSPONT.MV: 自然電位\nSPC.MV: Spontaneous Potential corr\n~A\n1 2 3 4\n",
       {"自然電位@2 1.00000[3]:10"}, {"の曲線「NM8A」「SPC」" + kNotPotential}},
      {"named 自然電位", kV20 + "~C\nDEPT.M:\n自然電位.MV:\nR.OHMM:\n~A\n1 -5 7\n",
       {"自然電位@1 1.00000[-5]:9", "R@2 1.00000[7]:9"}, {}},
      {"no curve is the potential: a curve in MV with another description is only named",
       kV20 + "~C\nDEPT.M:\nAMP.MV: amplitude\nR.OHMM:\n~A\n1 2 3\n", {"R@2 1.00000[3]:9"},
       {"の曲線「AMP」" + kNotPotential}},
      {"resistivity units as the field writes them; empty and unknown units named",
       kV20 + "~C\nDEPT.M:\nPR.OHM/M:\nA.ohms/m:\nB.Ohm-Meter:\nILD.:\nKS.OM:\nGR.GAPI:\nC.[OHMM]:\n~A\n1 2 3 4 5 6 7 8\n",
       {"PR@1 1.00000[2]:14", "A@2 1.00000[3]:14", "B@3 1.00000[4]:14", "C@7 1.00000[8]:14"},
       {"の曲線「ILD」(単位なし)「KS」(単位OM)" + kUnknownUnit}},
      {"both notes in one message", kV20 + "~C\nDEPT.M:\nSPBL.MV:\nX.:\nR.OHMM:\n~A\n1 2 3 4\n", {"R@3 1.00000[4]:10"},
       {"の曲線「SPBL」" + kNotPotential, "の曲線「X」(単位なし)" + kUnknownUnit}},
      {"~W first, its unused lines not of the form read past, ~V later",
       "# written by a logger\n~WELL INFORMATION BLOCK\n NULL. -999.25 :\n HOLE NUMBER :hole\n-----------------\n"
       "~VERSION\n VERS. 2.0:\n DLM . SPACE : delimiter\n ==== \n~PARAMETER\n no form at all\n"
       "~C\nDEPT.M:\nR.OHMM:\n~A\n1 -999.25\n2 3\n",
       {"R@1 2.00000[3]:17"}, {}},
      {"values separated by commas, blanks around them",
       kV20 + "~C\nDEPT.M:\nR.OHMM:\nS.OHMM:\n~A\n1.0,10,20\n# a comment\n 2.0 , 11 ,21\n",
       {"R@1 1.00000[10]:9 2.00000[11]:11", "S@2 1.00000[20]:9 2.00000[21]:11"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHandler handler;
    // A note is an information box with OK alone.
    handler.on_confirm = [](const String&, TMsgDlgType type, TMsgDlgButtons buttons) {
      EXPECT_EQ(type, mtInformation);
      EXPECT_EQ(buttons, static_cast<TMsgDlgButtons>(mbOK));
      return mrOk;
    };
    TInteractionScope scope(&handler);
    std::vector<TCsvLogColumn> columns;
    // Every case here is read. Lines in ~W, ~V and ~P that are not of the name.unit form are
    // passed over, unlike a malformed VERS or NULL line in the previous test, and values split by
    // commas with blanks round them are taken as separate values.
    EXPECT_TRUE(ReadLasFileBytes(kPath, c.text, columns));
    EXPECT_EQ(Describe(columns), c.columns);
    std::string note;
    // Notes for different reasons are joined by newlines into one box, each starting with the
    // path, so two reasons appear as two lines of a single confirm entry.
    for (const std::string& line : c.notes) note += (note.empty() ? "" : "\n") + ToUtf8(kPath) + line;
    EXPECT_EQ(handler.log, c.notes.empty() ? Lines{} : Lines{"confirm:" + note});
  }
}

TEST(LasFileTest, DepthUnitsAsTheFieldWritesThem) {
  const struct {
    const char* unit;
    const char* depth;
  } cases[] = {{"M", "10.00000"},     {"meter", "10.00000"}, {"METRE", "10.00000"}, {"Meters", "10.00000"},
               {"METRES", "10.00000"}, {"[M]", "10.00000"},  {"(m)", "10.00000"},   {"FT", "3.04800"},
               {"f", "3.04800"},       {"FEET", "3.04800"},  {"[FT]", "3.04800"},   {"Foot", "3.04800"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    ScriptedHandler handler;
    TInteractionScope scope(&handler);
    std::vector<TCsvLogColumn> columns;
    EXPECT_TRUE(ReadLasFileBytes(kPath, kV20 + "~C\nDEPT." + c.unit + " : depth\nR.OHMM:\n~A\n10 1\n", columns));
    EXPECT_EQ(Describe(columns), Lines{std::string("R@1 ") + c.depth + "[1]:8"});
    EXPECT_EQ(handler.log, Lines{});
  }
}

}  // namespace
