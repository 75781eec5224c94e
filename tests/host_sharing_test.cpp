// borehole-host on a project that others share: several processes at once, a lock left
// by a dead one, and files that belong to someone else, have several names or carry
// attributes. Each case runs the real program as its own process and checks what the
// user sees and that nothing was lost.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/files/FileLock.h"
#include "tests/FileText.h"
#include "tests/TempFolder.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string kHost = std::string(ADDON_DIR) + "/borehole-host";

constexpr char kProject[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<project>\n"
    "  <boring name=\"A\"/>\n"
    "  <boring name=\"B\"/>\n"
    "</project>\n";

struct Result {
  int status = -1;
  std::string err;
};

class HostSharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project_ = folder_.Path() / "p.xml";
    WriteText(project_, kProject);
    WriteText(folder_.Path() / "a.csv", "ショート,\n1.0,11\n");
    WriteText(folder_.Path() / "b.csv", "ロング,\n1.0,22\n");
  }

  // Starts `borehole-host import` on the project with args; its standard error goes to a
  // file named after tag. become, when given, runs in the child before the program.
  pid_t Start(const std::vector<std::string>& args, const std::string& tag,
              const std::function<void()>& become = {}) {
    std::vector<std::string> all = {kHost, "import", project_.string()};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--settings");
    all.push_back((folder_.Path() / "none.json").string());
    const std::string err = (folder_.Path() / ("err-" + tag)).string();
    const pid_t child = fork();
    if (child == 0) {
      if (become) become();
      const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (std::string& arg : all) argv.push_back(arg.data());
      argv.push_back(nullptr);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      execv(kHost.c_str(), argv.data());
      _exit(127);
    }
    return child;
  }
  Result Finish(pid_t child, const std::string& tag) {
    int status = 0;
    waitpid(child, &status, 0);
    Result result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadText(folder_.Path() / ("err-" + tag));
    fs::remove(folder_.Path() / ("err-" + tag));
    return result;
  }
  Result Import(const std::vector<std::string>& args, const std::function<void()>& become = {}) {
    return Finish(Start(args, "one", become), "one");
  }
  std::string A() const { return "A=" + (folder_.Path() / "a.csv").string(); }
  std::string B() const { return "B=" + (folder_.Path() / "b.csv").string(); }
  bool HasA() const { return ReadText(project_).find("<resistivity>11.0</resistivity>") != std::string::npos; }
  bool HasB() const { return ReadText(project_).find("<resistivity>22.0</resistivity>") != std::string::npos; }
  // Nothing of ours is left beside the project: no lock, no temporary, no copy.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name != "p.xml" && name != "q.xml" && name != "a.csv" && name != "b.csv") names.push_back(name);
    }
    return names;
  }

  TempFolder folder_;
  fs::path project_;
};

std::string UserName() { return getpwuid(geteuid())->pw_name; }

TEST_F(HostSharingTest, TwoImportsAtOnceBothLand) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    WriteText(project_, kProject);
    const pid_t first = Start({A(), "--wait", "60"}, "a");
    const pid_t second = Start({B(), "--wait", "60"}, "b");
    const Result a = Finish(first, "a");
    const Result b = Finish(second, "b");
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_TRUE(HasA());
    EXPECT_TRUE(HasB());
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

TEST_F(HostSharingTest, AHeldLockIsNamedOrWaitedFor) {
  auto held = std::make_unique<FileLock>(project_.string(), 0ms);
  const Result refused = Import({A()});
  EXPECT_EQ(refused.status, 1);
  const std::string holder = UserName() + " (";
  EXPECT_NE(refused.err.find(project_.string() + " は " + holder), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("プロセス " + std::to_string(getpid()) + ") が編集中です"), std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadText(project_), kProject);

  const pid_t waiting = Start({A(), "--wait", "30"}, "a");
  // Released only once the import says it waits, whatever the machine's speed.
  const fs::path err = folder_.Path() / "err-a";
  for (int tries = 0; ReadText(err).find("空くまで待ちます") == std::string::npos; ++tries) {
    ASSERT_LT(tries, 3000) << "the import never said that it waits";
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(ReadText(err).find(holder), std::string::npos) << ReadText(err);
  EXPECT_EQ(ReadText(project_), kProject) << "still waiting";
  held.reset();
  const Result waited = Finish(waiting, "a");
  EXPECT_EQ(waited.status, 0) << waited.err;
  EXPECT_TRUE(HasA());
}

TEST_F(HostSharingTest, TheLockOfADeadProcessIsTakenOver) {
  const pid_t dead = fork();
  if (dead == 0) {
    new FileLock(project_.string(), 0ms);  // never released: the process dies holding it
    _exit(0);
  }
  waitpid(dead, nullptr, 0);
  ASSERT_TRUE(fs::exists(folder_.Path() / ".p.xml.lock"));
  const Result result = Import({A()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(HasA());
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

std::string FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

std::string ProgramOf(pid_t pid) { return FirstLine("/proc/" + std::to_string(pid) + "/comm"); }

bool IsZombie(pid_t pid) {
  const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
  const size_t end = stat.rfind(')');
  return end != std::string::npos && stat.substr(end + 2, 1) == "Z";
}

std::string Boot() { return FirstLine("/proc/sys/kernel/random/boot_id"); }

std::string OwnSpace() { return fs::read_symlink("/proc/self/ns/pid").string(); }

// A process id that no process of this namespace has now.
pid_t UnusedPid() {
  for (pid_t pid = 4000000;; --pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return pid;
  }
}

// Whatever stands at the lock's name, the import neither hangs nor follows it: what is
// no lock is named with what to do, another host's lock is never taken over, and a lock
// whose process id now belongs to another program is.
TEST_F(HostSharingTest, LockFilesOfEveryKind) {
  const fs::path lock = folder_.Path() / ".p.xml.lock";
  pid_t zombie = 0;
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const struct {
    const char* what;
    std::function<void()> plant;
    int status;
    const char* says;  // part of the message, besides the lock's path when refused
  } cases[] = {
      {"a FIFO", [&] { mkfifo(lock.c_str(), 0644); }, 1, "通常のファイルではないもの"},
      {"a link to a FIFO", [&] { mkfifo((folder_.Path() / "fifo").c_str(), 0644); fs::create_symlink("fifo", lock); }, 1,
       "シンボリックリンク"},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", lock); }, 1, "シンボリックリンク"},
      {"a dangling link", [&] { fs::create_symlink("nowhere", lock); }, 1, "シンボリックリンク"},
      {"a link loop", [&] { fs::create_symlink(".p.xml.lock", lock); }, 1, "シンボリックリンク"},
      {"a folder", [&] { fs::create_directory(lock); }, 1, "通常のファイルではないもの"},
      {"an empty file, long left", [&] {
         WriteText(lock, "");
         const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
         utimensat(AT_FDCWD, lock.c_str(), old, 0);
       }, 1, "ロックとして読めません"},
      {"a garbage process id", [&] { WriteText(lock, "x12\nborehole-host\n" + std::string(host) + "\n"); }, 1,
       "ロックとして読めません"},
      {"a huge file", [&] { WriteText(lock, std::string(100000, '1')); }, 1, "大きすぎて"},
      {"another host's lock", [&] { WriteText(lock, "4242\nborehole-host\nsurvey-laptop\n"); }, 1,
       "survey-laptop で開いていないことを確かめてから"},
      {"this host's lock, its process id now another program's",
       [&] { WriteText(lock, std::to_string(getpid()) + "\nborehole-host\n" + host + "\n"); }, 0, ""},
      {"a holder that has ended and waits to be collected",
       [&] {
         zombie = fork();
         if (zombie == 0) _exit(0);
         const std::string program = ProgramOf(zombie);
         while (!IsZombie(zombie)) std::this_thread::sleep_for(1ms);
         WriteText(lock, std::to_string(zombie) + "\n" + program + "\n" + host + "\n");
       }, 0, ""},
      {"a holder in another process namespace of this host, its number unused here",
       [&] { WriteText(lock, std::to_string(UnusedPid()) + "\nborehole-host\n" + host + "\npid:[1] " + Boot() + "\n"); },
       1, "別の PID 名前空間 (コンテナなど) で編集中です"},
      {"a lock of this namespace from before the system last started",
       [&] {
         WriteText(lock, std::to_string(getpid()) + "\n" + ProgramOf(getpid()) + "\n" + host + "\n" + OwnSpace() +
                             " 00000000-0000-0000-0000-000000000000\n");
       }, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteText(project_, kProject);
    c.plant();
    const Result result = Import({A()});
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    if (c.status == 0) {
      EXPECT_TRUE(HasA());
      EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));
    } else {
      EXPECT_NE(result.err.find(lock.string()), std::string::npos) << result.err;
      EXPECT_EQ(ReadText(project_), kProject);
      EXPECT_TRUE(fs::exists(fs::symlink_status(lock))) << "not ours to remove";
    }
    fs::remove_all(lock);
    fs::remove(folder_.Path() / "fifo");
  }
  if (zombie > 0) waitpid(zombie, nullptr, 0);
}

// Names that differ in their bytes never share a lock, also when one of them is no
// UTF-8 and spelt in the other's escape.
TEST(FileLockTest, DifferentNamesNeverShareALock) {
  TempFolder folder;
  const fs::path escaped = folder.Path() / "a%C3.xml", raw = folder.Path() / "a\xC3.xml";
  WriteText(escaped, "x");
  WriteText(raw, "y");
  FileLock first(escaped.string(), 0ms);
  EXPECT_NO_THROW(FileLock(raw.string(), 0ms));
  EXPECT_THROW(FileLock(escaped.string(), 0ms), FileLockedError);
  // A project's path that the system just takes, though not the lock's beside it: the
  // lock is reached through its folder.
  fs::path deep = folder.Path();
  while (deep.string().size() < 3800) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  const fs::path project = deep / (std::string(4090 - deep.string().size() - 5, 'p') + ".xml");
  ASSERT_EQ(project.string().size(), 4090u);
  WriteText(project, "z");
  EXPECT_NO_THROW(FileLock(project.string(), 0ms));
}

// A project in a folder where no lock can be made is read, and its result saved
// elsewhere, leaving the source as it was.
TEST_F(HostSharingTest, AProjectInAReadOnlyFolderCanBeCopiedFrom) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as another user";
  const fs::path out = folder_.Path() / "out";
  fs::create_directory(out);
  ASSERT_EQ(chmod(out.c_str(), 0777), 0);
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0555), 0);
  const Result result = Import({A(), "-o", (out / "copy.xml").string()}, [] {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
  });
  chmod(folder_.Path().c_str(), 0755);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(project_), kProject);
  EXPECT_NE(ReadText(out / "copy.xml").find("<resistivity>11.0</resistivity>"), std::string::npos);
  fs::remove_all(out);
}

// The file's identity: inode, owner, group, mode and the time it was last written.
struct Identity {
  ino_t inode;
  uid_t owner;
  gid_t group;
  mode_t mode;
  nlink_t links;
  timespec modified;
};
Identity IdentityOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return {info.st_ino, info.st_uid, info.st_gid, info.st_mode & 07777, info.st_nlink, info.st_mtim};
}

TEST_F(HostSharingTest, TheFileStaysWhoseItWas) {
  // An import that changes nothing does not touch the file.
  const Identity untouched = IdentityOf(project_);
  const Result refused = Import({"A=" + (folder_.Path() / "missing.csv").string()});
  EXPECT_EQ(refused.status, 1);
  const Identity after = IdentityOf(project_);
  EXPECT_EQ(after.inode, untouched.inode);
  EXPECT_EQ(after.modified.tv_sec, untouched.modified.tv_sec);
  EXPECT_EQ(after.modified.tv_nsec, untouched.modified.tv_nsec);

  // A second name for the file sees the import.
  fs::create_hard_link(project_, folder_.Path() / "q.xml");
  Result result = Import({A()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadText(folder_.Path() / "q.xml"), ReadText(project_));
  EXPECT_TRUE(HasA());
  EXPECT_EQ(IdentityOf(project_).inode, untouched.inode);
  fs::remove(folder_.Path() / "q.xml");

  // An extended attribute survives a save that replaces the file.
  ASSERT_EQ(setxattr(project_.c_str(), "user.survey", "site-7", 6, 0), 0);
  result = Import({B()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(HasB());
  char value[16] = {};
  EXPECT_EQ(getxattr(project_.c_str(), "user.survey", value, sizeof value), 6);
  EXPECT_STREQ(value, "site-7");
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

TEST_F(HostSharingTest, AGroupMemberWhoIsNotTheOwnerKeepsTheOwnersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to act as two users";
  WriteText(project_, kProject);
  ASSERT_EQ(chown(project_.c_str(), 1, 100), 0);  // daemon:users
  ASSERT_EQ(chmod(project_.c_str(), 0664), 0);
  ASSERT_EQ(chmod(folder_.Path().c_str(), 0777), 0);
  const Identity before = IdentityOf(project_);
  const Result result = Import({A()}, [] {
    const gid_t groups[] = {100};
    if (setgroups(1, groups) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(126);
  });
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(HasA());
  const Identity after = IdentityOf(project_);
  EXPECT_EQ(after.inode, before.inode);
  EXPECT_EQ(after.owner, 1u);
  EXPECT_EQ(after.group, 100u);
  EXPECT_EQ(after.mode, 0664u);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});

  // And the owner can save it afterwards.
  const Result owner = Import({B()}, [] {
    if (setgroups(0, nullptr) != 0 || setgid(100) != 0 || setuid(1) != 0) _exit(126);
  });
  EXPECT_EQ(owner.status, 0) << owner.err;
  EXPECT_TRUE(HasA());
  EXPECT_TRUE(HasB());
}

}  // namespace
