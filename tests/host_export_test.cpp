// borehole-host export: what it writes reads back through the program's own import.
#include <gtest/gtest.h>


#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tests/FileText.h"
#include "tests/HostRun.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The program under test, found in the folder that ADDON_DIR names.
const std::string kHost = std::string(ADDON_DIR) + "/borehole-host";

using Result = HostResult;

// Builds one potential reading. An empty value gives an empty <ev>, which the "missing values"
// case uses for a reading with no value.
std::string Ev(const char* depth, const char* value) {
  return std::string("<data><depth>") + depth + "</depth><ev>" + value + "</ev></data>";
}
// Builds one resistivity reading in the same shape as Ev, with the value under <resistivity>.
std::string Reading(const char* depth, const char* value) {
  return std::string("<data><depth>") + depth + "</depth><resistivity>" + value + "</resistivity></data>";
}
// Wraps readings in a named log. An empty readings string gives a log with an empty <datas>, like
// the "empty" log.
std::string Log(const char* name, const std::string& readings) {
  return std::string("<log><name>") + name + "</name><datas>" + readings + "</datas></log>";
}
// Builds one borehole with its name as an attribute. Both sections are written even when their
// content is empty.
std::string Boring(const std::string& name, const std::string& potential, const std::string& logs) {
  return "<boring name=\"" + name + "\">\n<NATURAL_EV_DATA>" + potential + "</NATURAL_EV_DATA>\n<RS_LOGGING_DATA>" +
         logs + "</RS_LOGGING_DATA>\n</boring>\n";
}

// The boreholes exported, each with the names its resistivity logs come back under.
struct Case {
  // This is both the borehole's name in the project and the base of its export file name.
  std::string name;
  // The potential readings as Ev elements, or empty.
  std::string potential;
  // The resistivity logs as Log elements, or empty.
  std::string logs;
  // One entry per source log, in source order, including logs with no valued reading. As the
  // expectations show, LAS turns spaces, dots and colons into underscores and gives a repeat name
  // _2. In a borehole with a potential, a log named SP or Sp comes back as SP_2 or Sp_2.
  std::vector<std::string> lasNames;
  // CSV brings names back as written, duplicate names included.
  std::vector<std::string> csvNames;
};

// The cases are built once and shared by ProjectText, RoundTrip and ExpectSameReadings. A case's
// index ties it to its import target, Target(index).
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"potential only", Ev("0.00", "-30") + Ev("0.10", "-25") + Ev("0.20", "-20"), "", {}, {}},
      {"resistivity only", "", Log("ショート", Reading("0.00", "10.0") + Reading("0.10", "12.5")), {"ショート"}, {"ショート"}},
      {"both", Ev("1.00", "-5") + Ev("2.00", "7"),
       Log("ショート", Reading("1.00", "10.0") + Reading("1.50", "20.0") + Reading("2.00", "30.0")) +
           Log("ロング", Reading("1.00", "100.5") + Reading("2.00", "200.0")),
       {"ショート", "ロング"}, {"ショート", "ロング"}},
      {"depths and lengths", Ev("0.20", "1") + Ev("5.00", "-1"),
       Log("A", Reading("0.00", "1.0") + Reading("0.10", "2.0") + Reading("0.20", "3.0") + Reading("0.30", "4.0")) +
           Log("B", Reading("0.05", "5.0") + Reading("0.15", "6.0") + Reading("0.15", "7.0")),
       {"A", "B"}, {"A", "B"}},
      {"missing values", Ev("1.00", "-3") + Ev("1.10", "") + Ev("1.20", "4"),
       Log("R", Reading("1.00", "5.0") + Reading("1.10", "") + Reading("1.20", "6.0")) + Log("empty", ""),
       {"R", "empty"}, {"R", "empty"}},
      {"名前/6", "",
       Log("ショート", Reading("1.00", "1.0")) + Log("ショート", Reading("1.00", "2.0")) +
           Log("長 規格", Reading("1.00", "3.0")) + Log("a.b:c", Reading("1.00", "4.0")) + Log("①", Reading("1.00", "5.0")),
       {"ショート", "ショート_2", "長_規格", "a_b_c", "①"}, {"ショート", "ショート", "長 規格", "a.b:c", "①"}},
      {"SP", Ev("0.00", "-10"), Log("SP", Reading("0.00", "55.0")) + Log("Sp", Reading("0.10", "1.0")),
       {"SP_2", "Sp_2"}, {"SP", "Sp"}},
      {"one reading", "", Log("R", Reading("3.00", "42.0")), {"R"}, {"R"}},
  };
  return cases;
}

// The empty borehole that case i is imported into. For example, case 2 goes into "T2".
std::string Target(size_t i) { return "T" + std::to_string(i); }

// Each case borehole is followed by its empty target. A final "none" borehole has no readings, so
// exporting it fails. Eight cases give seventeen borehole elements.
std::string ProjectText() {
  std::string text = "<project>\n";
  for (size_t i = 0; i < Cases().size(); ++i) {
    text += Boring(Cases()[i].name, Cases()[i].potential, Cases()[i].logs);
    text += "<boring name=\"" + Target(i) + "\"/>\n";
  }
  return text + "<boring name=\"none\"/>\n</project>\n";
}

// The readings of one dumped borehole: the potential's entries and the logs by name,
// readings without a value left out (no file carries them).
struct Readings {
  QJsonArray potential;
  std::vector<std::pair<QString, QJsonArray>> logs;
};

// Each pair is an array whose index 1 holds the value as a string. Pairs with an empty string
// there are dropped, so both sides of a comparison leave out readings that no file carries.
QJsonArray WithValues(const QJsonArray& pairs) {
  QJsonArray kept;
  for (const QJsonValue& pair : pairs) {
    if (!pair.toArray().at(1).toString().isEmpty()) kept.append(pair);
  }
  return kept;
}

// An unparsable dump yields an empty map, because Qt gives a null document whose object has no
// "boreholes".
std::map<QString, Readings> Dumped(const std::string& json) {
  std::map<QString, Readings> boreholes;
  const QJsonArray all = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object()["boreholes"].toArray();
  for (const QJsonValue& borehole : all) {
    // operator[] creates the entry, so a borehole with no data still appears with empty readings.
    // Repeated names merge into one entry.
    Readings& readings = boreholes[borehole["name"].toString()];
    for (const QJsonValue& data : borehole["data"].toArray()) {
      // A data item without an "entries" array keeps the potential gathered so far, so the last
      // array seen wins.
      readings.potential = data["entries"].isArray() ? WithValues(data["entries"].toArray()) : readings.potential;
      for (const QJsonValue& log : data["logs"].toArray()) {
        // Logs from every data item are appended in dump order, which ExpectSameReadings relies on
        // when it matches them by position.
        readings.logs.emplace_back(log["name"].toString(), WithValues(log["readings"].toArray()));
      }
    }
  }
  return boreholes;
}

// What a reader that knows no more of LAS 2.0 than the standard needs: the sections in
// their order, VERS 2.0 and WRAP NO, the mandatory ~W items, and as many values on
// every data line as there are curves. Empty when the file passes.
std::string LasProblems(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::string sections;
  // Holds one map from mnemonic to data per section letter, indexed by the letter's byte value.
  std::map<std::string, std::string> items[128];
  // Counted from ~C lines and checked against every ~A line.
  size_t curves = 0;
  size_t lines = 0;
  while (std::getline(in, line)) {
    // The exporter writes CRLF line ends, so the CR is stripped before any check.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Only the letter after ~ is recorded, so "~Version" and "~V" count alike. The letters build
    // up in file order for the final order check.
    if (line[0] == '~') {
      sections += line[1];
      continue;
    }
    if (sections.empty()) return "text before ~V";
    const char section = sections.back();
    // Values are split on whitespace. The depth column is a curve too, so a row like "1.50 -999.25
    // 20.0 -999.25" needs four ~C items.
    if (section == 'A') {
      std::istringstream values(line);
      size_t count = 0;
      for (std::string value; values >> value;) ++count;
      if (count != curves) return "a data line of " + std::to_string(count) + " values for " + std::to_string(curves) + " curves: " + line;
      ++lines;
      continue;
    }
    // The first dot ends the mnemonic and the last colon starts the description. A colon before
    // the dot is rejected.
    const size_t dot = line.find('.');
    const size_t colon = line.rfind(':');
    if (dot == std::string::npos || colon == std::string::npos || colon < dot) return "not MNEM.UNIT DATA : DESC: " + line;
    std::string mnemonic = line.substr(0, dot);
    mnemonic.erase(0, mnemonic.find_first_not_of(' '));
    mnemonic.erase(mnemonic.find_last_not_of(' ') + 1);
    // The unit runs from the dot to the next space, and the data lies between there and the colon,
    // trimmed. For example, " STEP.M         0.50 :" gives STEP, M and 0.50.
    const size_t unitEnd = line.find(' ', dot);
    std::string data = line.substr(unitEnd, colon - unitEnd);
    data.erase(0, data.find_first_not_of(' '));
    data.erase(data.find_last_not_of(' ') + 1);
    if (mnemonic.empty() || mnemonic.find(' ') != std::string::npos) return "a bad mnemonic: " + line;
    // Every ~C item counts one curve, whatever its mnemonic.
    if (section == 'C') ++curves;
    items[static_cast<unsigned char>(section)][mnemonic] = data;
  }
  // The order must be exactly VWCA, so a missing, extra or repeated section fails here.
  if (sections != "VWCA") return "sections " + sections;
  // operator[] inserts an empty string for an absent item, so a missing VERS or WRAP fails the
  // comparison rather than throwing.
  if (items['V']["VERS"] != "2.0" || items['V']["WRAP"] != "NO") return "not VERS 2.0, WRAP NO";
  // Only presence is checked; the data of these items may be empty.
  for (const char* item : {"STRT", "STOP", "STEP", "NULL", "COMP", "WELL", "FLD", "LOC", "SRVC", "DATE"}) {
    if (items['W'].count(item) == 0) return std::string("no ~W item ") + item;
  }
  if (items['W'].count("PROV") + items['W'].count("CNTY") + items['W'].count("STAT") + items['W'].count("CTRY") == 0) {
    return "no PROV, CNTY, STAT or CTRY";
  }
  if (items['W'].count("UWI") + items['W'].count("API") == 0) return "no UWI or API";
  if (lines == 0) return "no data line";
  return "";
}

class HostExportTest : public ::testing::Test {
 protected:
  // Each test starts from the full case project in a fresh folder. Some tests overwrite it with a
  // project of their own.
  void SetUp() override {
    project_ = dir_ / "project.xml";
    WriteText(project_, ProjectText());
  }

  // Every run gets --settings pointing at addons.json in the test's folder.
  Result Host(std::vector<std::string> args) {
    args.insert(args.end(), {"--settings", (dir_ / "addons.json").string()});
    return RunHost(kHost, args, dir_);
  }

  // Exports every case into folder, imports each file into its empty borehole of a copy
  // of the project, and answers both dumps.
  std::pair<std::map<QString, Readings>, std::map<QString, Readings>> RoundTrip(const std::vector<std::string>& options,
                                                                               const std::string& extension) {
    // The folder is the extension without its dot, so ".las" exports into "las".
    const fs::path folder = dir_ / extension.substr(1);
    std::vector<std::string> args = {"export", project_.string(), "-o", folder.string()};
    args.insert(args.end(), options.begin(), options.end());
    // All cases are named, then "none" last. Status 1 must come from "none" alone, while every
    // other file is still written.
    for (const Case& c : Cases()) args.insert(args.end(), {"--boring", c.name});
    args.insert(args.end(), {"--boring", "none"});
    const Result exported = Host(args);
    EXPECT_EQ(exported.status, 1) << "the borehole without a log failed";
    EXPECT_EQ(exported.err, "ボーリング none には書き出す検層データがありません\n");
    EXPECT_FALSE(fs::exists(folder / ("none" + extension)));
    // Importing into a copy leaves the original's dump as the reference. copy_file throws if the
    // copy already exists.
    const fs::path copy = dir_ / ("imported-" + extension.substr(1) + ".xml");
    fs::copy_file(project_, copy);
    std::vector<std::string> import = {"import", copy.string()};
    for (size_t i = 0; i < Cases().size(); ++i) {
      // The file name is the case name, except that the slash in "名前/6" becomes an underscore. The
      // program prints each written path on its own line.
      const std::string file = (folder / (Cases()[i].name == "名前/6" ? "名前_6" : Cases()[i].name)).string() + extension;
      EXPECT_NE(exported.out.find(file + "\n"), std::string::npos) << exported.out;
      import.push_back(Target(i) + "=" + file);
      if (extension == ".las") {
        SCOPED_TRACE(file);
        // Each LAS file must pass the standard check before it is imported.
        EXPECT_EQ(LasProblems(ReadText(file)), "");
      }
    }
    const Result imported = Host(import);
    EXPECT_EQ(imported.status, 0) << imported.err;
    // The first map is keyed by case names; the second holds the same readings under T names.
    return {Dumped(Host({"dump", project_.string()}).out), Dumped(Host({"dump", copy.string()}).out)};
  }

  void ExpectSameReadings(const std::map<QString, Readings>& before, const std::map<QString, Readings>& after,
                          bool las) {
    for (size_t i = 0; i < Cases().size(); ++i) {
      const Case& c = Cases()[i];
      SCOPED_TRACE(c.name);
      // at() throws if the dump lacks the borehole, which fails the test.
      const Readings& source = before.at(QString::fromStdString(c.name));
      const Readings& back = after.at(QString::fromStdString(Target(i)));
      EXPECT_EQ(back.potential, source.potential);
      const std::vector<std::string>& names = las ? c.lasNames : c.csvNames;
      // names has one entry per source log, empty logs included, so both sizes must agree before
      // indexing.
      ASSERT_EQ(source.logs.size(), names.size());
      // A log without a reading that has a value does not come back.
      size_t k = 0;
      for (size_t j = 0; j < source.logs.size(); ++j) {
        if (source.logs[j].second.isEmpty()) continue;
        ASSERT_LT(k, back.logs.size());
        EXPECT_EQ(back.logs[k].first.toStdString(), names[j]);
        EXPECT_EQ(back.logs[k].second, source.logs[j].second) << names[j];
        ++k;
      }
      // Nothing extra may come back beyond the matched logs.
      EXPECT_EQ(k, back.logs.size());
    }
  }

  // Members are built in declaration order, so folder_ must come before dir_, which refers to its
  // path.
  TempFolder folder_;
  const fs::path& dir_ = folder_.Path();
  fs::path project_;
};

// The LAS run expects LAS names, so the last argument of ExpectSameReadings is true.
TEST_F(HostExportTest, LasReadsBackAsTheReadingsItWasWrittenFrom) {
  const auto [before, after] = RoundTrip({"--format", "las"}, ".las");
  ExpectSameReadings(before, after, true);
  const std::string both = ReadText(dir_ / "las" / "both.las");
  // In "both", every column's depths fall on 1.00, 1.50 and 2.00, so the step is 0.50.
  EXPECT_NE(both.find(" STEP.M         0.50 "), std::string::npos) << both;
  // "depths and lengths" mixes depths such as 0.05, 0.20 and 5.00, which share no even spacing, so
  // STEP is written as 0.
  EXPECT_NE(ReadText(dir_ / "las" / "depths and lengths.las").find(" STEP.M         0 "), std::string::npos);
  // Columns merge on depth. At 1.00 the potential is -5, ショート is 10.0 and ロング is 100.5. At 1.50
  // only ショート has a reading, so the other two columns get -999.25.
  EXPECT_NE(both.find("\r\n    1.00         -5       10.0      100.5\r\n    1.50    -999.25       20.0    -999.25\r\n"),
            std::string::npos)
      << both;
}

// Two runs: one without --encoding, traced as Shift_JIS with no BOM, and one with utf-8, which
// starts with a BOM.
TEST_F(HostExportTest, CsvInEitherEncodingReadsBackAsTheReadingsItWasWrittenFrom) {
  for (const auto& [options, bom] : std::vector<std::pair<std::vector<std::string>, bool>>{
           {{"--format", "csv"}, false}, {{"--format", "csv", "--encoding", "utf-8"}, true}}) {
    SCOPED_TRACE(bom ? "UTF-8" : "Shift_JIS");
    // Both removals clear the previous run, since RoundTrip's copy_file would throw on an existing
    // copy.
    fs::remove_all(dir_ / "csv");
    fs::remove(dir_ / "imported-csv.xml");
    const auto [before, after] = RoundTrip(options, ".csv");
    ExpectSameReadings(before, after, false);
    const std::string both = ReadText(dir_ / "csv" / "both.csv");
    const std::string header = bom ? "\xEF\xBB\xBF\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xBC\xE3\x83\x88,,"  // ショート in UTF-8
                                   : "\x83V\x83\x87\x81[\x83g,,";                                  // and in Shift_JIS
    // rfind at position 0 succeeds only when the file starts with the header.
    EXPECT_EQ(both.rfind(header, 0), 0u);
    // Each log and the potential gets its own depth and value column pair, and rows hold the n-th
    // reading of each. Row two is ショート's 1.50, ロング's 2.00 and the potential's 2.00. Row three has
    // only ショート's third reading.
    EXPECT_NE(both.find("\r\n1.50,20.0,2.00,200.0,2.00,7\r\n2.00,30.0,,,,\r\n"), std::string::npos) << both;
  }
}

TEST_F(HostExportTest, AsciiMnemonicsCarryTheNamesInTheDescriptions) {
  const fs::path file = dir_ / "names.las";
  // With one borehole, -o names the file itself rather than a folder.
  const Result result = Host({"export", project_.string(), "--boring", "名前/6", "--format", "las", "--ascii", "-o", file.string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, file.string() + "\n");
  const std::string text = ReadText(file);
  EXPECT_EQ(LasProblems(text), "");
  // 長 規格 is the third log of "名前/6", so its mnemonic comes out as RES3 and the name moves into the
  // description.
  EXPECT_NE(text.find(" RES3.OHMM "), std::string::npos) << text;
  EXPECT_NE(text.find(" : 長 規格\r\n"), std::string::npos) << text;
}

TEST_F(HostExportTest, ANameShiftJisCannotHoldIsRefusedAndUtf8WritesIt) {
  WriteText(project_, "<project>" + Boring("C", "", Log("Café", Reading("1.00", "1.0"))) + Boring("D", "", Log("R", Reading("1.00", "1.0"))) + "</project>");
  // No --boring is given, so both boreholes are exported; without --encoding, C's log name is
  // refused.
  const Result refused = Host({"export", project_.string(), "--format", "csv", "-o", (dir_ / "out").string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("ボーリング C の名前「Café」は Shift_JIS"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--encoding utf-8"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "out" / "C.csv"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "D.csv")) << "a failed borehole does not stop the others";
  const Result written = Host({"export", project_.string(), "--format", "csv", "--encoding", "utf-8", "--boring", "C", "-o", (dir_ / "C.csv").string()});
  EXPECT_EQ(written.status, 0) << written.err;
  // One log gives a single header cell and one CRLF row after the BOM.
  EXPECT_EQ(ReadText(dir_ / "C.csv"), "\xEF\xBB\xBF" "Café\r\n1.00,1.0\r\n");
}

// Every borehole of a run gets a file of its own, whatever its name maps to; a potential
// the import could not read back is refused rather than written.
TEST_F(HostExportTest, NoTwoBoreholesShareAFileAndNothingIsWrittenThatDoesNotReadBack) {
  // "a/b" maps to the same name as the literal "a_b", and "a_b" appears twice. As x_y_z.csv shows,
  // each odd byte sequence in the last name becomes one underscore.
  const std::vector<std::pair<std::string, std::string>> boreholes = {
      {"a/b", "1.0"}, {"a_b", "2.0"}, {"a_b_2", "3.0"}, {"a_b", "4.0"}, {"x\x7Fy\xC2\x85z", "5.0"}};
  std::string project = "<project>";
  for (const auto& [name, value] : boreholes) project += Boring(name, "", Log("R", Reading("1.00", value.c_str())));
  // This potential's value is one the import could not read back, so SP is refused.
  project += Boring("SP", Ev("1.00", "2147483647"), "") + "</project>";
  WriteText(project_, project);
  const fs::path out = dir_ / "out";
  const Result result = Host({"export", project_.string(), "--format", "csv", "--encoding", "utf-8", "-o", out.string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("ボーリング SP の深度 1.00 m の自然電位 2147483647 mV は読み込める範囲"), std::string::npos)
      << result.err;
  EXPECT_FALSE(fs::exists(out / "SP.csv"));
  // A name that needed no change keeps it; the others take the next free number.
  const std::map<std::string, std::string> files = {
      {"a_b.csv", "2.0"}, {"a_b_2.csv", "3.0"}, {"a_b_3.csv", "4.0"}, {"a_b_4.csv", "1.0"}, {"x_y_z.csv", "5.0"}};
  for (const auto& [file, value] : files) {
    SCOPED_TRACE(file);
    EXPECT_NE(ReadText(out / file).find("1.00," + value), std::string::npos) << ReadText(out / file);
  }
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.insert(entry.path().filename().string());
  // Exactly five files exist, so the refused SP left nothing behind.
  EXPECT_EQ(names.size(), files.size());

  // Two names that reach one file through a link: the second is refused, not written over the first.
  WriteText(project_, "<project>" + Boring("B", "", Log("R", Reading("1.00", "1.0"))) +
                          Boring("C", "", Log("R", Reading("1.00", "2.0"))) + "</project>");
  const fs::path linked = dir_ / "linked";
  fs::create_directory(linked);
  WriteText(linked / "B.csv", "");
  // C.csv is a link to B.csv, so C's output would land on the file B was just written to.
  fs::create_symlink("B.csv", linked / "C.csv");
  const Result collided = Host({"export", project_.string(), "--format", "csv", "-o", linked.string()});
  EXPECT_EQ(collided.status, 1);
  EXPECT_NE(collided.err.find("C.csv は、この書き出しで別のボーリングを書いたファイルと同じファイルです"), std::string::npos)
      << collided.err;
  // B's reading survives the refused write of C.
  EXPECT_NE(ReadText(linked / "B.csv").find("1.00,1.0"), std::string::npos);
}

TEST_F(HostExportTest, RefusesBadInputWithAMessageAndTheRightStatus) {
  const std::string project = project_.string();
  const fs::path protectedFile = dir_ / "kept.las";
  WriteText(protectedFile, "old");
  // The file is made owner-read-only so that writing to it fails.
  fs::permissions(protectedFile, fs::perms::owner_read);
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"unknown borehole", {"--format", "las", "--boring", "X", "-o", dir_.string()}, 2, "ボーリング X がプロジェクトにありません"},
      {"unknown format", {"--format", "xls", "-o", dir_.string()}, 2, "不明な形式: xls"},
      {"no format", {"-o", dir_.string()}, 2, "--format"},
      {"no output", {"--format", "csv"}, 2, "-o"},
      {"unknown encoding", {"--format", "csv", "--encoding", "latin1", "-o", dir_.string()}, 2, "不明な文字コード"},
      {"an encoding for LAS", {"--format", "las", "--encoding", "utf-8", "-o", dir_.string()}, 2, "--encoding"},
      {"a protected file", {"--format", "las", "--boring", "SP", "-o", protectedFile.string()}, 1, "kept.las を書き込めません"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"export", project};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Host(args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    // Usage errors must also print the export usage text.
    if (c.status == 2) {
      EXPECT_NE(result.err.find("使い方: borehole-host export"), std::string::npos) << result.err;
    }
  }
  // The refused write left the old content in place.
  EXPECT_EQ(ReadText(protectedFile), "old");
}

}  // namespace
