#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>

#include "host/files/Room.h"

// The files that one run writes, one per borehole, so that no two outputs land in one
// file: names made unique can still reach one file through a link, or on a file system
// that ignores case ("B-1" and "b-1" on a memory stick).
class OutputFiles {
 public:
  // Whether path now names a file this run has written.
  bool Holds(const std::string& path) const;
  // Notes the file at path as one this run has written.
  void Add(const std::string& path);

 private:
  std::set<std::pair<dev_t, ino_t>> written_;
};

// The message for an output that would land in a file of the run's, naming it.
std::string CollisionMessage(const std::string& path);
