#include "host/files/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's limit for a path

// The system's reason for errno, in Japanese where the user can act on it.
std::string Reason(int error) {
  switch (error) {
    case ENOENT: return "ファイルがありません";
    case EACCES:
    case EPERM: return "アクセスが許可されていません";
    case ENOSPC: return "ディスクの空きがありません";
    case EDQUOT: return "ディスクの使用量の上限を超えます";
    case EFBIG: return "ファイルの大きさの上限を超えます";
    case EROFS: return "読み取り専用のファイルシステムです";
    case EIO: return "入出力エラーが起きました";
    case ENAMETOOLONG: return "名前が長すぎます";
    case ELOOP: return "シンボリックリンクが多すぎるか循環しています";
    case ENOTDIR: return "フォルダではないものがパスの途中にあります";
    default: return std::string("システムエラー: ") + std::strerror(error);
  }
}

[[noreturn]] void Fail(const std::string& what, int error = errno) {
  throw FileError(what + " (" + Reason(error) + ")");
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

bool InGroup(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int filled = getgroups(count, groups.data());
  for (int i = 0; i < filled; ++i) {
    if (groups[static_cast<size_t>(i)] == group) return true;
  }
  return false;
}

bool DeniesWriting(const struct stat& info) {
  const uid_t self = geteuid();
  if (info.st_uid == self) return (info.st_mode & S_IWUSR) == 0;
  if (self == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) == 0;
  return (info.st_mode & S_IWOTH) == 0;
}

// The file a path finally names, following symbolic links in its last component (the
// system follows those in the folders); exists is false for a file still to be made.
struct RealFile {
  std::filesystem::path path;
  bool exists = false;
  struct stat info {};
};

RealFile Resolve(const std::string& path) {
  RealFile file;
  file.path = path;
  for (int hops = 0;; ++hops) {
    if (lstat(file.path.c_str(), &file.info) != 0) {
      if (errno == ENOENT) return file;
      Fail("ファイルを調べられません");
    }
    if (!S_ISLNK(file.info.st_mode)) {
      file.exists = true;
      return file;
    }
    if (hops == kMaxLinks) Fail("リンク先をたどれません", ELOOP);
    std::array<char, 4096> target{};
    const ssize_t length = readlink(file.path.c_str(), target.data(), target.size());
    if (length < 0) Fail("リンク先を読めません");
    if (static_cast<size_t>(length) == target.size()) Fail("リンク先を読めません", ENAMETOOLONG);
    const std::filesystem::path next(std::string(target.data(), static_cast<size_t>(length)));
    file.path = next.is_absolute() ? next : file.path.parent_path() / next;
  }
}

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("書き込みに失敗しました");
    done += static_cast<size_t>(n);
  }
}

// A short name for the temporary file, so that it fits beside a name of any length.
std::string TemporaryName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Seeded anew each time: a forked process must not repeat its parent's names.
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = ".bh-";
  for (int i = 0; i < 10; ++i) name += kLetters[pick(random)];
  return name;
}

// An unnamed file in the folder: nothing is left of it when the process dies before it
// is linked. Answers -1 when the file system cannot make one.
int OpenUnnamed(int folder) {
  const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
  Fail("一時ファイルを作れません");
}

// Gives the unnamed file fd a temporary name in folder and answers it.
std::string LinkUnnamed(int fd, int folder) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (;;) {
    const std::string name = TemporaryName();
    if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno == EEXIST) continue;
    // Without /proc the descriptor itself can be linked, given the capability for it.
    if (errno == ENOENT && linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return name;
    if (errno == EEXIST) continue;
    Fail("一時ファイルを作れません");
  }
}

// A new file with a temporary name in folder, for file systems without unnamed files.
int OpenNamed(int folder, std::string& name) {
  for (;;) {
    name = TemporaryName();
    const int fd = openat(folder, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) Fail("一時ファイルを作れません");
  }
}

}  // namespace

std::string ReadUserFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) throw FileError("ファイルがありません");
    if (errno == EACCES) throw FileError("読み取りが許可されていません");
    Fail("開けません");
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) Fail("ファイルを調べられません");
  if (S_ISDIR(info.st_mode)) throw FileError("フォルダです");
  if (!S_ISREG(info.st_mode)) throw FileError("通常のファイルではありません (FIFO やデバイスなど)");
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t n = read(fd.Get(), chunk.data(), chunk.size());
    if (n == 0) return bytes;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("読み込みに失敗しました");
    bytes.append(chunk.data(), static_cast<size_t>(n));
  }
}

bool IsWriteProtected(const std::string& path) {
  const RealFile file = Resolve(path);
  return file.exists && S_ISREG(file.info.st_mode) && DeniesWriting(file.info);
}

void WriteUserFile(const std::string& path, const std::string& bytes) {
  const RealFile file = Resolve(path);
  if (file.exists) {
    if (S_ISDIR(file.info.st_mode)) throw FileError("同じ名前のフォルダがあります");
    if (!S_ISREG(file.info.st_mode)) throw FileError("通常のファイルではありません (FIFO やデバイスなど)");
    if (DeniesWriting(file.info)) throw FileError("書き込み禁止のファイルです");
  }
  std::filesystem::path folderPath = file.path.parent_path();
  if (folderPath.empty()) folderPath = ".";
  const std::string name = file.path.filename().string();

  Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    if (errno == ENOENT) throw FileError("保存先のフォルダがありません");
    Fail("保存先のフォルダを開けません");
  }
  std::string temporary;  // the name while the file has one and is not yet in place
  try {
    int raw = OpenUnnamed(folder.Get());
    const bool unnamed = raw >= 0;
    if (!unnamed) raw = OpenNamed(folder.Get(), temporary);
    Descriptor out(raw);
    WriteAll(out.Get(), bytes);
    if (file.exists) {
      // Owner first: changing it clears the set-user-ID bits that fchmod then restores.
      // Only the superuser may give a file away; anyone else keeps the file as theirs.
      if (fchown(out.Get(), file.info.st_uid, file.info.st_gid) != 0 && errno != EPERM) Fail("所有者を保てません");
      if (fchmod(out.Get(), file.info.st_mode & 07777) != 0) Fail("アクセス権を保てません");
    }
    if (fsync(out.Get()) != 0) Fail("書き込みを確定できません");
    // A kill from the link to the rename, two calls apart, leaves the temporary behind
    // (a named one, from its making): the system has no call that links over a name.
    if (unnamed) temporary = LinkUnnamed(out.Get(), folder.Get());
    if (renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) != 0) Fail("置き換えられません");
    temporary.clear();
  } catch (...) {
    if (!temporary.empty()) unlinkat(folder.Get(), temporary.c_str(), 0);
    throw;
  }
  // Makes the rename itself last; some file systems cannot sync a folder (EINVAL).
  if (fsync(folder.Get()) != 0 && errno != EINVAL) Fail("書き込みを確定できません");
}
