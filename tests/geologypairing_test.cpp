// The pairing of boreholes with BED files beside the project: where it is kept, written
// only when asked, read back, and what a bad one does.
#include "host/geology/GeologyPairing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/files/UserFile.h"
#include "tests/FileText.h"
#include "tests/TempFolder.h"

namespace {

TEST(GeologyPairing, IsKeptBesideTheProjectAndNamedAfterIt) {
  // Only the last extension of the file name is replaced, so site.v2.xml keeps v2 and gives
  // site.v2.geology.json. A dot in a folder name (data.d) or a name with only a leading dot
  // (.site) leaves nothing to drop, so the suffix goes after the whole name.
  EXPECT_EQ(GeologyPairingPath("/data/site.xml"), "/data/site.geology.json");
  EXPECT_EQ(GeologyPairingPath("/data/site.v2.xml"), "/data/site.v2.geology.json");
  EXPECT_EQ(GeologyPairingPath("/data.d/site"), "/data.d/site.geology.json");
  EXPECT_EQ(GeologyPairingPath("/data/.site"), "/data/.site.geology.json");
  EXPECT_EQ(GeologyPairingPath("site.xml"), "site.geology.json");
}

class PairingFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bed subfolder must exist before folder_.Write puts a file in it, so stored paths both
    // with and without a folder part are covered.
    std::filesystem::create_directories(folder_.Path() / "bed");
    project_ = folder_.Write("site.xml", "<project/>");
    bed1_ = folder_.Write("bed/BED0001.XML", "x");
    // A name with non-ASCII text and a space, directly beside the project rather than in bed.
    bed2_ = folder_.Write("現場 2.XML", "x");
    bed3_ = folder_.Write("bed/\xE9t\xE9.XML", "x");  // Latin-1, as copied from another machine
  }
  std::string Pairing() const { return GeologyPairingPath(project_); }

  TempFolder folder_;
  std::string project_, bed1_, bed2_, bed3_;
};

TEST_F(PairingFolder, IsWrittenOnlyWhenAskedWithRelativePathsAndReadBack) {
  // Preset to a non-empty value so the next checks show that reading without a pairing file clears
  // the warning instead of leaving it as it was.
  std::string warning = "stale";
  EXPECT_TRUE(ReadGeologyPairing(project_, warning).empty());
  EXPECT_EQ(warning, "");
  EXPECT_FALSE(std::filesystem::exists(Pairing())) << "reading wrote the file";

  const GeologyPairing pairing = {{"No.1", bed1_}, {"ボーリング2", bed2_}, {"No.3", bed3_}};
  WriteGeologyPairing(project_, pairing);
  const std::string json = ReadText(Pairing());
  EXPECT_NE(json.find("\"bed/BED0001.XML\""), std::string::npos) << json;
  // Every stored path is relative to the project's folder: the temporary folder's own path appears
  // nowhere in the JSON.
  EXPECT_EQ(json.find(folder_.Path().string()), std::string::npos) << "a whole path was kept: " << json;

  // Moved with its folder, the project keeps its pairing.
  const std::filesystem::path moved = folder_.Path().string() + "-moved";
  // The whole folder moves, so the stored relative paths must resolve against the new place; it is
  // moved back right after the read so the fixture's folder exists again whatever the checks find.
  std::filesystem::rename(folder_.Path(), moved);
  const GeologyPairing read = ReadGeologyPairing((moved / "site.xml").string(), warning);
  std::filesystem::rename(moved, folder_.Path());
  EXPECT_EQ(warning, "");
  // Expected paths are the stored relative ones joined to the moved folder, with the Latin-1 bytes
  // kept as they are.
  EXPECT_EQ(read, (GeologyPairing{{"No.1", (moved / "bed/BED0001.XML").string()},
                                  {"ボーリング2", (moved / "現場 2.XML").string()},
                                  {"No.3", (moved / "bed/\xE9t\xE9.XML").string()}}));
}

TEST_F(PairingFolder, ABadOneWarnsOnceAndPairsNothing) {
  const struct {
    const char* label;
    const char* json;
    const char* mentions;
  } cases[] = {
      {"not JSON", "{\"boreholes\": {", "JSON"},
      {"not an object of boreholes", "[\"bed/BED0001.XML\"]", "boreholes"},
      {"a path that is no text", "{\"boreholes\": {\"No.1\": 7}}", "No.1"},
      {"a missing BED file among good ones",
       "{\"boreholes\": {\"No.1\": \"bed/BED0001.XML\", \"No.2\": \"bed/BED0002.XML\"}}", "BED0002.XML"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case overwrites the same pairing file, so no case depends on the one before it.
    folder_.Write("site.geology.json", c.json);
    std::string warning;
    EXPECT_TRUE(ReadGeologyPairing(project_, warning).empty());
    EXPECT_NE(warning.find("site.geology.json"), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.mentions), std::string::npos) << warning;
    // Reading a bad pairing file leaves its bytes exactly as they were written.
    EXPECT_EQ(ReadText(Pairing()), c.json) << "a bad pairing file was rewritten";
  }

  // Unreadable: a folder where the file should be.
  std::filesystem::remove(Pairing());
  std::filesystem::create_directory(Pairing());
  std::string warning;
  EXPECT_TRUE(ReadGeologyPairing(project_, warning).empty());
  EXPECT_NE(warning.find("site.geology.json"), std::string::npos) << warning;
  // With a folder standing at the pairing path, writing throws FileError.
  EXPECT_THROW(WriteGeologyPairing(project_, {{"No.1", bed1_}}), FileError);
}

}  // namespace
