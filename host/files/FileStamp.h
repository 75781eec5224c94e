#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string_view>

#include "host/files/Room.h"

// What a file was when the host last read or wrote it, to tell before the next save
// whether someone else has changed it since.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // The status change time, which every write moves, also one that sets the
  // modification time back, and which no program can set.
  timespec changed{};
  timespec seen{};  // when the host read or wrote the file

  static FileStamp Of(const struct stat& info);
  // Whether info shows a file that may differ from this one in content: another file
  // (device, inode), another size or modification time answer yes, equal ones no,
  // unless the status changed since or the file had been modified so shortly before it
  // was seen that a later write could have kept the modification time; those are in
  // doubt, and the content must tell.
  enum class Verdict { kSame, kChanged, kInDoubt };
  Verdict Compare(const struct stat& info) const;
  // Whether info shows this very state of the file: nobody has touched it since.
  bool Matches(const struct stat& info) const;
};

// The file as the host last read or wrote it: its stamp and its bytes.
struct FileOrigin {
  FileStamp stamp;
  std::string_view bytes;
};
