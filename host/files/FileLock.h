#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "host/files/Room.h"
#include "host/files/UserFile.h"

class QLockFile;

// One writer at a time: while the host has a user's file open for change, a lock file
// beside it (".NAME.lock" in the real file's folder) tells every other copy of the host,
// on this machine or another one sharing the folder. A lock left by a process that died
// on this machine is taken over. Programs other than the host do not know the lock, and
// on a network file system it holds only as far as the server makes creating a file
// exclusive: it is advisory.
class FileLock {
 public:
  // Takes the lock of the file at path, waiting up to wait while another holds it.
  // Raises FileLockedError naming the holder, FileError when no lock can be made there.
  FileLock(const std::string& path, std::chrono::milliseconds wait);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // The real file locked (links followed, absolute).
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  int folder_ = -1;  // kept open when the lock is reached through it
  std::unique_ptr<QLockFile> lock_;
};

// Someone else holds the lock; what() says who, for the user.
class FileLockedError : public FileError {
 public:
  using FileError::FileError;
};
