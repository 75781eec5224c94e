#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "host/files/FileError.h"
#include "host/files/Room.h"

// One writer at a time: while the host has a user's file open for change, a lock file
// beside it (".NAME.lock" in the real file's folder) tells every other copy of the host,
// on this machine or another one sharing the folder. It holds the holder's process id,
// program and host name. A lock left by a process of this host that is gone, or whose
// process id now belongs to another program, is taken over; one of another host never is.
// Programs other than the host do not know the lock, and on a network file system it
// holds only as far as the server makes creating a file exclusive: it is advisory.
class FileLock {
 public:
  // Told once, with who holds the lock, when a wait for it begins.
  using Waiting = std::function<void(const std::string& holder)>;

  // Takes the lock of the file at path, waiting up to wait while another holds it.
  // Raises FileLockedError naming the holder, FileError when no lock can be made there
  // or what stands at the lock's name is no lock (the message names it and says what
  // to do).
  FileLock(const std::string& path, std::chrono::milliseconds wait, const Waiting& waiting = {});
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // The real file locked (links followed, absolute).
  const std::string& Path() const { return path_; }

 private:
  // Makes the lock file with this process as its holder; false when something stands
  // at its name already.
  bool Make(const std::string& shown);

  std::string path_;
  int folder_ = -1;  // the lock's folder, open for the lock's lifetime
  std::string name_;  // the lock file's name in it
  dev_t device_ = 0;  // and the lock file made, so that only ours is removed
  ino_t inode_ = 0;
};

// Someone else holds the lock; what() says who, for the user.
class FileLockedError : public FileError {
 public:
  using FileError::FileError;
};
