// The host refuses an add-on that fails the handshake or lacks an export, and says why.
#include <gtest/gtest.h>

#include "host/DataAddon.h"

namespace {

void ExpectRefused(const std::string& file, const std::string& words) {
  const std::string path = std::string(ADDON_DIR) + "/" + file;
  try {
    DataAddon addon(path);
    ADD_FAILURE() << file << " was accepted";
  } catch (const AddonError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(words), std::string::npos) << message;
  }
}

TEST(AddonLoader, RefusesBrokenAddonsNamingFileAndReason) {
  ExpectRefused("WrongAnswerAddon.so", "認証に失敗しました");
  ExpectRefused("MissingBuildAddon.so", "関数 build がありません");
  ExpectRefused("NoSuchAddon.so", "を読み込めません");
}

TEST(AddonLoader, AcceptsTheDataAddonAndReadsItsKinds) {
  DataAddon addon(std::string(ADDON_DIR) + "/ResistraData.so");
  EXPECT_EQ(addon.Name(), u"RS_DATA_DLL");
  EXPECT_EQ(addon.Version(), 0x1000100u);
  ASSERT_EQ(addon.Kinds().size(), 2u);
  EXPECT_EQ(addon.Kinds()[1].code, 0x1000101u);
  EXPECT_EQ(addon.Kinds()[1].name, u"RS_LOGGING_DATA");
}

}  // namespace
