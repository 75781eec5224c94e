// The host's project files: read through the real data add-on, saved atomically, and
// never cut down to what the add-on could read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/DataAddon.h"
#include "host/Project.h"
#include "logdata/Naturalevlogdata.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class ProjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { addon_ = new DataAddon(std::string(ADDON_DIR) + "/ResistraData.so"); }
  static void TearDownTestSuite() { delete addon_; }
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("host_project_test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  static DataAddon* addon_;
};
DataAddon* ProjectTest::addon_ = nullptr;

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

TEST_F(ProjectTest, SavesWhatItReadKeepingForeignContentAndIsStable) {
  WriteText(dir_ / "p.xml", kProject);
  std::string first;
  {
    Project project((dir_ / "p.xml").string(), *addon_);
    ASSERT_EQ(project.Boreholes().size(), 2u);
    EXPECT_EQ(project.Boreholes()[0].name, u"B-1");
    EXPECT_EQ(project.Boreholes()[0].data[0].readCount, 1);
    project.Save((dir_ / "once.xml").string());
    first = ReadText(dir_ / "once.xml");
  }
  EXPECT_NE(first.find("<!-- kept -->"), std::string::npos);
  EXPECT_NE(first.find("<owner>調査会社</owner>"), std::string::npos);
  EXPECT_NE(first.find("<note lang=\"ja\">メモ</note>"), std::string::npos);
  EXPECT_NE(first.find("<resistivity>120.5</resistivity>"), std::string::npos);
  EXPECT_EQ(first.find("RS_LOGGING_DATA", first.find("B-2")), std::string::npos) << "no empty elements added";

  Project again((dir_ / "once.xml").string(), *addon_);
  again.Save((dir_ / "twice.xml").string());
  EXPECT_EQ(ReadText(dir_ / "twice.xml"), first);
}

TEST_F(ProjectTest, KeepsAnElementTheAddonCouldNotReadUnlessItsDataChanged) {
  // The second entry has no depth: the add-on stops there and keeps only the first.
  const std::string broken = R"(<project><boring name="B"><NATURAL_EV_DATA>
      <data><depth>1.00</depth><ev>5</ev></data><data><ev>6</ev></data><data><depth>3.00</depth><ev>7</ev></data>
    </NATURAL_EV_DATA></boring></project>)";
  WriteText(dir_ / "p.xml", broken);
  {
    Project project((dir_ / "p.xml").string(), *addon_);
    EXPECT_TRUE(project.Boreholes()[0].data[0].readFailed);
    project.Save((dir_ / "unchanged.xml").string());
  }
  const std::string unchanged = ReadText(dir_ / "unchanged.xml");
  EXPECT_NE(unchanged.find("<ev>6</ev>"), std::string::npos);
  EXPECT_NE(unchanged.find("<ev>7</ev>"), std::string::npos);

  Project project((dir_ / "p.xml").string(), *addon_);
  auto* log = dynamic_cast<TNaturalEvLogData*>(project.Boreholes()[0].data[0].object);
  ASSERT_NE(log, nullptr);
  log->Datas[0].Value = 9;  // the user changed the data: what they see is what is saved
  project.Save((dir_ / "changed.xml").string());
  const std::string changed = ReadText(dir_ / "changed.xml");
  EXPECT_NE(changed.find("<ev>9</ev>"), std::string::npos);
  EXPECT_EQ(changed.find("<ev>7</ev>"), std::string::npos);
}

TEST_F(ProjectTest, RefusesMalformedFilesWithLineAndColumn) {
  WriteText(dir_ / "bad.xml", "<project>\n  <boring name=\"B\">\n  </borin>\n</project>\n");
  try {
    Project project((dir_ / "bad.xml").string(), *addon_);
    FAIL() << "a malformed file was accepted";
  } catch (const ProjectError& error) {
    EXPECT_NE(std::string(error.what()).find("3 行"), std::string::npos) << error.what();
  }
  EXPECT_THROW(Project((dir_ / "missing.xml").string(), *addon_), ProjectError);
  WriteText(dir_ / "other.xml", "<something/>");
  EXPECT_THROW(Project((dir_ / "other.xml").string(), *addon_), ProjectError);
}

TEST_F(ProjectTest, AFailedSaveLeavesTheOldFileAndNoLeftovers) {
  WriteText(dir_ / "p.xml", kProject);
  Project project((dir_ / "p.xml").string(), *addon_);
  // The target is a folder: the rename fails after the new text was written beside it.
  fs::create_directories(dir_ / "folder.xml" / "inside");
  EXPECT_THROW(project.Save((dir_ / "folder.xml").string()), ProjectError);
  EXPECT_THROW(project.Save((dir_ / "no-such-folder" / "p.xml").string()), ProjectError);
  EXPECT_EQ(ReadText(dir_ / "p.xml"), kProject);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2) << "only p.xml and folder.xml";
}

}  // namespace
