#pragma once

#include <stdexcept>
#include <string>

#include "host/files/Room.h"

// Every file of the user's that the host reads or writes goes through here: projects,
// settings and pictures.

// A file that cannot be read or written; what() is the reason, in Japanese, without the path.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole content of a regular file. A FIFO, device or folder is refused at once
// (never blocks). Raises FileError.
std::string ReadUserFile(const std::string& path);

// Replaces path's content with bytes, whole or not at all: a failure, or the process
// being killed, leaves the old content and no other file. A symbolic link (or a chain of
// them, or a dangling one) is followed and the real file replaced, keeping the link.
// Refuses a write-protected file and anything that exists and is not a regular file.
// Keeps the permissions (and, where allowed, the owner) of an existing file. A full
// disk or a file-size limit raises FileError, provided SIGXFSZ is ignored. Raises FileError.
void WriteUserFile(const std::string& path, const std::string& bytes);

// Whether path (after following links) is an existing file whose mode bits deny us
// writing: the owner's bit when we own it, otherwise the group's or the others' as they
// apply. The superuser, whom the system lets write anything, is held to the owner's bit
// of a file it owns and otherwise to any write bit at all.
bool IsWriteProtected(const std::string& path);
