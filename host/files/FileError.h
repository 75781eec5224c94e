#pragma once

#include <stdexcept>
#include <string>

#include "host/files/Room.h"

// A file that cannot be read or written; what() is the reason, in Japanese, without the path.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& what, int code = 0) : std::runtime_error(what), code_(code) {}
  // The system's error number behind it, 0 when none.
  int Code() const { return code_; }

 private:
  int code_;
};

// The file on disk is no longer the one the host read: someone else changed, replaced
// or removed it. Nothing was written.
class FileChangedError : public FileError {
 public:
  using FileError::FileError;
};
