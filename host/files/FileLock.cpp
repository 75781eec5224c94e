#include "host/files/FileLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "host/files/Descriptor.h"
#include "host/files/SideFileName.h"
#include "host/files/UserFile.h"

namespace {

constexpr off_t kMostLock = 4096;  // a lock holds four short lines
constexpr auto kPoll = std::chrono::milliseconds(100);
// A lock file is written right after it is made: one that is still empty after this
// long was left so, not caught in the making.
constexpr time_t kMaking = 2;

std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry {};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->pw_name;
  return std::to_string(uid);
}

std::string HostName() {
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return "localhost";
  return name.data();
}

// A process's name as the system keeps it (at most 15 bytes), "" when it is gone.
std::string ProgramOf(const std::string& pid) {
  std::ifstream comm("/proc/" + pid + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

std::string OwnProgram() { return ProgramOf("self"); }

// Where this process's id means something: its process namespace and the system's boot,
// "pid:[4026531836] 0f4b…". Empty parts where the system does not tell.
std::string OwnPlace() {
  std::array<char, 64> space{};
  const ssize_t length = readlink("/proc/self/ns/pid", space.data(), space.size() - 1);
  std::ifstream bootFile("/proc/sys/kernel/random/boot_id");
  std::string boot;
  std::getline(bootFile, boot);
  return (length > 0 ? std::string(space.data(), static_cast<size_t>(length)) : std::string("-")) + " " +
         (boot.empty() ? std::string("-") : boot);
}

// What a lock file says of its holder: the process id, its program and its host, and
// (in locks of this version on) its process namespace and boot (see OwnPlace).
struct Holder {
  long pid = 0;
  std::string program;
  std::string host;
  std::string place;
};

std::optional<Holder> ParseLock(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty() && lines.size() < 4) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 3) return std::nullopt;
  Holder holder;
  const auto [end, error] = std::from_chars(lines[0].data(), lines[0].data() + lines[0].size(), holder.pid);
  if (error != std::errc() || end != lines[0].data() + lines[0].size() || holder.pid <= 0) return std::nullopt;
  holder.program = lines[1];
  holder.host = lines[2];
  if (holder.host.empty()) return std::nullopt;
  if (lines.size() > 3) holder.place = lines[3];
  return holder;
}

// Whether the process pid has ended and only waits for its parent to collect it.
bool Zombie(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "pid (program) state ...": the program's name may hold anything, the state follows its last ')'.
  const size_t end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z';
}

// Whether the holder, on this host, is gone or its process id now belongs to another
// program (the system reuses them).
bool Gone(const Holder& holder) {
  if (kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH) return true;
  if (Zombie(holder.pid)) return true;
  const std::string now = ProgramOf(std::to_string(holder.pid));
  return now.empty() || now != holder.program;
}

// Where a lock of this host was made, as far as its process id goes: here (or by a
// version that did not say), before the system last started, or in another process
// namespace (a container), where its number means nothing to us.
enum class Reach { kHere, kEarlierBoot, kOtherSpace };

Reach ReachOf(const Holder& holder) {
  if (holder.place.empty()) return Reach::kHere;
  const std::string own = OwnPlace();
  const auto boot = [](const std::string& place) { return place.substr(std::min(place.find(' '), place.size())); };
  if (boot(holder.place) != boot(own)) return Reach::kEarlierBoot;
  return holder.place == own ? Reach::kHere : Reach::kOtherSpace;
}

}  // namespace

namespace {

// What stands at the lock's name, judged: who holds it (for the message), and whether
// it is stale (its holder, of this host, is gone). What is no lock raises FileError
// naming it; another host's lock, once the wait is over, FileLockedError.
struct Verdict {
  std::string who;
  bool stale = false;
};

Verdict Judge(int fd, const struct stat& info, const std::string& shown, bool waitOver) {
  const std::string removal = "。ほかにこのファイルを開いている人がいないことを確かめてから、" + shown + " を削除してください";
  if (!S_ISREG(info.st_mode)) throw FileError("ロックファイルの名前に通常のファイルではないもの " + shown + " があります" + removal);
  if (info.st_size > kMostLock) throw FileError("ロックファイル " + shown + " が大きすぎてロックとして読めません" + removal);
  std::string text(static_cast<size_t>(info.st_size), '\0');
  const ssize_t n = pread(fd, text.data(), text.size(), 0);
  if (n < 0) Fail("ロックファイル " + shown + " を読めません");
  text.resize(static_cast<size_t>(n));
  const std::string user = UserName(info.st_uid);
  const std::optional<Holder> holder = ParseLock(text);
  if (!holder) {
    if (text.empty() && info.st_mtim.tv_sec + kMaking >= time(nullptr)) return {user + " (ロックを作成中)", false};
    throw FileError("ロックファイル " + shown + " の内容がロックとして読めません" + removal);
  }
  const std::string who = user + " (" + holder->host + ", プロセス " + std::to_string(holder->pid) + ")";
  if (holder->host == HostName()) {
    switch (ReachOf(*holder)) {
      case Reach::kHere:
        return {who, Gone(*holder)};
      case Reach::kEarlierBoot:
        return {who, true};
      case Reach::kOtherSpace:
        if (waitOver) {
          throw FileLockedError(who + " が別の PID 名前空間 (コンテナなど) で編集中です。そこで開いていないことを確かめてから、ロックファイル " +
                                shown + " を削除してください");
        }
        return {who, false};
    }
  }
  if (waitOver) {
    throw FileLockedError(who + " が別のコンピューターで編集中です。" + holder->host +
                          " で開いていないことを確かめてから、ロックファイル " + shown + " を削除してください");
  }
  return {who, false};
}

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait, const Waiting& waiting)
    : path_(RealPath(path)) {
  const std::filesystem::path real(path_);
  folder_ = open(real.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) Fail("ロックファイルのフォルダを開けません");
  name_ = SideFileName(real.filename().string(), ".lock");
  const std::string shown = (real.parent_path() / name_).string();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool told = false;
  try {
    while (!Make(shown)) {
      // Someone's lock, or something else at its name: never followed, never waited on.
      Descriptor existing(openat(folder_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (existing.Get() < 0) {
        if (errno == ENOENT) continue;  // released meanwhile
        if (errno == ELOOP) {
          throw FileError("ロックファイルの名前にシンボリックリンク " + shown +
                          " があります。ほかにこのファイルを開いている人がいないことを確かめてから、削除してください");
        }
        Fail("ロックファイル " + shown + " を読めません");
      }
      struct stat info {};
      if (fstat(existing.Get(), &info) != 0) Fail("ロックファイル " + shown + " を調べられません");
      const bool waitOver = std::chrono::steady_clock::now() >= deadline;
      const Verdict verdict = Judge(existing.Get(), info, shown, waitOver);
      if (verdict.stale) {
        // Taken over by one process at a time: the flock keeps a second one from
        // removing the lock that the first has just made.
        struct stat named {};
        if (flock(existing.Get(), LOCK_EX | LOCK_NB) == 0 &&
            fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev &&
            named.st_ino == info.st_ino && unlinkat(folder_, name_.c_str(), 0) != 0 && errno != ENOENT) {
          Fail("古いロックファイル " + shown + " を削除できません");
        }
        continue;
      }
      if (waitOver) throw FileLockedError(verdict.who + " が編集中です");
      if (!told && waiting) waiting(verdict.who);
      told = true;
      std::this_thread::sleep_for(kPoll);
    }
  } catch (...) {
    close(folder_);
    throw;
  }
}

bool FileLock::Make(const std::string& shown) {
  const int made = openat(folder_, name_.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (made < 0) {
    if (errno == EEXIST) return false;
    Fail("ロックファイル " + shown + " を作れません");
  }
  const Descriptor lock(made);
  struct stat info {};
  if (fstat(made, &info) == 0) {
    device_ = info.st_dev;
    inode_ = info.st_ino;
  }
  try {
    WriteAll(made, std::to_string(getpid()) + "\n" + OwnProgram() + "\n" + HostName() + "\n" + OwnPlace() + "\n");
  } catch (...) {
    unlinkat(folder_, name_.c_str(), 0);
    throw;
  }
  return true;
}

FileLock::~FileLock() {
  // Only our own: a lock that someone removed and made anew is theirs.
  struct stat named {};
  if (fstatat(folder_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == device_ &&
      named.st_ino == inode_) {
    unlinkat(folder_, name_.c_str(), 0);
  }
  close(folder_);
}
