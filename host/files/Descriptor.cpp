#include "host/files/Descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>

#include "host/files/UserFile.h"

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
    default: return std::string("システムエラー: ") + std::strerror(error);
  }
}

constexpr size_t kChunk = 1 << 16;

// Reads up to size bytes at offset into buffer; answers how many (fewer only at the end).
size_t ReadAt(int fd, char* buffer, size_t size, off_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("読み込みに失敗しました");
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

}  // namespace

Descriptor::~Descriptor() {
  if (fd_ >= 0) close(fd_);
}

void FailWith(const std::string& what, int error) { throw FileError(what + " (" + Reason(error) + ")"); }

void Fail(const std::string& what) { FailWith(what, errno); }

void WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("書き込みに失敗しました");
    done += static_cast<size_t>(n);
  }
}

void WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("書き込みに失敗しました");
    done += static_cast<size_t>(n);
  }
}

bool StartsWith(int fd, std::string_view bytes) {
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
    if (ReadAt(from, chunk.data(), want, done) != want) FailWith("読み込みに失敗しました", EIO);
    WriteAllAt(to, std::string_view(chunk.data(), want), done);
    done += static_cast<off_t>(want);
  }
}

bool SameContent(int a, int b, off_t size) {
  std::array<char, kChunk> left{}, right{};
  for (off_t done = 0; done < size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(left.size()), size - done));
    if (ReadAt(a, left.data(), want, done) != want || ReadAt(b, right.data(), want, done) != want) return false;
    if (std::memcmp(left.data(), right.data(), want) != 0) return false;
    done += static_cast<off_t>(want);
  }
  return true;
}

std::string TemporaryName() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // Seeded anew each time: a forked process must not repeat its parent's names.
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string name = ".bh-";
  for (int i = 0; i < 10; ++i) name += kLetters[pick(random)];
  return name;
}

int OpenNamedTemporary(int folder, std::string& name, mode_t mode) {
  for (;;) {
    name = TemporaryName();
    const int fd = openat(folder, name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) Fail("一時ファイルを作れません");
  }
}
