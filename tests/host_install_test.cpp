// borehole-host installed by `cmake --install` into a fresh prefix: the layout, and the
// program finding its add-ons relative to itself or saying where it looked.
#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/FileText.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// A status of -1 means the shell failed or the program did not exit normally; out and err then
// stay empty.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class HostInstallTest : public ::testing::Test {
 protected:
  // The install runs once for the whole suite into a fresh prefix, with its output kept in
  // install.log. Its success is recorded rather than asserted so each test can report it.
  static void SetUpTestSuite() {
    prefix_ = new TempFolder();
    const std::string command = "'" CMAKE_COMMAND "' --install '" BUILD_DIR "' --prefix '" + prefix_->Path().string() +
                                "' >'" + prefix_->PathOf("install.log") + "' 2>&1";
    installed_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  // If the install failed, every test stops here and shows the install log.
  void SetUp() override { ASSERT_TRUE(installed_) << ReadText(prefix_->PathOf("install.log")); }

  static fs::path Prefix() { return prefix_->Path(); }
  static fs::path Addons() { return Prefix() / "lib/borehole-host/addons"; }

  // runAs: a command that runs the program as another user, or nothing.
  Result Host(const std::vector<std::string>& args, const std::string& runAs = "") {
    // runAs is prefixed as it stands, so a non-empty value must end with a space.
    std::string command = runAs + "'" + (Prefix() / "bin/borehole-host").string() + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    // stdin comes from /dev/null so the program cannot wait on input.
    command += " >'" + work_.PathOf("out.txt") + "' 2>'" + work_.PathOf("err.txt") + "' </dev/null";
    Result result;
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) return result;
    result.status = WEXITSTATUS(status);
    result.out = ReadText(work_.PathOf("out.txt"));
    result.err = ReadText(work_.PathOf("err.txt"));
    return result;
  }

  // The installed example drawn as the installed program finds it.
  Result RenderExample(std::vector<std::string> more = {}, const std::string& runAs = "") {
    // The example is rendered from the installed documentation folder, with pictures and settings
    // kept in the test's own folder.
    std::vector<std::string> args = {"render", (Prefix() / "share/doc/borehole-host/examples/project.xml").string(),
                                     "--out", work_.PathOf("pictures"), "--settings", work_.PathOf("none.json")};
    args.insert(args.end(), more.begin(), more.end());
    return Host(args, runAs);
  }

  TempFolder work_;
  static TempFolder* prefix_;
  static bool installed_;
};

TempFolder* HostInstallTest::prefix_ = nullptr;
bool HostInstallTest::installed_ = false;

TEST_F(HostInstallTest, InstallsTheProgramItsAddonsAndTheExampleAndNothingOfTheBuild) {
  for (const char* file : {"bin/borehole-host", "lib/borehole-host/addons/ResistraData.so",
                           "lib/borehole-host/addons/Resistra.so", "lib/borehole-host/platform/libresistra-rtl.so",
                           "lib/borehole-host/platform/libresistra-vcl.so", "share/doc/borehole-host/examples/project.xml",
                           "share/doc/borehole-host/examples/No.5.las", "share/applications/borehole-host.desktop",
                           "share/mime/packages/borehole-host.xml", "share/man/man1/borehole-host-render.1.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(Prefix() / file)) << file;
  }
  // The icon as SVG, and as PNG of each size desktops look for, that size.
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/icons/hicolor/scalable/apps/borehole-host.svg"));
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    // A PNG that cannot be loaded gives an empty QImage, whose size fails the check.
    const QImage icon(QString::fromStdString((Prefix() / "share/icons/hicolor" / name / "apps/borehole-host.png").string()));
    EXPECT_EQ(icon.size(), QSize(size, size)) << name;
  }
  // No static library, header, test, benchmark, fuzz target or test add-on.
  const std::regex build("\\.(a|h|o|cmake)$|_(test|bench|fuzz)$|Addon\\.so$|Viewer\\.so$");
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Prefix())) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(std::regex_search(name, build)) << entry.path();
  }
  // bin must hold the program alone.
  EXPECT_EQ(std::distance(fs::directory_iterator(Prefix() / "bin"), fs::directory_iterator()), 1);
}

TEST_F(HostInstallTest, TheInstalledProgramFindsItsAddonsBesideItsPrefix) {
  const Result result = RenderExample();
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::is_regular_file(work_.Path() / "pictures/No.1.png")) << result.out;
  EXPECT_EQ(result.err, "");
}

TEST_F(HostInstallTest, AMissingOrUnreadableAddonFolderIsNamedWithTheOptionThatChangesIt) {
  const fs::path moved = Prefix() / "lib/borehole-host/moved";
  fs::rename(Addons(), moved);
  const Result missing = RenderExample();
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "borehole-host: アドオンのフォルダ " + Addons().string() +
                             " がありません。ResistraData.so と Resistra.so のあるフォルダを --addons で指定してください\n");
  // No pictures folder may be created when the add-ons cannot be found.
  EXPECT_FALSE(fs::exists(work_.Path() / "pictures"));

  // --addons still says where they are.
  const Result elsewhere = RenderExample({"--addons", moved.string()});
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;

  // A plain file now stands where the folder should be.
  WriteText(Addons(), "not a folder");
  const Result file = RenderExample();
  EXPECT_EQ(file.status, 1);
  EXPECT_NE(file.err.find("アドオンのフォルダ " + Addons().string() + " はフォルダではありません"), std::string::npos)
      << file.err;
  fs::remove(Addons());

  fs::rename(moved, Addons());
  // Only Resistra.so is moved out of the restored folder, to the path the folder had used.
  fs::rename(Addons() / "Resistra.so", moved);
  const Result one = RenderExample();
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.err.find("アドオンのフォルダ " + Addons().string() + " に Resistra.so がありません"), std::string::npos)
      << one.err;
  EXPECT_NE(one.err.find("--addons"), std::string::npos);
  fs::rename(moved, Addons() / "Resistra.so");

  // The superuser reads any folder, so the program then runs as nobody.
  const std::string asUser = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  // The prefix is opened to others so the other user can reach the add-on folder, which is then
  // locked.
  fs::permissions(Prefix(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(Addons(), fs::perms::none);
  const Result unreadable = RenderExample({}, asUser);
  // Permissions are restored before any check, so the final render and the cleanup can still use
  // the folder.
  fs::permissions(Addons(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_EQ(unreadable.err, "borehole-host: アドオンのフォルダ " + Addons().string() +
                                " を読めません (アクセスが許可されていません)。ResistraData.so と Resistra.so "
                                "のあるフォルダを --addons で指定してください\n");
  EXPECT_EQ(RenderExample().status, 0) << "the folder is back";
}

}  // namespace
