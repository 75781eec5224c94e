// The host's project files: read through the real data add-on, saved atomically, and
// never cut down to what the add-on could read.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/addons/DataAddon.h"
#include "host/projectfile/Project.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"
#include "tests/FileText.h"

namespace fs = std::filesystem;

namespace {

class ProjectTest : public ::testing::Test {
 protected:
  // The data add-on is loaded once for the whole suite and shared by every test through the static
  // pointer; each Project below borrows it by reference, so it must outlive them all until
  // TearDownTestSuite deletes it.
  static void SetUpTestSuite() { addon_ = new DataAddon(std::string(ADDON_DIR) + "/ResistraData.so"); }
  static void TearDownTestSuite() { delete addon_; }
  void SetUp() override {
    // The folder name joins the process id and the test's name, so tests of one run and parallel
    // runs never share or wipe each other's files; it is emptied before use in case an earlier run
    // left it behind.
    dir_ = fs::temp_directory_path() /
           (std::string("host_project_test_") + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  // Defined once outside the class, as a static member must be, and null until SetUpTestSuite
  // runs.
  static DataAddon* addon_;
};
DataAddon* ProjectTest::addon_ = nullptr;

// Holds what the host must carry through untouched: the declaration, an XML comment, an element
// outside any borehole, a note with an attribute, and an empty self-closed borehole; the
// unchanged-file test expects these bytes back exactly.
constexpr const char* kProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- kept -->
<project>
  <owner>調査会社</owner>
  <boring name="B-1">
    <note lang="ja">メモ</note>
    <NATURAL_EV_DATA>
      <data><depth>1.0</depth><ev>-35</ev></data>
    </NATURAL_EV_DATA>
    <RS_LOGGING_DATA>
      <log><name>ショート</name><datas><data><depth>1</depth><resistivity>120.55</resistivity></data></datas></log>
    </RS_LOGGING_DATA>
  </boring>
  <boring name="B-2"/>
</project>
)";

// Files that use every feature the host must keep, in each encoding it reads.
struct Fixture {
  // A file name under kProjects, read as raw bytes so its encoding, byte-order mark and line ends
  // survive into the comparisons.
  const char* file;
  const char* iconvName;  // what the file is in
  const char* lineEnd;
  // Every fixture holds three boreholes, and the first one's name must decode to this text
  // whatever the file's encoding.
  const char16_t* firstName;
};
const Fixture kFixtures[] = {
    {"utf8-declared.xml", "UTF-8", "\n", u"No.1 ソ表"},
    {"utf8-bom-crlf.xml", "UTF-8", "\r\n", u"No.1 ソ表"},
    {"utf8-no-declaration.xml", "UTF-8", "\n", u"No.1 ソ表"},
    {"utf16le-bom.xml", "UTF-16LE", "\n", u"No.1 ソ表"},
    {"utf16be-bom-crlf.xml", "UTF-16BE", "\r\n", u"No.1 ソ表"},
    {"utf16le-no-bom.xml", "UTF-16LE", "\n", u"No.1 ソ表"},
    {"latin1.xml", "ISO-8859-1", "\n", u"Forage é1"},
    {"shift-jis.xml", "CP932", "\n", u"No.1 ソ表"},
    {"shift-jis-crlf.xml", "CP932", "\r\n", u"No.1 ソ表"},
    {"euc-jp.xml", "EUC-JP", "\n", u"No.1 ソ表"},
};

// TEST_DATA_DIR is supplied from outside this file; the fixture files live in its projects folder.
const fs::path kProjects = fs::path(TEST_DATA_DIR) / "projects";

// Converts with iconv in one call; the output buffer is four bytes per input byte plus 16, and if
// that ran short iconv would return -1, which the expectation reports along with any unconvertible
// character. The unused tail of the buffer is cut off afterwards.
std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(result, static_cast<size_t>(-1)) << "not convertible to " << to;
  out.resize(out.size() - outLeft);
  return out;
}

// A resistivity log of one reading: 42.0 Ω-m at 1.50 m.
TResistraData OneReading(const String& name) {
  // TDepth counts 100000 per metre here, so 150000 is 1.50 m, and the value is kept in tenths, so
  // 420 is written back as 42.0.
  TResistraData log;
  log.Name = name;
  TResistraLog reading;
  reading.Depth = TDepth(150000);
  reading.Resistivity.Value = 420;
  log.Datas = {reading};
  return log;
}

TEST_F(ProjectTest, SavesAnUnchangedFileAsTheBytesItWasReadFrom) {
  // Every fixture is opened, checked and saved unchanged; SCOPED_TRACE names the file in any
  // failure.
  for (const Fixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.file);
    const std::string original = ReadText(kProjects / fixture.file);
    Project project((kProjects / fixture.file).string(), *addon_);
    ASSERT_EQ(project.Boreholes().size(), 3u);
    EXPECT_EQ(project.Boreholes()[0].name, fixture.firstName);
    const Project::Data& potential = project.Boreholes()[0].data[0];
    // The first data element of the first borehole is the potential log, whose three entries were
    // all read.
    EXPECT_EQ(potential.readCount, 3);
    EXPECT_FALSE(potential.readFailed);
    // The second data element is the resistivity logs, whose object the test reaches by casting to
    // the add-on's concrete type.
    const auto* logs = dynamic_cast<const TResistraDatas*>(project.Boreholes()[0].data[1].object);
    ASSERT_NE(logs, nullptr);
    ASSERT_EQ(logs->Logs.size(), 2u);
    EXPECT_EQ(logs->Logs[0].Name, u" ") << "a whitespace-only text is a text";
    // Announcing changes alone does not mark the project modified while no data differs, so the
    // save below must reproduce the original file byte for byte.
    project.ExpectChanges();  // nothing changes all the same
    EXPECT_FALSE(project.IsModified());
    project.Save((dir_ / "out.xml").string());
    EXPECT_EQ(ReadText(dir_ / "out.xml"), original);
  }
}

TEST_F(ProjectTest, WritesOnlyTheChangedElementAnewInTheFilesEncoding) {
  for (const Fixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.file);
    const std::string original = ReadText(kProjects / fixture.file);
    // The element tags are converted into the fixture's own encoding so they can be found in its
    // raw bytes, UTF-16 included.
    const std::string open = Convert("<RS_LOGGING_DATA>", fixture.iconvName, "UTF-8");
    const std::string close = Convert("</RS_LOGGING_DATA>", fixture.iconvName, "UTF-8");
    // begin is just past the opening tag and end is at the closing tag; only the bytes between
    // them may differ after the save.
    const size_t begin = original.find(open) + open.size();
    const size_t end = original.find(close);
    {
      Project project((kProjects / fixture.file).string(), *addon_);
      project.ExpectChanges();
      // Not every character is in every encoding.
      dynamic_cast<TResistraDatas*>(project.Boreholes()[0].data[1].object)->Logs = {OneReading(u"Log é ショ")};
      // Replacing the logs makes the project modified, and a successful save clears that state
      // again.
      EXPECT_TRUE(project.IsModified());
      project.Save((dir_ / "out.xml").string());
      EXPECT_FALSE(project.IsModified());
    }
    const std::string saved = ReadText(dir_ / "out.xml");
    ASSERT_GT(saved.size(), begin);
    // Everything before the changed element, declaration and byte-order mark included, must match
    // the original bytes.
    EXPECT_EQ(saved.substr(0, begin), original.substr(0, begin));
    // tail counts the bytes from the closing tag to the end of the original; the saved file must
    // end with those same bytes.
    const size_t tail = original.size() - end;
    EXPECT_EQ(saved.substr(saved.size() - tail), original.substr(end));
    // Only the rewritten span is converted back to UTF-8 for comparison, so the expectation below
    // can be written once for every encoding.
    const std::string content = Convert(saved.substr(begin, saved.size() - tail - begin), "UTF-8", fixture.iconvName);
    const std::string nl = fixture.lineEnd;
    // Latin-1 lacks the kana, code page 932 the é (EUC-JP has it in JIS X 0212).
    const std::string expectedName = std::string(fixture.iconvName) == "ISO-8859-1" ? "Log é &#x30B7;&#x30E7;"
                                     : std::string(fixture.iconvName) == "CP932"    ? "Log &#xE9; ショ"
                                                                                    : "Log é ショ";
    // The new content is indented with tabs, one more per nesting level, and uses the file's own
    // line ends; a character the encoding lacks is saved as a hexadecimal character reference.
    EXPECT_EQ(content, nl + "\t\t\t<log>" + nl + "\t\t\t\t<name>" + expectedName + "</name>" + nl + "\t\t\t\t<datas>" +
                           nl + "\t\t\t\t\t<data><depth>1.50</depth><resistivity>42.0</resistivity></data>" + nl +
                           "\t\t\t\t</datas>" + nl + "\t\t\t</log>" + nl + "\t\t");

    // Reading the saved file back decodes the references to the original name, leaves the
    // potential untouched, and saving it again gives the same bytes.
    Project again((dir_ / "out.xml").string(), *addon_);
    const auto* logs = dynamic_cast<const TResistraDatas*>(again.Boreholes()[0].data[1].object);
    ASSERT_EQ(logs->Logs.size(), 1u);
    EXPECT_EQ(logs->Logs[0].Name, u"Log é ショ");
    EXPECT_EQ(again.Boreholes()[0].data[0].readCount, 3) << "the potential stays as it was";
    again.Save((dir_ / "again.xml").string());
    EXPECT_EQ(ReadText(dir_ / "again.xml"), saved);
  }
}

// A declaration is read wherever it ends, a byte-order mark may not contradict it, new
// lines end as the file's do, and what a file declared Shift_JIS holds reads the same in
// any Shift_JIS reader. Checked byte for byte.
TEST_F(ProjectTest, TellsEncodingsAndLineEndsTruly) {
  // Builds a project whose single borehole has an empty resistivity element, in the given
  // declaration and line end.
  const auto file = [](const std::string& declaration, const std::string& nl) {
    return declaration + nl + "<project>" + nl + "  <boring name=\"B\">" + nl + "    <RS_LOGGING_DATA></RS_LOGGING_DATA>" +
           nl + "  </boring>" + nl + "</project>" + nl;
  };
  // The whole file expected after one reading is saved into that element, with the name given as
  // raw saved bytes.
  const auto saved = [](const std::string& declaration, const std::string& nl, const std::string& name) {
    return declaration + nl + "<project>" + nl + "  <boring name=\"B\">" + nl + "    <RS_LOGGING_DATA>" + nl +
           "      <log>" + nl + "        <name>" + name + "</name>" + nl + "        <datas>" + nl +
           "          <data><depth>1.50</depth><resistivity>42.0</resistivity></data>" + nl + "        </datas>" + nl +
           "      </log>" + nl + "    </RS_LOGGING_DATA>" + nl + "  </boring>" + nl + "</project>" + nl;
  };
  // 1100 spaces push the encoding attribute beyond the first 1024 bytes, yet the declared
  // Shift_JIS must still be found and used.
  const std::string padded = "<?xml version=\"1.0\"" + std::string(1100, ' ') + "encoding=\"Shift_JIS\"?>";
  const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>";
  const std::string cp932 = "<?xml version=\"1.0\" encoding=\"Windows-31J\"?>";
  const std::string plain = "<?xml version=\"1.0\"?>";
  const struct {
    const char* what;
    std::string declaration, nl;
    std::u16string name;
    std::string written;  // the name's bytes as saved
  } cases[] = {
      {"a declaration padded past 1024 bytes", padded, "\n", u"ショート", "\x83\x56\x83\x87\x81\x5B\x83\x67"},
      {"Shift_JIS and what only code page 932 has", sjis, "\r\n", u"①～ソ", "&#x2460;&#xFF5E;\x83\x5C"},
      {"Windows-31J", cp932, "\n", u"①～", "\x87\x40\x81\x60"},
      {"CR alone", plain, "\r", u"A", "A"},
      {"CR LF", plain, "\r\n", u"A", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir_ / "p.xml";
    WriteText(path, file(c.declaration, c.nl));
    {
      Project project(path.string(), *addon_);
      project.ExpectChanges();
      dynamic_cast<TResistraDatas*>(project.Boreholes()[0].data[1].object)->Logs = {OneReading(c.name)};
      project.Save(path.string());
    }
    // The whole file is compared, so the declaration, every line end and the encoded name are
    // checked at once.
    EXPECT_EQ(ReadText(path), saved(c.declaration, c.nl, c.written));
    Project again(path.string(), *addon_);
    // Reading back must give the exact UTF-16 name, including characters that were saved as
    // references.
    EXPECT_EQ(dynamic_cast<TResistraDatas*>(again.Boreholes()[0].data[1].object)->Logs.at(0).Name, c.name);
  }

  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } refused[] = {
      {"a UTF-16 LE mark under UTF-16BE",
       "\xFF\xFE" + Convert(file("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>", "\n"), "UTF-16LE", "UTF-8"),
       "1 行 31 列目: UTF-16LE のバイト順マークがありますが、宣言のエンコーディングは UTF-16BE です"},
      {"a UTF-8 mark under EUC-JP", "\xEF\xBB\xBF" + file("<?xml version='1.0'\n   encoding='EUC-JP'?>", "\n"),
       "2 行 14 列目: UTF-8 のバイト順マークがありますが、宣言のエンコーディングは EUC-JP です"},
  };
  // Each of these files has a byte-order mark that contradicts its declaration; the error must
  // name the path and the line and column of the declared encoding.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    WriteText(dir_ / "bad.xml", c.bytes);
    try {
      Project project((dir_ / "bad.xml").string(), *addon_);
      ADD_FAILURE() << "accepted";
    } catch (const ProjectError& error) {
      EXPECT_NE(std::string(error.what()).find((dir_ / "bad.xml").string() + " を読めません: " + c.message),
                std::string::npos)
          << error.what();
    }
  }
}

TEST_F(ProjectTest, AddsTheElementOfAKindABoreholeLackedAndSavesTwiceInARow) {
  const fs::path path = dir_ / "p.xml";
  // A copy is used, since this test saves over its file.
  fs::copy_file(kProjects / "utf8-declared.xml", path);
  {
    Project project(path.string(), *addon_);
    project.ExpectChanges();
    // No.2 is "<boring name="No.2"/>", No.3 stands on one line without a potential.
    for (size_t b : {1u, 2u}) {
      // Boreholes 1 and 2 get one potential entry at 1.00 m, with -10 and -20 as b is 1 and 2.
      auto* potential = dynamic_cast<TNaturalEvLogData*>(project.Boreholes()[b].data[0].object);
      TDepthIntObject entry;
      entry.Depth = TDepth(100000);
      entry.Value = static_cast<int32_t>(-10 * b);
      potential->Datas = {entry};
    }
    // The first save inserts elements and so shifts the positions of everything after them in the
    // file.
    project.Save(path.string());
    // The places moved: a second change right after must land where it belongs.
    dynamic_cast<TNaturalEvLogData*>(project.Boreholes()[0].data[0].object)->Datas.clear();
    project.Save(path.string());
  }
  const std::string saved = ReadText(path);
  EXPECT_NE(saved.find("\t<boring name=\"No.2\">\n\t\t<NATURAL_EV_DATA>\n\t\t\t<data><depth>1.00</depth><ev>-10</ev></data>\n"
                       "\t\t</NATURAL_EV_DATA>\n\t</boring>\n"),
            std::string::npos)
      << saved;
  // An emptied element keeps its start tag with its attribute and is written with no content.
  EXPECT_NE(saved.find("<NATURAL_EV_DATA unit=\"mV\"></NATURAL_EV_DATA>"), std::string::npos) << saved;
  Project again(path.string(), *addon_);
  // After reloading, the cleared potential reads no entries, each added one reads one, and No.3's
  // existing resistivity is still there.
  EXPECT_EQ(again.Boreholes()[0].data[0].readCount, 0);
  EXPECT_EQ(again.Boreholes()[1].data[0].readCount, 1);
  EXPECT_EQ(again.Boreholes()[2].data[0].readCount, 1);
  EXPECT_EQ(again.Boreholes()[2].data[1].readCount, 1);
}

TEST_F(ProjectTest, RefusesToSaveATextXmlCannotHoldAndLeavesTheFile) {
  WriteText(dir_ / "p.xml", kProject);
  Project project((dir_ / "p.xml").string(), *addon_);
  project.ExpectChanges();
  auto* logs = dynamic_cast<TResistraDatas*>(project.Boreholes()[0].data[1].object);
  // The length 3 is given so the NUL stays inside the string; built from the literal alone, the
  // text would end at the NUL.
  logs->Logs[0].Name = std::u16string(u"a\0b", 3);
  try {
    project.Save((dir_ / "p.xml").string());
    ADD_FAILURE() << "saved a NUL";
  } catch (const ProjectError& error) {
    // The refusal names the character and the borehole it was found in.
    EXPECT_NE(std::string(error.what()).find("U+0000"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("B-1"), std::string::npos) << error.what();
  }
  // The refused save leaves the file on disk exactly as it was.
  EXPECT_EQ(ReadText(dir_ / "p.xml"), kProject);
}

TEST_F(ProjectTest, KeepsEverythingOfAnUnchangedFileAndIsStable) {
  WriteText(dir_ / "p.xml", kProject);
  Project project((dir_ / "p.xml").string(), *addon_);
  ASSERT_EQ(project.Boreholes().size(), 2u);
  EXPECT_EQ(project.Boreholes()[0].name, u"B-1");
  // B-1's potential holds one reading, and the save below must give back kProject byte for byte.
  EXPECT_EQ(project.Boreholes()[0].data[0].readCount, 1);
  project.Save((dir_ / "once.xml").string());
  EXPECT_EQ(ReadText(dir_ / "once.xml"), kProject);
}

TEST_F(ProjectTest, ReportsAnElementAsNotFullyReadOnlyWhenTheAddonStoppedAtAnItem) {
  // Per the table, an empty element or one holding unrelated children counts as fully read, while
  // a potential entry without its value, or a second entry without a depth, counts as failed, as
  // does a log with an empty datas and no name.
  const struct {
    const char* content;
    bool failed;
  } cases[] = {
      {"<NATURAL_EV_DATA><note>x</note></NATURAL_EV_DATA>", false},
      {"<NATURAL_EV_DATA/>", false},
      {"<NATURAL_EV_DATA><data><depth>1</depth></data></NATURAL_EV_DATA>", true},
      {"<NATURAL_EV_DATA><data><depth>1</depth><ev>2</ev></data><data><ev>3</ev></data></NATURAL_EV_DATA>", true},
      {"<RS_LOGGING_DATA><log><datas/></log></RS_LOGGING_DATA>", true},
      {"<RS_LOGGING_DATA><log><name>a</name></log><other/></RS_LOGGING_DATA>", false},
      {"<RS_LOGGING_DATA><log><name>a</name><datas><data><depth>1</depth></data></datas></log></RS_LOGGING_DATA>",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    WriteText(dir_ / "p.xml", std::string("<project><boring name=\"B\">") + c.content + "</boring></project>");
    Project project((dir_ / "p.xml").string(), *addon_);
    bool failed = false;
    // The borehole counts as failed if any of its data elements does.
    for (const Project::Data& data : project.Boreholes()[0].data) failed = failed || data.readFailed;
    EXPECT_EQ(failed, c.failed);
  }
}

TEST_F(ProjectTest, HandlesDeepNestingInsideAndOutsideTheDataElements) {
  // 100000 nested elements sit both outside the borehole and inside the data element, so reading
  // and saving must cope with that depth.
  constexpr int kDepth = 100000;
  std::string deep;
  for (int i = 0; i < kDepth; ++i) deep += "<n>";
  for (int i = 0; i < kDepth; ++i) deep += "</n>";
  const std::string text = "<project><x>" + deep + "</x><boring name=\"B\"><NATURAL_EV_DATA>" + deep +
                           "<data><depth>1</depth><ev>2</ev></data></NATURAL_EV_DATA></boring></project>";
  WriteText(dir_ / "p.xml", text);
  Project project((dir_ / "p.xml").string(), *addon_);
  EXPECT_EQ(project.Boreholes()[0].data[0].readCount, 1);
  project.ExpectChanges();
  dynamic_cast<TNaturalEvLogData*>(project.Boreholes()[0].data[0].object)->Datas[0].Value = 3;
  project.Save((dir_ / "out.xml").string());
  const std::string saved = ReadText(dir_ / "out.xml");
  // The changed element is written anew from the add-on's data, so its deep content goes and the
  // file shrinks.
  EXPECT_LT(saved.size(), text.size()) << "the deep content of the changed element is gone, the rest kept";
  // rfind with position 0 is a prefix test: the untouched deep part before the borehole must open
  // the saved file unchanged.
  EXPECT_EQ(saved.rfind("<project><x>" + deep + "</x>", 0), 0u);
}

TEST_F(ProjectTest, RefusesHostileAndMalformedFilesWithThePosition) {
  std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE project [\n <!ENTITY lol \"lol\">\n";
  for (int i = 1; i < 10; ++i) {
    laughs += " <!ENTITY lol" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
    laughs += "\">\n";
  }
  laughs += "]>\n<project><boring name=\"&lol9;\"/></project>\n";
  const struct {
    const char* name;
    std::string bytes;
    const char* where;
  } cases[] = {
      {"mismatched end tag", "<project>\n  <boring name=\"B\">\n  </borin>\n</project>\n", "3 行"},
      {"duplicate attribute", "<project>\n<boring name=\"a\" name=\"b\"/></project>", "2 行"},
      {"second root", "<project/>\n<project/>", "2 行"},
      {"text outside the root", "<project/>\nx", "2 行"},
      {"bare ampersand", "<project><boring name=\"a&b\"/></project>", "1 行"},
      {"undefined entity", "<project>\n\n<boring name=\"&nbsp;\"/></project>", "3 行"},
      {"control character", "<project><boring name=\"\x01\"/></project>", "1 行"},
      {"invalid UTF-8", "<project>\n<boring name=\"\xC3\x28\"/></project>", "2 行"},
      {"billion laughs", laughs, "14 行"},
      {"external entity", "<!DOCTYPE project [<!ENTITY x SYSTEM \"/etc/passwd\">]>\n<project><boring name=\"&x;\"/></project>",
       "2 行"},
      {"invalid Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<project>\n<boring name=\"\x81\x20\"/></project>",
       "3 行"},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><project/>", "KOI8-R"},
      {"not a project", "<something/>", "project"},
  };
  // Every case must be refused with the file's path and the position or name in the message, and
  // the file must stay as written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(dir_ / "bad.xml", c.bytes);
    try {
      Project project((dir_ / "bad.xml").string(), *addon_);
      ADD_FAILURE() << "accepted";
    } catch (const ProjectError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find((dir_ / "bad.xml").string()), std::string::npos) << message;
      EXPECT_NE(message.find(c.where), std::string::npos) << message;
      // The external entity must never be resolved, so no text from /etc/passwd may appear in the
      // message.
      EXPECT_EQ(message.find("root:"), std::string::npos) << "nothing of /etc/passwd leaks";
    }
    EXPECT_EQ(ReadText(dir_ / "bad.xml"), c.bytes);
  }
  // A file that does not exist is also a ProjectError.
  EXPECT_THROW(Project((dir_ / "missing.xml").string(), *addon_), ProjectError);
}

TEST_F(ProjectTest, KeepsAnElementTheAddonCouldNotReadUnlessItsDataChanged) {
  // The second entry has no depth: the add-on stops there and keeps only the first.
  const std::string broken = R"(<project><boring name="B"><NATURAL_EV_DATA>
      <data><depth>1.00</depth><ev>5</ev></data><data><ev>6</ev></data><data><depth>3.00</depth><ev>7</ev></data>
    </NATURAL_EV_DATA></boring></project>)";
  WriteText(dir_ / "p.xml", broken);
  {
    Project project((dir_ / "p.xml").string(), *addon_);
    // The add-on stops at the second entry, which has no depth, so the element is marked as not
    // fully read.
    EXPECT_TRUE(project.Boreholes()[0].data[0].readFailed);
    // Saved without changes, the element is kept as it is in the file, so all three entries
    // survive.
    project.Save((dir_ / "unchanged.xml").string());
  }
  const std::string unchanged = ReadText(dir_ / "unchanged.xml");
  EXPECT_NE(unchanged.find("<ev>6</ev>"), std::string::npos);
  EXPECT_NE(unchanged.find("<ev>7</ev>"), std::string::npos);

  Project project((dir_ / "p.xml").string(), *addon_);
  project.ExpectChanges();
  auto* log = dynamic_cast<TNaturalEvLogData*>(project.Boreholes()[0].data[0].object);
  ASSERT_NE(log, nullptr);
  // Once the data is changed, the element is written from the add-on's data, which holds only the
  // first entry.
  log->Datas[0].Value = 9;  // the user changed the data: what they see is what is saved
  project.Save((dir_ / "changed.xml").string());
  const std::string changed = ReadText(dir_ / "changed.xml");
  EXPECT_NE(changed.find("<ev>9</ev>"), std::string::npos);
  // The third entry, never read, is not saved.
  EXPECT_EQ(changed.find("<ev>7</ev>"), std::string::npos);
}

TEST_F(ProjectTest, AFailedSaveLeavesTheOldFileAndNoLeftovers) {
  WriteText(dir_ / "p.xml", kProject);
  Project project((dir_ / "p.xml").string(), *addon_);
  // The target is a folder: the rename fails after the new text was written beside it.
  fs::create_directories(dir_ / "folder.xml" / "inside");
  // Saving to a folder's path and to a path whose folder is missing both raise ProjectError.
  EXPECT_THROW(project.Save((dir_ / "folder.xml").string()), ProjectError);
  EXPECT_THROW(project.Save((dir_ / "no-such-folder" / "p.xml").string()), ProjectError);
  EXPECT_EQ(ReadText(dir_ / "p.xml"), kProject);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  // Only p.xml and folder.xml remain, so no temporary file was left behind by either failure.
  EXPECT_EQ(entries, 2) << "only p.xml and folder.xml";
}


TEST_F(ProjectTest, RunningOutOfMemoryIsAMessageNamingTheFileAndWritesNothing) {
  WriteText(dir_ / "p.xml", kProject);
  // The allocation fails at the first step reported, inside reading or saving.
  const Project::Progress exhausted = [](size_t, size_t) { throw std::bad_alloc(); };
  const std::string path = (dir_ / "p.xml").string();
  // Reading and saving are both tried, each against the same file.
  for (const bool saving : {false, true}) {
    SCOPED_TRACE(saving ? "saving" : "reading");
    try {
      if (saving) {
        Project project(path, *addon_);
        project.ExpectChanges();  // every element written anew
        project.Save(path, exhausted);
      } else {
        Project project(path, *addon_, exhausted);
      }
      ADD_FAILURE() << "no error";
    } catch (const ProjectError& error) {
      // The message names the path and whether it was being saved or read, then reports the lack
      // of memory.
      EXPECT_NE(std::string(error.what()).find(path + " を" + (saving ? "保存" : "読み込む")), std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find("メモリが足りません"), std::string::npos) << error.what();
    }
    // Neither failure touched the file.
    EXPECT_EQ(ReadText(dir_ / "p.xml"), kProject);
  }
}

}  // namespace
