/*
 * Wraps the POSIX file calls a save uses. Each write, sync, truncate, create, link and rename
 * first passes FaultAt, so a test can make it fail, and every failure becomes a FileError with the
 * system's Japanese reason. Writes loop over partial results and EINTR; reads and comparisons go
 * through ReadAt in 64 KiB chunks. Temporary files are either made unnamed and later linked under
 * a random name, or made named with O_EXCL, and RenameAs never replaces an existing name.
 */
#include "host/files/Descriptor.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

#include "host/files/FaultPoint.h"
#include "host/files/FileError.h"

namespace {

// The system's reason for error, in Japanese where the user can act on it.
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
    // Errors the user cannot act on keep the system's own text after a fixed prefix.
    default: return std::string("システムエラー: ") + std::strerror(error);
  }
}

// The buffer size for reads; SameContent holds two such arrays on the stack.
constexpr size_t kChunk = 1 << 16;
// Big writes go in pieces, each its own fault point: a kill may fall between any two.
constexpr size_t kWriteChunk = 1 << 20;

// Reads up to size bytes at offset into buffer; answers how many (fewer only at the end).
size_t ReadAt(int fd, char* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("読み込みに失敗しました");
    // Zero bytes means end of file, so a result short of size happens only there; EINTR is simply
    // retried.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

// -1 means nothing is held; Release sets it, so a released descriptor is never closed here.
Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

void Descriptor::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

std::string SystemReason(int error) { return Reason(error); }

// The message is what followed by the reason in parentheses; the error number travels in the
// FileError so that ThrowWithRoom can test it.
void FailWith(const std::string& what, int error) { throw FileError(what + " (" + Reason(error) + ")", error); }

// Reads errno when it is called, so it must follow the failing call before anything else can
// change errno.
void Fail(const std::string& what) { FailWith(what, errno); }

std::string SizeText(uint64_t bytes) {
  char text[32];
  // Below 1 MiB the size is rounded up to whole KB (1 byte gives "1 KB", 1536 gives "2 KB");
  // above, one decimal of MB (1,572,864 gives "1.5 MB").
  if (bytes < 1024 * 1024) {
    std::snprintf(text, sizeof text, "%.0f KB", std::ceil(static_cast<double>(bytes) / 1024.0));
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  }
  return text;
}

void ThrowWithRoom(const FileError& error, int folder, uint64_t needed) {
  if (error.Code() != ENOSPC && error.Code() != EDQUOT) throw;  // as it was, FileChangedError too
  std::string text = error.what();
  // With a known size, the free space follows in parentheses; without one, it stands as its own
  // sentence. When fstatvfs fails, the free space is left out.
  if (needed > 0) text += "。保存には " + SizeText(needed) + " の空きが要ります";
  struct statvfs info {};
  if (fstatvfs(folder, &info) == 0) {
    text += (needed > 0 ? " (いまの空きは " : "。いまの空きは ") +
            SizeText(static_cast<uint64_t>(info.f_bavail) * info.f_frsize) + (needed > 0 ? ")" : " です");
  }
  // Raised as a plain FileError with the original code and the longer message.
  throw FileError(text, error.Code());
}

void WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Pieces of at most 1 MiB: a 2.5 MiB write goes as 1, 1 and 0.5 MiB, and a short write resumes
    // from where it stopped.
    const size_t want = std::min(kWriteChunk, bytes.size() - done);
    // A faulted step leaves the hook's errno, which Fail then reports.
    const ssize_t n = FaultAt("write") ? -1 : write(fd, bytes.data() + done, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("書き込みに失敗しました");
    done += static_cast<size_t>(n);
  }
}

void WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const size_t want = std::min(kWriteChunk, bytes.size() - done);
    // pwrite leaves the descriptor's file position where it was.
    const ssize_t n = FaultAt("write") ? -1 : pwrite(fd, bytes.data() + done, want, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("書き込みに失敗しました");
    done += static_cast<size_t>(n);
  }
}

void Sync(int fd, const std::string& what) {
  if (FaultAt("fsync") || fsync(fd) != 0) Fail(what);
}

void SyncFolder(int folder) {
  // Some file systems cannot sync a folder (EINVAL).
  if ((FaultAt("fsync") || fsync(folder) != 0) && errno != EINVAL) Fail("書き込みを確定できません");
}

void Truncate(int fd, off_t size) {
  if (FaultAt("truncate") || ftruncate(fd, size) != 0) Fail("書き込みに失敗しました");
}

bool StartsWith(int fd, std::string_view bytes) {
  // Compares from offset 0; empty bytes answer true without reading, and a file shorter than bytes
  // answers false.
  std::array<char, kChunk> chunk{};
  for (size_t done = 0; done < bytes.size();) {
    const size_t want = std::min(chunk.size(), bytes.size() - done);
    if (ReadAt(fd, chunk.data(), want, static_cast<off_t>(done)) != want) return false;
    if (std::memcmp(chunk.data(), bytes.data() + done, want) != 0) return false;
    done += want;
  }
  return true;
}

void CopyContent(int from, int to, off_t size) {
  std::array<char, kChunk> chunk{};
  for (off_t done = 0; done < size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(chunk.size()), size - done));
    // A short read sets no errno, so EIO is given; the target's bytes past size are left as they
    // were.
    if (ReadAt(from, chunk.data(), want, done) != want) FailWith("読み込みに失敗しました", EIO);
    WriteAllAt(to, std::string_view(chunk.data(), want), done);
    done += static_cast<off_t>(want);
  }
}

bool SameContent(int a, int b, off_t size) {
  std::array<char, kChunk> left{}, right{};
  for (off_t done = 0; done < size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(left.size()), size - done));
    // A file shorter than size answers false; a size of 0 answers true.
    if (ReadAt(a, left.data(), want, done) != want || ReadAt(b, right.data(), want, done) != want) return false;
    if (std::memcmp(left.data(), right.data(), want) != 0) return false;
    done += static_cast<off_t>(want);
  }
  return true;
}

int OpenUnnamed(int folder, mode_t mode) {
  if (FaultAt("create")) Fail("一時ファイルを作れません");
  const int fd = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  if (fd >= 0) return fd;
  // Taken as no support for unnamed files: answers -1 instead of raising.
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
  Fail("一時ファイルを作れません");
}

bool LinkAs(int fd, int folder, const std::string& name) {
  // Linking the /proc path with AT_SYMLINK_FOLLOW links the open file itself, not the symbolic
  // link.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (FaultAt("link")) Fail("一時ファイルを作れません");
  if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  // A taken name is not a failure: LinkUnnamed tries another.
  if (errno == EEXIST) return false;
  // Without /proc the descriptor itself can be linked, given the capability for it.
  if (errno == ENOENT && linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  Fail("一時ファイルを作れません");
}

std::string LinkUnnamed(int fd, int folder) {
  // Loops until a random name is free; every other failure raises from LinkAs.
  for (;;) {
    const std::string name = TemporaryName();
    if (LinkAs(fd, folder, name)) return name;
  }
}

bool RenameAs(int folder, const std::string& from, const std::string& name) {
  if (FaultAt("rename")) Fail("置き換えられません");
  // RENAME_NOREPLACE refuses with EEXIST when name exists.
  if (renameat2(folder, from.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // File systems that cannot refuse to replace: a link cannot replace anything.
  if (errno == EINVAL && linkat(folder, from.c_str(), folder, name.c_str(), 0) == 0) {
    unlinkat(folder, from.c_str(), 0);
    return true;
  }
  if (errno == EEXIST) return false;
  Fail("置き換えられません");
}

std::string TemporaryName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Seeded anew each time: a forked process must not repeat its parent's names.
  std::mt19937 random{std::random_device{}()};
  // sizeof counts the closing zero byte, so the last index is 35, the last of the 36 letters;
  // names are ".bh-" plus 10 of them, hidden by their leading dot.
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = ".bh-";
  for (int i = 0; i < 10; ++i) name += kLetters[pick(random)];
  return name;
}

int OpenNamedTemporary(int folder, std::string& name, mode_t mode) {
  for (;;) {
    name = TemporaryName();
    if (FaultAt("create")) Fail("一時ファイルを作れません");
    // O_EXCL fails with EEXIST on a name that is taken, and the loop then draws another.
    const int fd = openat(folder, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) Fail("一時ファイルを作れません");
  }
}
