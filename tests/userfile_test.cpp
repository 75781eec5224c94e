// The one way the host reads and writes the user's files: whole or not at all, through
// links, never over a protected or special file, never blocking.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "host/files/FileStamp.h"
#include "host/files/UserFile.h"
#include "tests/FileText.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// What a call did, told by a child process's exit status.
enum Outcome { kDone = 0, kRefused = 1, kOtherMessage = 2, kOtherException = 3 };

// Runs call in a child that the alarm ends after 5 s, so that a call that blocks fails
// the test instead of hanging it. A FileError whose message holds expected is kRefused.
// Answers the outcome, or -signal when a signal ended the child.
int RunGuarded(const std::function<void()>& call, const std::string& expected = "", int timeLimit = 5) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(static_cast<unsigned>(timeLimit));
    int outcome = kDone;
    try {
      call();
    } catch (const FileError& error) {
      outcome = std::string(error.what()).find(expected) != std::string::npos ? kRefused : kOtherMessage;
      if (outcome == kOtherMessage) fprintf(stderr, "message: %s\n", error.what());
    } catch (...) {
      outcome = kOtherException;
    }
    _exit(outcome);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// The one state besides old and new that a kill may leave: killed between linking the
// finished temporary into the folder and renaming it over the file (two system calls
// apart), the file is old and the temporary beside it holds the whole new content.
TEST(UserFileTest, AKilledSaveLeavesTheOldOrTheNewContentAndNothingElse) {
  TempFolder folder;
  const fs::path path = folder.Path() / "project.xml";
  const std::string before(1 << 20, 'a');
  std::string after(2 << 20, 'b');
  after.back() = '\n';
  // How long a whole save takes here, so that the kills fall all over it.
  WriteText(path, before);
  const auto start = std::chrono::steady_clock::now();
  WriteUserFile(path.string(), after);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delay(0, whole.count() * 3 / 2);
  int oldSeen = 0, newSeen = 0, betweenLinkAndRename = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    WriteText(path, before);
    const pid_t child = fork();
    if (child == 0) {
      try {
        WriteUserFile(path.string(), after);
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    usleep(static_cast<useconds_t>(delay(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string now = ReadText(path);
    ASSERT_TRUE(now == before || now == after) << "a file of " << now.size() << " bytes";
    (now == before ? oldSeen : newSeen)++;
    std::set<std::string> names = Names(folder.Path());
    names.erase("project.xml");
    if (names.size() == 1 && now == before && ReadText(folder.Path() / *names.begin()) == after) {
      ++betweenLinkAndRename;
      fs::remove(folder.Path() / *names.begin());
      continue;
    }
    ASSERT_EQ(names, std::set<std::string>{}) << "left behind";
  }
  std::cout << "whole save " << whole.count() << " us; killed with the old content " << oldSeen << ", with the new "
            << newSeen << ", between link and rename " << betweenLinkAndRename << "\n";
  EXPECT_GT(oldSeen, 0) << "the kills should fall in the middle of saves";
  EXPECT_LE(betweenLinkAndRename, 10) << "the window should stay two system calls wide";
}

TEST(UserFileTest, WritesThroughLinksAndRefusesWhatItMustNotReplace) {
  TempFolder folder;
  const fs::path dir = folder.Path();
  const std::string longName = std::string(251, 'n') + ".xml";  // 255 bytes, the most a name may have
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::string path;    // written to
    std::string real;    // where the content must land, or "" when refused
    const char* refusal;  // part of the message when refused
  };
  const Case cases[] = {
      {"a new file", [] {}, "new.xml", "new.xml", ""},
      {"an existing file", [&] { WriteText(dir / "old.xml", "old"); }, "old.xml", "old.xml", ""},
      {"a link to a file",
       [&] {
         WriteText(dir / "real.xml", "old");
         fs::create_symlink("real.xml", dir / "link.xml");
       },
       "link.xml", "real.xml", ""},
      {"a chain of links into another folder",
       [&] {
         fs::create_directories(dir / "sub");
         WriteText(dir / "sub" / "deep.xml", "old");
         fs::create_symlink("sub/deep.xml", dir / "chain1.xml");
         fs::create_symlink(dir / "chain1.xml", dir / "chain2.xml");
       },
       "chain2.xml", "sub/deep.xml", ""},
      {"a dangling link", [&] { fs::create_symlink("made.xml", dir / "dangling.xml"); }, "dangling.xml", "made.xml", ""},
      {"a 255-byte name", [&] { WriteText(dir / longName, "old"); }, longName, longName, ""},
      {"a write-protected file",
       [&] {
         WriteText(dir / "protected.xml", "old");
         fs::permissions(dir / "protected.xml", fs::perms::owner_read | fs::perms::group_read);
       },
       "protected.xml", "", "書き込み禁止"},
      {"a link to a write-protected file",
       [&] {
         WriteText(dir / "protected2.xml", "old");
         fs::permissions(dir / "protected2.xml", fs::perms::owner_read);
         fs::create_symlink("protected2.xml", dir / "plink.xml");
       },
       "plink.xml", "", "書き込み禁止"},
      {"a FIFO", [&] { mkfifo((dir / "fifo").c_str(), 0644); }, "fifo", "", "通常のファイルではありません"},
      {"a folder", [&] { fs::create_directories(dir / "folder.xml"); }, "folder.xml", "", "フォルダ"},
      {"a link loop", [&] { fs::create_symlink("loop.xml", dir / "loop.xml"); }, "loop.xml", "", "循環"},
      {"a missing folder", [] {}, "no-such-folder/p.xml", "", "フォルダがありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    const std::set<std::string> names = Names(dir);
    const fs::path path = dir / c.path;
    const bool wasLink = fs::is_symlink(path);
    const std::string content = std::string("new content of ") + c.what;
    const int outcome = RunGuarded([&] { WriteUserFile(path.string(), content); }, c.refusal);
    if (c.real.empty()) {
      EXPECT_EQ(outcome, kRefused);
    } else {
      EXPECT_EQ(outcome, kDone);
      EXPECT_EQ(ReadText(dir / c.real), content);
      EXPECT_EQ(fs::is_symlink(path), wasLink);
    }
    std::set<std::string> expected = names;
    if (!c.real.empty() && c.real.find('/') == std::string::npos) expected.insert(c.real);
    EXPECT_EQ(Names(dir), expected) << "nothing left beside";
  }
  EXPECT_EQ(ReadText(dir / "protected.xml"), "old");
  EXPECT_EQ(ReadText(dir / "protected2.xml"), "old");
}

TEST(UserFileTest, KeepsThePermissionsOfAnExistingFile) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  WriteText(path, "old");
  chmod(path.c_str(), 0640);
  WriteUserFile(path.string(), "new");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadText(path), "new");
}

TEST(UserFileTest, AFileSizeLimitGivesAnErrorNotASignal) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  WriteText(path, "old");
  const int outcome = RunGuarded(
      [&] {
        std::signal(SIGXFSZ, SIG_IGN);  // as the host does at start
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteUserFile(path.string(), std::string(100000, 'x'));
      },
      "ファイルの大きさの上限");
  EXPECT_EQ(outcome, kRefused) << "a negative outcome is the signal that ended the child";
  EXPECT_EQ(ReadText(path), "old");
  EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"p.xml"});
}

TEST(UserFileTest, ReadsRegularFilesAndRefusesOthersAtOnce) {
  TempFolder folder;
  const fs::path dir = folder.Path();
  WriteText(dir / "p.xml", std::string("a\0b", 3));
  mkfifo((dir / "fifo").c_str(), 0644);
  fs::create_directories(dir / "folder");
  WriteText(dir / "secret.xml", "x");
  chmod((dir / "secret.xml").c_str(), 0);
  EXPECT_EQ(ReadUserFile((dir / "p.xml").string()), std::string("a\0b", 3));
  struct Case {
    const char* what;
    std::string path;
    const char* message;
  };
  std::vector<Case> cases = {
      {"a FIFO without a writer", (dir / "fifo").string(), "通常のファイルではありません"},
      {"a device that never ends", "/dev/zero", "通常のファイルではありません"},
      {"a folder", (dir / "folder").string(), "フォルダです"},
      {"a missing file", (dir / "none.xml").string(), "ファイルがありません"},
  };
  if (geteuid() != 0) cases.push_back({"an unreadable file", (dir / "secret.xml").string(), "読み取りが許可されていません"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunGuarded([&] { ReadUserFile(c.path); }, c.message), kRefused);
  }
}

TEST(UserFileTest, JudgesWriteProtectionByTheModeBitsThatApply) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  WriteText(path, "x");
  const uid_t self = geteuid();
  const gid_t group = getegid();
  // Another owner than us: the superuser, who could write anything, keeps off a file
  // that nobody may write; anyone else goes by the others' bit.
  const uid_t other = self == 0 ? 12345 : self;
  const struct {
    const char* what;
    uid_t owner;
    mode_t mode;
    bool isProtected;
  } cases[] = {
      {"ours, owner may write", self, 0644, false},
      {"ours, read only", self, 0444, true},
      {"ours, only others may write", self, 0466, true},
      {"another's, others may write", other, 0646, false},
      {"another's, only its owner may write", other, 0644, false},
      {"another's, nobody may write", other, 0444, true},
  };
  for (const auto& c : cases) {
    if (c.owner != self && self != 0) continue;  // only the superuser can give a file away
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chown(path.c_str(), c.owner, group), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(IsWriteProtected(path.string()), c.isProtected);
  }
  EXPECT_FALSE(IsWriteProtected((folder.Path() / "none.xml").string()));
}

// What another program may do to a file between the host's reading and its saving, and
// whether the save then writes: never over a change, also one that kept the size and set
// the time back; a change of the file's status alone is no change of its content.
TEST(UserFileTest, WritesNothingOverAFileChangedSinceItWasRead) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  const struct {
    const char* what;
    std::function<void()> change;
    bool written;
  } cases[] = {
      {"rewritten", [&] { WriteText(path, "theirs, longer"); }, false},
      {"rewritten in the same size with the old times",
       [&] {
         struct stat before {};
         stat(path.c_str(), &before);
         WriteText(path, "ours!");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         utimensat(AT_FDCWD, path.c_str(), times, 0);
       },
       false},
      {"replaced by another file",
       [&] {
         WriteText(folder.Path() / "other.xml", "theirs");
         fs::rename(folder.Path() / "other.xml", path);
       },
       false},
      {"removed", [&] { fs::remove(path); }, false},
      {"given other permissions only", [&] { chmod(path.c_str(), 0600); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(path, "read!");
    FileStamp stamp;
    const std::string bytes = ReadUserFile(path.string(), &stamp);
    c.change();
    const std::string theirs = fs::exists(path) ? ReadText(path) : "";
    const FileOrigin origin{stamp, bytes};
    const int outcome = RunGuarded([&] { WriteUserFile(path.string(), "saved by us", &origin); }, "読み込んだ後に");
    if (c.written) {
      EXPECT_EQ(outcome, kDone);
      EXPECT_EQ(ReadText(path), "saved by us");
    } else {
      EXPECT_EQ(outcome, kRefused);
      EXPECT_EQ(fs::exists(path) ? ReadText(path) : "", theirs);
    }
    EXPECT_EQ(Names(folder.Path()), fs::exists(path) ? std::set<std::string>{"p.xml"} : std::set<std::string>{});
  }
}

// An ACL as the system stores it: a version, then (tag, permissions, id) entries sorted
// by tag. This one lets the user 65534 read and write besides the mode bits.
std::string AccessAcl() {
  std::string acl;
  auto add32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) acl += static_cast<char>(v >> (8 * i)); };
  auto add16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) acl += static_cast<char>(v >> (8 * i)); };
  add32(2);
  const struct { uint16_t tag, permissions; uint32_t id; } entries[] = {
      {0x01, 6, ~0u}, {0x02, 6, 65534}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 4, ~0u}};
  for (const auto& e : entries) {
    add16(e.tag);
    add16(e.permissions);
    add32(e.id);
  }
  return acl;
}

std::string Attribute(const fs::path& path, const char* name) {
  std::vector<char> value(4096);
  const ssize_t size = getxattr(path.c_str(), name, value.data(), value.size());
  return size < 0 ? "(none)" : std::string(value.data(), static_cast<size_t>(size));
}

// The file stays whose it was: a save keeps what others set on it, and a file that a new
// file could not stand in for keeps its inode.
TEST(UserFileTest, KeepsWhoseTheFileIsAndTouchesNothingForEqualBytes) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  const fs::path link = folder.Path() / "q.xml";

  WriteText(path, "same");
  struct stat before {}, after {};
  stat(path.c_str(), &before);
  WriteUserFile(path.string(), "same");
  stat(path.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "equal bytes";
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

  fs::create_hard_link(path, link);
  WriteUserFile(path.string(), "through one of two links");
  stat(path.c_str(), &after);
  EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(ReadText(link), "through one of two links");
  EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"p.xml", "q.xml"})) << "the checked copy is gone";
  fs::remove(link);

  ASSERT_EQ(setxattr(path.c_str(), "user.survey", "2026-12", 7, 0), 0);
  const std::string acl = AccessAcl();
  ASSERT_EQ(setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
  WriteUserFile(path.string(), "with its attributes");
  EXPECT_EQ(ReadText(path), "with its attributes");
  EXPECT_EQ(Attribute(path, "user.survey"), "2026-12");
  EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);

  if (geteuid() != 0) GTEST_SKIP() << "another owner needs the superuser";
  // The superuser can hand a new file to the owner; a member of the file's group who
  // is not its owner cannot, and writes the file in place.
  ASSERT_EQ(chown(path.c_str(), 1, 100), 0);
  ASSERT_EQ(chmod(path.c_str(), 0664), 0);
  WriteUserFile(path.string(), "by the superuser");
  stat(path.c_str(), &after);
  EXPECT_EQ(after.st_uid, 1u);
  EXPECT_EQ(after.st_gid, 100u);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  chmod(folder.Path().c_str(), 0777);
  stat(path.c_str(), &before);
  const int outcome = RunGuarded([&] {
    const gid_t groups[] = {100};
    if (setgroups(1, groups) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
    WriteUserFile(path.string(), "by a member of the group");
  });
  EXPECT_EQ(outcome, kDone);
  stat(path.c_str(), &after);
  EXPECT_EQ(ReadText(path), "by a member of the group");
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, 1u);
  EXPECT_EQ(after.st_gid, 100u);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
  EXPECT_EQ(Attribute(path, "user.survey"), "2026-12");
  EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"p.xml"});
}

TEST(UserFileTest, AFailedWriteInPlacePutsTheOldContentBack) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  WriteText(path, std::string(3000, 'o'));
  fs::create_hard_link(path, folder.Path() / "q.xml");
  const int outcome = RunGuarded(
      [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        WriteUserFile(path.string(), std::string(100000, 'n'));
      },
      "ファイルの大きさの上限");
  EXPECT_EQ(outcome, kRefused);
  EXPECT_EQ(ReadText(path), std::string(3000, 'o'));
  EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"p.xml", "q.xml"}));
}

}  // namespace
