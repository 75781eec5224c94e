// The host refuses an add-on that fails the handshake or lacks an export, and says why.
#include <gtest/gtest.h>

#include "host/addons/DataAddon.h"
#include "host/addons/ViewerAddon.h"

namespace {

// Passes only when construction throws AddonError and its message holds both the full path and the
// expected reason. An add-on that loads records a failure, and an exception of any other type
// escapes and fails the test.
template <class Addon>
void ExpectRefused(const std::string& file, const std::string& words) {
  SCOPED_TRACE(file);
  const std::string path = std::string(ADDON_DIR) + "/" + file;
  try {
    Addon addon(path);
    ADD_FAILURE() << file << " was accepted";
  } catch (const AddonError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(words), std::string::npos) << message;
  }
}

TEST(AddonLoader, RefusesBrokenAddonsNamingFileAndReason) {
  // Each reason is matched as a substring of the message, so the rest of its wording may change
  // without breaking these checks.
  ExpectRefused<DataAddon>("WrongAnswerAddon.so", "認証に失敗しました");
  ExpectRefused<DataAddon>("MissingBuildAddon.so", "関数 build がありません");
  ExpectRefused<DataAddon>("NoSuchAddon.so", "を読み込めません");
  // An export the host never calls is still one the add-on must have.
  ExpectRefused<ViewerAddon>("LegendlessViewer.so", "関数 legend がありません");
}

TEST(AddonLoader, AcceptsTheDataAddonAndReadsItsKinds) {
  DataAddon addon(std::string(ADDON_DIR) + "/ResistraData.so");
  EXPECT_EQ(addon.Name(), u"RS_DATA_DLL");
  EXPECT_EQ(addon.Version(), 0x1000100u);
  ASSERT_EQ(addon.Kinds().size(), 2u);
  EXPECT_EQ(addon.Kinds()[1].code, 0x1000101u);
  EXPECT_EQ(addon.Kinds()[1].name, u"RS_LOGGING_DATA");
}

TEST(AddonLoader, AcceptsTheViewerWithEveryExportBound) {
  ViewerAddon viewer(std::string(ADDON_DIR) + "/Resistra.so");
  EXPECT_EQ(viewer.Name(), u"RS_VIEWER_DLL");
  EXPECT_EQ(viewer.Version(), 0x2000200u);
  // legend, called with two nulls, must answer 1, and the column count must be 2, so both exports
  // reach code in the add-on.
  EXPECT_EQ(viewer.legend(nullptr, nullptr), 1);
  EXPECT_EQ(viewer.get_column_count(), 2);
}

}  // namespace
