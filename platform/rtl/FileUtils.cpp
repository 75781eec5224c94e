#include "platform/rtl/FileUtils.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

namespace {

EFOpenError OpenError(const char16_t* what, const String& path, int err) {
  return EFOpenError(what + (u" \"" + path + u"\". ") + FromUtf8(std::strerror(err)));
}

// Opens the regular file at path for reading. Non-blocking, so that a FIFO put in the
// file's place after a check cannot hang the open; it is then refused by its type.
int OpenRegularFile(const String& path, struct stat& info) {
  const int fd = open(ToNativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw OpenError(u"Cannot open file", path, errno);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    throw OpenError(u"Not a regular file:", path, EINVAL);
  }
  return fd;
}

// Reads fd to its end. reserve(capacity, used) answers a buffer of capacity bytes
// that starts with the first used bytes read so far. Answers the count of bytes. A file
// larger than kMostFileBytes is refused before memory is taken for it.
template <typename Reserve>
size_t ReadToEnd(int fd, const String& path, size_t sizeHint, Reserve reserve) {
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (sizeHint > kMostFileBytes) throw OpenError(u"File too large:", path, EFBIG);
  // The size is a hint only: the file may grow or shrink while it is read.
  size_t capacity = sizeHint + 65536;
  char* data = reserve(capacity, 0);
  size_t used = 0;
  while (true) {
    if (used == capacity) {
      if (capacity > kMostFileBytes) throw OpenError(u"File too large:", path, EFBIG);  // grown while read
      data = reserve(capacity *= 2, used);
    }
    const ssize_t n = read(fd, data + used, capacity - used);
    if (n == 0) return used;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw OpenError(u"Cannot read file", path, errno);
    }
    used += static_cast<size_t>(n);
  }
}

}  // namespace

bool FileExists(const String& path) {
  struct stat info {};
  return stat(ToNativePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadRegularFile(const String& path) {
  struct stat info {};
  const int fd = OpenRegularFile(path, info);
  std::string bytes;
  bytes.resize(ReadToEnd(fd, path, static_cast<size_t>(info.st_size), [&](size_t capacity, size_t) {
    bytes.resize(capacity);
    return bytes.data();
  }));
  return bytes;
}

TFileBytes ReadRegularFileBytes(const String& path) {
  struct stat info {};
  const int fd = OpenRegularFile(path, info);
  TFileBytes bytes;
  bytes.Size = ReadToEnd(fd, path, static_cast<size_t>(info.st_size), [&](size_t capacity, size_t used) {
    // Not zeroed: read overwrites it.
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    AdviseHugePages(data.get(), capacity);
    if (used != 0) std::memcpy(data.get(), bytes.Data.get(), used);
    bytes.Data = std::move(data);
    return bytes.Data.get();
  });
  return bytes;
}

void AdviseHugePages(const void* data, size_t size) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHugePage - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

String ExtractFileName(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}
