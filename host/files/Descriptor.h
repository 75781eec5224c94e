#pragma once

#include <sys/types.h>

#include <cstdint>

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
  // Closes the file held and holds fd instead.
  void Reset(int fd);
  // Hands the file over to the caller, who closes it.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The system's reason for error, in Japanese where the user can act on it.
std::string SystemReason(int error);
// Raises FileError: what, then the reason for error.
[[noreturn]] void FailWith(const std::string& what, int error);
// The same for errno.
[[noreturn]] void Fail(const std::string& what);
// Inside a handler of error: raises it again; for a full disk (or quota) its message also says how much room a
// save of needed bytes takes, and how much the file system of folder has left.
class FileError;
[[noreturn]] void ThrowWithRoom(const FileError& error, int folder, uint64_t needed);
// A size for the user: "850 KB", "12.3 MB".
std::string SizeText(uint64_t bytes);

// Writes all of bytes at the descriptor's position, or from offset.
void WriteAll(int fd, std::string_view bytes);
void WriteAllAt(int fd, std::string_view bytes, off_t offset);

// fsync, failing with what; the folder's, which some file systems cannot do, fails
// only for other reasons.
void Sync(int fd, const std::string& what);
void SyncFolder(int folder);
// ftruncate.
void Truncate(int fd, off_t size);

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
// An unnamed file in folder with the mode bits mode (before the umask), open for reading
// and writing: nothing is left of it when the process dies before it is linked. Answers
// -1 when the file system cannot make one.
int OpenUnnamed(int folder, mode_t mode);
// Links the unnamed file open at fd into folder as name; false when name exists.
bool LinkAs(int fd, int folder, const std::string& name);
// Links it under a new temporary name, and answers that.
std::string LinkUnnamed(int fd, int folder);
// Renames from to name in folder, unless name exists: then false.
bool RenameAs(int folder, const std::string& from, const std::string& name);

// A new random name for a temporary file.
std::string TemporaryName();
