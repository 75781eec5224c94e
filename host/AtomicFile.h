#pragma once

#include <stdexcept>
#include <string>

// A file that could not be written; what() gives the system's reason.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes bytes to a new file beside path and renames it over path, so that path holds
// either its old content or the whole new one, never a part. Keeps the permissions of
// an existing file. Raises WriteError and leaves nothing behind when it fails.
void WriteFileAtomically(const std::string& path, const std::string& bytes);
