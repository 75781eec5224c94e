#include "platform/rtl/FileUtils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

namespace {

EFOpenError OpenError(const char16_t* what, const String& path, int err) {
  return EFOpenError(what + (u" \"" + path + u"\". ") + FromUtf8(std::strerror(err)));
}

}  // namespace

bool FileExists(const String& path) {
  struct stat info {};
  return stat(ToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ReadRegularFile(const String& path) {
  // Non-blocking, so that a FIFO put in the file's place after a check cannot hang
  // the open; it is then refused by its type.
  const int fd = open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) throw OpenError(u"Cannot open file", path, errno);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    throw OpenError(u"Not a regular file:", path, EINVAL);
  }
  std::string bytes;
  // The size is a hint only: the file may grow or shrink while it is read.
  bytes.resize(static_cast<size_t>(info.st_size) + 65536);
  size_t used = 0;
  while (true) {
    if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = read(fd, bytes.data() + used, bytes.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      close(fd);
      throw OpenError(u"Cannot read file", path, err);
    }
    used += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(used);
  return bytes;
}

String ExtractFileName(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}
