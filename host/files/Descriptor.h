#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "host/files/Room.h"

// An open file of the system's, closed when it goes, and what the room does with one.
// Every failure is a FileError whose reason is the system's, in Japanese.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor();
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Raises FileError: what, then the reason for error.
[[noreturn]] void FailWith(const std::string& what, int error);
// The same for errno.
[[noreturn]] void Fail(const std::string& what);

// Writes all of bytes at the descriptor's position, or from offset.
void WriteAll(int fd, std::string_view bytes);
void WriteAllAt(int fd, std::string_view bytes, off_t offset);

// Whether the file open at fd holds exactly bytes (its size is not asked; bytes past
// their end are not read).
bool StartsWith(int fd, std::string_view bytes);

// Copies the first size bytes of the file open at from over the start of the one at to.
void CopyContent(int from, int to, off_t size);

// Whether the files open at a and b hold the same size bytes.
bool SameContent(int a, int b, off_t size);

// A new file with a short random name in folder (so that it fits beside a name of any
// length) and the mode bits mode (before the umask), opened for reading and writing;
// name is set to it.
int OpenNamedTemporary(int folder, std::string& name, mode_t mode);
// A new random name for a temporary file.
std::string TemporaryName();
