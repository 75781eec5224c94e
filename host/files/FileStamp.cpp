#include "host/files/FileStamp.h"

namespace {

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// Modification times are coarse on some file systems (two seconds on FAT), and even
// nanosecond ones move in clock ticks: a write this close to a reading may keep the time.
constexpr time_t kCoarsest = 2;

}  // namespace

FileStamp FileStamp::Of(const struct stat& info) {
  FileStamp stamp;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  stamp.changed = info.st_ctim;
  clock_gettime(CLOCK_REALTIME, &stamp.seen);
  return stamp;
}

bool FileStamp::Matches(const struct stat& info) const {
  return info.st_dev == device && info.st_ino == inode && info.st_size == size && info.st_mtim == modified &&
         info.st_ctim == changed;
}

FileStamp::Verdict FileStamp::Compare(const struct stat& info) const {
  if (info.st_dev != device || info.st_ino != inode || info.st_size != size || !(info.st_mtim == modified)) {
    return Verdict::kChanged;
  }
  if (!(info.st_ctim == changed) || modified.tv_sec + kCoarsest >= seen.tv_sec) return Verdict::kInDoubt;
  return Verdict::kSame;
}
