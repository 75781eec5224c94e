// The one way the host reads and writes the user's files: whole or not at all, through
// links, never over a protected or special file, never blocking.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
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
#include <thread>
#include <vector>

#include "host/files/Descriptor.h"
#include "host/files/FaultPoint.h"
#include "host/files/FileStamp.h"
#include "host/files/SaveJournal.h"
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

// The steps a save takes that change something on disk, in order.
std::vector<std::string> StepsOf(const std::function<void()>& save) {
  std::vector<std::string> steps;
  SetFaultHook([&steps](const char* step) {
    steps.emplace_back(step);
    return 0;
  });
  save();
  SetFaultHook({});
  return steps;
}

// Runs call in a child process that stops dead, as a kill would, at its step number
// stop (counted from 0); answers whether it got there.
bool StoppedAt(size_t stop, const std::function<void()>& call) {
  const pid_t child = fork();
  if (child == 0) {
    size_t seen = 0;
    SetFaultHook([&seen, stop](const char*) {
      if (seen++ == stop) _exit(0);
      return 0;
    });
    try {
      call();
    } catch (...) {
      _exit(2);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save stopped, or failed, at each of its steps in turn, and then a fresh open: the
// file holds the old or the new content, byte for byte, and nothing is left beside it,
// on both ways of saving (a replacement, and writing in place for a file with two
// links), growing, shrinking and keeping its size. Writes go in pieces of 1 MiB, so the
// contents are larger than that.
TEST(UserFileTest, ASaveStoppedOrFailedAtAnyStepLeavesTheOldOrTheNewContent) {
  const std::string old(3 << 19, 'o');
  std::string same = old;
  same.replace(100, 5, "equal");
  same.replace(same.size() - 200, 5, "sized");
  const struct {
    const char* what;
    bool linked;
    std::string after;
  } cases[] = {
      {"replaced, growing", false, std::string(5 << 19, 'n')},
      {"in place, growing", true, std::string(5 << 19, 'n')},
      {"in place, shrinking", true, std::string(1 << 19, 'n')},
      {"in place, the same size", true, same},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path path = folder.Path() / "p.xml";
    const auto prepare = [&] {
      fs::remove(folder.Path() / "q.xml");
      WriteText(path, old);
      if (c.linked) fs::create_hard_link(path, folder.Path() / "q.xml");
    };
    const std::set<std::string> alone = c.linked ? std::set<std::string>{"p.xml", "q.xml"} : std::set<std::string>{"p.xml"};
    const auto save = [&] { WriteUserFile(path.string(), c.after); };
    prepare();
    const std::vector<std::string> steps = StepsOf(save);
    ASSERT_EQ(ReadText(path), c.after);
    ASSERT_GT(steps.size(), 5u);

    int restored = 0, betweenLinkAndRename = 0;
    for (size_t stop = 0; stop < steps.size(); ++stop) {
      SCOPED_TRACE(testing::Message() << "step " << stop << " (" << steps[stop] << ")");
      // Stopped there, as by a kill.
      prepare();
      ASSERT_TRUE(StoppedAt(stop, save));
      std::string notice;
      const std::string now = ReadUserFile(path.string(), nullptr, &notice);
      ASSERT_TRUE(now == old || now == c.after) << "a file of " << now.size() << " bytes";
      if (!notice.empty()) {
        ++restored;
        EXPECT_EQ(now, old);
        EXPECT_NE(notice.find(path.string()), std::string::npos) << notice;
      }
      std::set<std::string> names = Names(folder.Path());
      if (!c.linked && names.size() == 2 && steps[stop] == "rename") {
        // The one state a replacement cannot avoid: killed between linking the finished
        // new file into the folder and renaming it over the old (two calls apart).
        names.erase("p.xml");
        EXPECT_EQ(ReadText(folder.Path() / *names.begin()), c.after);
        fs::remove(folder.Path() / *names.begin());
        ++betweenLinkAndRename;
        names = Names(folder.Path());
      }
      EXPECT_EQ(names, alone) << "left behind";
      EXPECT_EQ(ReadUserFile(path.string(), nullptr, &notice), now) << "a second open changes nothing";

      // The step failed (a full disk, an input or output error).
      for (const int error : {ENOSPC, EIO}) {
        prepare();
        size_t seen = 0;
        SetFaultHook([&seen, stop, error](const char*) { return seen++ == stop ? error : 0; });
        bool failed = false;
        try {
          save();
        } catch (const FileError& failure) {
          failed = true;
          if (error == ENOSPC && steps[stop] == "write") {
            EXPECT_NE(std::string(failure.what()).find("いまの空きは"), std::string::npos) << failure.what();
          }
        }
        SetFaultHook({});
        notice.clear();
        const std::string after = ReadUserFile(path.string(), nullptr, &notice);
        EXPECT_TRUE(notice.empty()) << notice;
        if (failed && stop + 1 < steps.size()) {
          EXPECT_EQ(after, old) << "a failed save leaves the old content";
        } else {
          EXPECT_TRUE(after == old || after == c.after);
        }
        EXPECT_EQ(Names(folder.Path()), alone) << "left behind after a failure";
      }
    }
    if (c.linked) {
      EXPECT_GT(restored, 0) << "some stops fall where the file is torn";
    } else {
      EXPECT_EQ(restored, 0);
      EXPECT_EQ(betweenLinkAndRename, 1);
    }
  }
}

// Killed while it put the old content back, the next open puts it back again.
TEST(UserFileTest, AnInterruptedRecoveryIsTakenUpAgain) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  const std::string old(3 << 19, 'o'), after(5 << 19, 'n');
  WriteText(path, old);
  fs::create_hard_link(path, folder.Path() / "q.xml");
  const std::vector<std::string> steps = StepsOf([&] { WriteUserFile(path.string(), after); });
  // The first write over the file itself: the copy and journal are complete by then.
  size_t torn = 0;
  for (size_t i = steps.size(); i-- > 0;) {
    if (steps[i] == "write" && steps[i - 1] != "write") {
      torn = i + 1;  // one piece of the new content written
      break;
    }
  }
  ASSERT_GT(torn, 0u);
  const auto tear = [&] {
    WriteText(path, old);
    ASSERT_TRUE(StoppedAt(torn, [&] { WriteUserFile(path.string(), after); }));
    ASSERT_NE(ReadText(path), old);
    ASSERT_NE(ReadText(path), after);
  };
  tear();
  const std::vector<std::string> recovery = StepsOf([&] { RecoverInterruptedSave(path.string()); });
  ASSERT_EQ(ReadText(path), old);
  ASSERT_GT(recovery.size(), 2u);
  for (size_t stop = 0; stop < recovery.size(); ++stop) {
    SCOPED_TRACE(testing::Message() << "recovery stopped at " << stop << " (" << recovery[stop] << ")");
    tear();
    ASSERT_TRUE(StoppedAt(stop, [&] { RecoverInterruptedSave(path.string()); }));
    std::string notice;
    EXPECT_EQ(ReadUserFile(path.string(), nullptr, &notice), old);
    EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"p.xml", "q.xml"}));
  }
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
  // A device without a driver fails to open: it is refused by its type, before any open.
  if (mknod((dir / "BED0001.XML").c_str(), S_IFCHR | 0644, makedev(240, 0)) == 0) {
    cases.push_back({"a device named as a file", (dir / "BED0001.XML").string(), "通常のファイルではありません"});
  }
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

namespace {

// A small file system of kind ("ext4" on a loop device, or "tmpfs") mounted for the
// test, removed with it; Path() is empty when it cannot be had here.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& kind, int megabytes) {
    if (geteuid() != 0) return;
    const fs::path mount = folder_.Path() / "mnt";
    fs::create_directory(mount);
    std::string command;
    if (kind == "tmpfs") {
      command = "mount -t tmpfs -o size=" + std::to_string(megabytes) + "m tmpfs " + mount.string();
    } else {
      const fs::path image = folder_.Path() / "image";
      command = "truncate -s " + std::to_string(megabytes) + "M " + image.string() + " && mkfs.ext4 -q " +
                image.string() + " && mount -o loop " + image.string() + " " + mount.string();
    }
    if (std::system((command + " 2>/dev/null").c_str()) == 0) path_ = mount;
  }
  ~SmallFileSystem() {
    if (!path_.empty()) std::system(("umount " + path_.string()).c_str());
  }
  const fs::path& Path() const { return path_; }

 private:
  TempFolder folder_;
  fs::path path_;
};

// Fills the file system at folder but for about room bytes.
void Fill(const fs::path& folder, size_t room) {
  WriteText(folder / "spare", std::string(room, 's'));
  {
    std::ofstream out(folder / "filler", std::ios::binary);
    const std::string block(1 << 12, 'f');
    while (out.write(block.data(), block.size())) {
    }
  }
  fs::remove(folder / "spare");
}

}  // namespace

// A full disk changes nothing, on either way of saving: the file stays byte for byte,
// nothing is left beside it, and the message says how much room the save needs.
TEST(UserFileTest, AFullDiskLeavesTheFileAsItWasAndSaysHowMuchRoomIsNeeded) {
  for (const std::string kind : {"ext4", "tmpfs"}) {
    SCOPED_TRACE(kind);
    SmallFileSystem disk(kind, 8);
    if (disk.Path().empty()) {
      std::cout << "skipped: no " << kind << " could be mounted here (needs the superuser and loop devices)\n";
      continue;
    }
    for (const bool linked : {false, true}) {
      // Room for a copy of the old content but not for the new, and not even for the copy.
      for (const size_t room : {size_t{3} << 19, size_t{64} << 10}) {
        SCOPED_TRACE(testing::Message() << (linked ? "in place, " : "replaced, ") << room << " bytes free");
        const fs::path folder = disk.Path() / "saves";
        fs::create_directory(folder);
        const fs::path path = folder / "p.xml";
        const std::string old(1 << 20, 'o');
        WriteText(path, old);
        if (linked) fs::create_hard_link(path, folder / "q.xml");
        Fill(folder, room);
        std::string message;
        try {
          WriteUserFile(path.string(), std::string(2 << 20, 'n'));
        } catch (const FileError& error) {
          message = error.what();
        }
        EXPECT_NE(message.find("ディスクの空きがありません"), std::string::npos) << message;
        // Both ways need 2 MiB: the new content beside the old, or the copy and the growth.
        EXPECT_NE(message.find("保存には 2.0 MB の空きが要ります"), std::string::npos) << message;
        struct statvfs free {};
        ASSERT_EQ(statvfs(folder.c_str(), &free), 0);
        EXPECT_NE(message.find("(いまの空きは " + SizeText(static_cast<uint64_t>(free.f_bavail) * free.f_frsize) + ")"),
                  std::string::npos)
            << message;
        EXPECT_EQ(ReadText(path), old);
        EXPECT_EQ(fs::file_size(path), old.size());
        EXPECT_EQ(Names(folder), linked ? (std::set<std::string>{"filler", "p.xml", "q.xml"})
                                        : (std::set<std::string>{"filler", "p.xml"}));
        std::string notice;
        EXPECT_EQ(ReadUserFile(path.string(), nullptr, &notice), old);
        EXPECT_EQ(notice, "");
        fs::remove(folder / "filler");
        EXPECT_NO_THROW(WriteUserFile(path.string(), std::string(2 << 20, 'n'))) << "with room, the save goes through";
        fs::remove_all(folder);
      }
    }
  }
}

// A save never makes a file readable by more people than before: a folder's default
// ACL is not given to it, nor to the copy kept while it is written in place.
TEST(UserFileTest, ASaveNeverWidensWhoMayReadTheFile) {
  TempFolder folder;
  std::string acl = AccessAcl();  // the folder's default: user 65534 may read and write
  if (setxattr(folder.Path().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "this file system takes no ACL";
  }
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "in place" : "replaced");
    const fs::path path = folder.Path() / "p.xml";
    WriteText(path, "old");
    removexattr(path.c_str(), "system.posix_acl_access");  // made before: no ACL of its own
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    if (linked) fs::create_hard_link(path, folder.Path() / "q.xml");
    // The copy beside the file while it is written, seen at the journal's step.
    std::string copyAcl = "(not seen)";
    mode_t copyMode = 0;
    SetFaultHook([&](const char* step) {
      const fs::path copy = folder.Path() / ".p.xml.save-copy";
      struct stat info {};
      if (std::string(step) == "fallocate" && stat(copy.c_str(), &info) == 0) {
        copyAcl = Attribute(copy, "system.posix_acl_access");
        copyMode = info.st_mode & 07777;
      }
      return 0;
    });
    WriteUserFile(path.string(), "new and longer");
    SetFaultHook({});
    EXPECT_EQ(ReadText(path), "new and longer");
    EXPECT_EQ(Attribute(path, "system.posix_acl_access"), "(none)");
    struct stat info {};
    stat(path.c_str(), &info);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (linked) {
      EXPECT_EQ(copyAcl, "(none)");
      EXPECT_EQ(copyMode, 0640u);
    }
    fs::remove(folder.Path() / "q.xml");
    fs::remove(path);
  }
}

// Another user's link in a folder that everyone may write is not followed, as the
// system would not follow it; the user's own is.
TEST(UserFileTest, APlantedLinkInASharedFolderIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to plant another user's link";
  TempFolder folder;
  const fs::path shared = folder.Path() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const fs::path target = folder.Path() / "rootfile";
  WriteText(target, "root's");
  const fs::path link = shared / "No.1.las";
  fs::create_symlink(target, link);
  ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
  try {
    WriteUserFile(link.string(), "planted");
    ADD_FAILURE() << "written through another user's link";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(link.string()), std::string::npos) << error.what();
  }
  EXPECT_EQ(ReadText(target), "root's");
  ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
  WriteUserFile(link.string(), "own link");
  EXPECT_EQ(ReadText(target), "own link");
}

// A file over a reader's limit is refused before memory is taken for it, also a sparse
// one of a terabyte.
TEST(UserFileTest, AFileOverItsLimitIsRefusedWithoutReadingIt) {
  TempFolder folder;
  const fs::path huge = folder.Path() / "huge.xml";
  { std::ofstream(huge, std::ios::binary) << "x"; }
  if (truncate(huge.c_str(), off_t{1} << 40) != 0) GTEST_SKIP() << "no sparse terabyte here";
  try {
    ReadUserFile(huge.string(), nullptr, nullptr, 16 << 20);
    ADD_FAILURE() << "read";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find("大きすぎます"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("16.0 MB"), std::string::npos) << error.what();
  }
  const fs::path small = folder.Path() / "small.xml";
  WriteText(small, "abc");
  EXPECT_EQ(ReadUserFile(small.string(), nullptr, nullptr, 3), "abc") << "at its limit";
  EXPECT_THROW(ReadUserFile(small.string(), nullptr, nullptr, 2), FileError);
}

namespace {

// What can be planted at the names an interrupted save leaves beside p.xml.
enum class Planted { kMatchingPair, kJournalAlone, kGarbageJournal, kOversizedJournal, kSparseCopy, kLinkAsCopy,
                     kFifoAsCopy, kFolderAsCopy };

// Plants kind beside path, made by uid; answers the names planted.
std::vector<fs::path> Plant(const fs::path& path, Planted kind, uid_t uid) {
  const fs::path copy = path.parent_path() / ".p.xml.save-copy";
  const fs::path journal = path.parent_path() / ".p.xml.save-journal";
  const std::string planted = "<project>someone else's</project>";
  SaveJournal record{static_cast<off_t>(planted.size()), ContentDigest(planted), 3, ContentDigest("new")};
  std::vector<fs::path> names;
  switch (kind) {
    case Planted::kMatchingPair:
      WriteText(copy, planted);
      WriteText(journal, record.Text(copy.filename().string()));
      names = {copy, journal};
      break;
    case Planted::kJournalAlone:
      WriteText(journal, record.Text(copy.filename().string()));
      names = {journal};
      break;
    case Planted::kGarbageJournal:
      WriteText(journal, "garbage");
      names = {journal};
      break;
    case Planted::kOversizedJournal:
      WriteText(journal, std::string(1 << 20, 'x'));
      names = {journal};
      break;
    case Planted::kSparseCopy:
      WriteText(copy, "x");
      if (truncate(copy.c_str(), off_t{1} << 40) != 0) return {};
      record.oldSize = off_t{1} << 40;
      WriteText(journal, record.Text(copy.filename().string()));
      names = {copy, journal};
      break;
    case Planted::kLinkAsCopy:
      fs::create_symlink(path, copy);
      names = {copy};
      break;
    case Planted::kFifoAsCopy:
      if (mkfifo(copy.c_str(), 0666) != 0) return {};
      names = {copy};
      break;
    case Planted::kFolderAsCopy:
      fs::create_directory(copy);
      names = {copy};
      break;
  }
  for (const fs::path& name : names) {
    if (lchown(name.c_str(), uid, uid) != 0) return {};
  }
  return names;
}

}  // namespace

// Anybody who may write a shared folder can leave files at the names an interrupted save
// leaves; only the owner's own are acted on. Another user's are named and left alone, and
// the owner's file keeps its bytes and opens, in a folder everyone may write (sticky)
// and in a group's folder alike.
TEST(UserFileTest, LeftoversOfAnotherUserAreNamedAndLeftAlone) {
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's files needs the superuser";
  const std::pair<Planted, const char*> kinds[] = {
      {Planted::kMatchingPair, "matching copy and journal"}, {Planted::kJournalAlone, "journal alone"},
      {Planted::kGarbageJournal, "garbage journal"},        {Planted::kOversizedJournal, "oversized journal"},
      {Planted::kSparseCopy, "sparse terabyte copy"},       {Planted::kLinkAsCopy, "link as copy"},
      {Planted::kFifoAsCopy, "FIFO as copy"},               {Planted::kFolderAsCopy, "folder as copy"}};
  const std::pair<mode_t, const char*> folders[] = {{01777, "sticky"}, {02770, "group"}};
  const std::string own = "<project>the owner's</project>";
  for (const auto& [mode, folderKind] : folders) {
    for (const auto& [kind, what] : kinds) {
      SCOPED_TRACE(testing::Message() << what << " in a " << folderKind << " folder");
      TempFolder top;
      const fs::path shared = top.Path() / "shared";
      fs::create_directory(shared);
      ASSERT_EQ(chown(shared.c_str(), 0, 100), 0);
      ASSERT_EQ(chmod(shared.c_str(), mode), 0);
      const fs::path path = shared / "p.xml";
      WriteText(path, own);
      const std::vector<fs::path> planted = Plant(path, kind, 65534);
      if (planted.empty()) continue;  // this file system takes no such file
      const int outcome = RunGuarded([&] {
        std::string notice;
        if (ReadUserFile(path.string(), nullptr, &notice) != own) _exit(5);
        for (const fs::path& name : planted) {
          if (notice.find(name.string()) == std::string::npos || notice.find("UID 65534") == std::string::npos) _exit(6);
        }
        WriteUserFile(path.string(), "<project>saved</project>");
      });
      EXPECT_EQ(outcome, kDone);
      EXPECT_EQ(ReadText(path), "<project>saved</project>");
      for (const fs::path& name : planted) EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
    }
  }
}

// The owner's own leftovers are still acted on: an interrupted save is undone, and what
// is not a save's leftover still stops the open.
TEST(UserFileTest, TheOwnersOwnLeftoversAreActedOn) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  WriteText(path, "<project>torn</project>");
  Plant(path, Planted::kMatchingPair, geteuid());
  std::string notice;
  EXPECT_EQ(ReadUserFile(path.string(), nullptr, &notice), "<project>someone else's</project>");
  EXPECT_NE(notice.find("保存前の内容に戻しました"), std::string::npos) << notice;
  EXPECT_EQ(Names(folder.Path()), std::set<std::string>{"p.xml"});

  Plant(path, Planted::kGarbageJournal, geteuid());
  EXPECT_EQ(RunGuarded([&] {
              std::string ignored;
              ReadUserFile(path.string(), nullptr, &ignored);
            },
                       "保存の記録として読めません"),
            kRefused);
}

// A reader never takes a file in the middle of a save: while the save's copy is held, it
// waits up to its limit, and past that says that a save is running.
TEST(UserFileTest, AReaderWaitsForARunningSave) {
  TempFolder folder;
  const fs::path path = folder.Path() / "p.xml";
  WriteText(path, "<project>half-writ");
  const fs::path copy = folder.Path() / ".p.xml.save-copy";
  WriteText(copy, "<project>old</project>");
  Descriptor held(open(copy.c_str(), O_RDONLY | O_CLOEXEC));
  ASSERT_EQ(flock(held.Get(), LOCK_EX), 0);
  EXPECT_EQ(RunGuarded([&] {
              std::string notice;
              ReadUserFile(path.string(), nullptr, &notice, kAnySize, std::chrono::milliseconds(200));
            },
                       "保存中です"),
            kRefused);

  std::thread saver([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    WriteText(path, "<project>new</project>");
    fs::remove(copy);
    held.Reset(-1);
  });
  std::string notice;
  EXPECT_EQ(ReadUserFile(path.string(), nullptr, &notice, kAnySize, std::chrono::seconds(10)), "<project>new</project>");
  saver.join();
  EXPECT_EQ(notice, "");
}
