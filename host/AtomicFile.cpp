/*
 * Writes a file so that its path shows either the old content or the whole new content. The bytes
 * go to a private temporary file that mkstemp makes beside the path. That file is given the
 * existing file's mode, or the umask default when there is none, then flushed with fsync and
 * renamed over the path. On any failure the descriptor is closed if still open, the temporary file
 * is unlinked, and a WriteError is raised from errno.
 */
#include "host/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

mode_t FileMode(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  // umask can only be read by setting it, so it is set to 0 and put back at once; a mask of 022
  // gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The reason of the last failed call, as WriteError.
[[noreturn]] void Fail() { throw WriteError(std::strerror(errno)); }

void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is retried, and a short write moves done forward until every byte is
    // out.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail();
    done += static_cast<size_t>(n);
  }
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) Fail();
  bool closed = false;
  try {
    WriteAll(fd, bytes);
    // mkstemp makes the file private; keep the permissions the document had.
    if (fchmod(fd, FileMode(path)) != 0 || fsync(fd) != 0) Fail();
    // This is set before close is called, so a close that fails is not closed a second time in the
    // handler.
    closed = true;
    if (close(fd) != 0) Fail();
    if (rename(temp.c_str(), path.c_str()) != 0) Fail();
  } catch (...) {
    if (!closed) close(fd);
    unlink(temp.c_str());
    throw;
  }
}
