// Boring exchange data as delivered: folders at any depth and zip files, with what is
// unsafe in a zip file refused by name.
#include "host/geology/BedDelivery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/geology/BedReader.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A 2.10 file (UTF-8) of one layer for the borehole called name.
std::string Bed(const std::string& name) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<ボーリング情報 DTD_version="2.10"><標題情報><調査基本情報><ボーリング名>)" +
         name + R"(</ボーリング名></調査基本情報></標題情報>
<コア情報><土質岩種区分><土質岩種区分_下端深度>5</土質岩種区分_下端深度><土質岩種区分_土質岩種区分1>砂</土質岩種区分_土質岩種区分1></土質岩種区分></コア情報></ボーリング情報>)";
}

struct Entry {
  std::string name;  // the bytes the archive holds
  std::string bytes;
  mode_t mode = 0;   // a Unix mode to record, when not 0
};

// A zip file at path holding the entries, names stored as given.
void WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const Entry& entry : entries) {
    zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
    ASSERT_GE(index, 0) << entry.name;
    if (entry.mode != 0) {
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(entry.mode) << 16);
    }
  }
  ASSERT_EQ(zip_close(archive), 0);
}

std::vector<std::string> Names(const std::vector<BedSource>& sources, const std::string& base) {
  std::vector<std::string> names;
  for (const BedSource& source : sources) names.push_back(source.name.substr(base.size()));
  return names;
}

// The management file gives the order and the names of files without their own.
const char* const kManagement = R"(<?xml version="1.0" encoding="UTF-8"?>
<地質情報><基礎情報><適用要領基準>土木201610-01</適用要領基準></基礎情報>
<ボーリング情報><ボーリング名>B-2</ボーリング名><ボーリング連番>1</ボーリング連番><ファイル名>bed0002.XML</ファイル名></ボーリング情報>
<ボーリング情報><ボーリング名>B-1</ボーリング名><ボーリング連番>2</ボーリング連番><ファイル名>BED0001.XML</ファイル名></ボーリング情報>
</地質情報>)";

TEST(BedDelivery, AFolderIsSearchedToAnyDepthInTheOrderOfItsManagementFile) {
  TempFolder folder;
  fs::create_directories(folder.Path() / "BORING" / "DATA");
  folder.Write("BORING/BORING.XML", kManagement);
  folder.Write("BORING/DATA/BED0002.xml", Bed(""));
  folder.Write("BORING/DATA/BED0001.XML", Bed("No.1"));
  folder.Write("BORING/DATA/readme.txt", "not looked at");
  ASSERT_EQ(mkfifo(folder.PathOf("BORING/DATA/BED0000.XML").c_str(), 0600), 0);
  std::vector<std::string> problems;
  const std::vector<BedSource> sources = ListBedDelivery(folder.Path().string(), problems);
  EXPECT_EQ(Names(sources, folder.Path().string()),
            (std::vector<std::string>{"/BORING/DATA/BED0002.xml", "/BORING/DATA/BED0001.XML", "/BORING/DATA/BED0000.XML"}));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(ReadBedSource(sources.at(0)).boreholeName, "B-2");  // none of its own
  EXPECT_EQ(ReadBedSource(sources.at(1)).boreholeName, "No.1");  // its own first
  // The FIFO is given, and reading it names it at once instead of waiting for a writer.
  try {
    ReadBedSource(sources.at(2));
    ADD_FAILURE() << "a FIFO was read";
  } catch (const BedError& error) {
    EXPECT_NE(std::string(error.what()).find("BED0000.XML"), std::string::npos) << error.what();
  }
  // Without it, by name.
  fs::remove(folder.Path() / "BORING" / "BORING.XML");
  EXPECT_EQ(Names(ListBedDelivery(folder.Path().string(), problems), folder.Path().string()),
            (std::vector<std::string>{"/BORING/DATA/BED0000.XML", "/BORING/DATA/BED0001.XML", "/BORING/DATA/BED0002.xml"}));
}

TEST(BedDelivery, AZipFileIsAFolderWhoseUnsafeEntriesAreRefusedByName) {
  TempFolder folder;
  const std::string zip = folder.PathOf("download.zip");
  // ボーリング/BED0002.XML in code page 932, as Japanese Windows writes names.
  const std::string cp932 = "\x83\x7B\x81\x5B\x83\x8A\x83\x93\x83\x4F/BED0002.XML";
  WriteZip(zip, {{"BORING/DATA/BED0001.XML", Bed("No.1"), 0600},  // permissions alone, as some writers give them
                 {"BORING/BORING.XML", kManagement},
                 {cp932, Bed("No.2")},
                 {"BORING/", ""},
                 {"readme.txt", "not looked at"},
                 {"../escaped.XML", Bed("No.8")},
                 {"/etc/absolute.XML", Bed("No.8")},
                 {"BORING/link.XML", "/etc/passwd", S_IFLNK | 0777},
                 {"BORING/fifo.XML", "", S_IFIFO | 0644}});
  std::vector<std::string> problems;
  const std::vector<BedSource> sources = ListBedDelivery(zip, problems);
  // The management file names BED0002.XML first, wherever it lies.
  EXPECT_EQ(Names(sources, zip), (std::vector<std::string>{"/ボーリング/BED0002.XML", "/BORING/DATA/BED0001.XML"}));
  ASSERT_EQ(problems.size(), 4u);
  for (const char* refused : {"../escaped.XML はフォルダの外を指す", "/etc/absolute.XML はフォルダの外を指す",
                              "BORING/link.XML はシンボリックリンク", "BORING/fifo.XML は通常のファイルではない"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [&](const std::string& problem) {
                              return problem.find(zip) != std::string::npos && problem.find(refused) != std::string::npos;
                            }),
              1);
  }
  EXPECT_EQ(ReadBedSource(sources.at(0)).boreholeName, "No.2");
  // The name reads the entry again, as the pairing file keeps it.
  EXPECT_EQ(ReadBedPath(zip + "/ボーリング/BED0002.XML").boreholeName, "No.2");
  EXPECT_THROW(ReadBedPath(zip + "/BORING/missing.XML"), BedError);
}

TEST(BedDelivery, AFileNamedZipThatIsNoneIsOneProblem) {
  TempFolder folder;
  std::vector<std::string> problems;
  EXPECT_TRUE(ListBedDelivery(folder.Write("fake.zip", "PK but not really"), problems).empty());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("fake.zip を zip ファイルとして読めません"), std::string::npos) << problems[0];
}

}  // namespace
