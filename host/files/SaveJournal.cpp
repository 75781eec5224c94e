#include "host/files/SaveJournal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <array>
#include <cerrno>
#include <charconv>

#include "host/files/Descriptor.h"
#include "host/files/FaultPoint.h"
#include "host/files/FileError.h"
#include "host/files/SideFileName.h"

namespace {

constexpr std::string_view kFirstLine = "borehole-host in-place save 1\n";
constexpr off_t kMostJournal = 64 * 1024;

bool ReadNumber(std::string_view& text, std::string_view key, off_t& number, std::string& digest) {
  if (text.substr(0, key.size()) != key) return false;
  text.remove_prefix(key.size());
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || number < 0 || end == text.data() + text.size() || *end != ' ') return false;
  text.remove_prefix(static_cast<size_t>(end - text.data()) + 1);
  const size_t lineEnd = text.find('\n');
  if (lineEnd != 64) return false;
  digest = std::string(text.substr(0, lineEnd));
  text.remove_prefix(lineEnd + 1);
  return digest.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The file named name in folder, opened without following a link and without waiting
// on a FIFO; -1 when there is none. Anything but a regular file is refused.
int OpenSide(int folder, const std::string& name, int flags, const std::string& shown) {
  const int fd = openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return -1;
    if (errno == ELOOP) throw FileError(shown + " はシンボリックリンクです。保存の控えではないので削除してください");
    Fail(shown + " を開けません");
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    throw FileError(shown + " は通常のファイルではありません。保存の控えではないので削除してください");
  }
  return fd;
}

// Whether name in folder still is the file open at fd.
bool StillNamed(int folder, const std::string& name, int fd) {
  struct stat named {}, open {};
  return fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &open) == 0 &&
         named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

// What stands at a leftover's name, seen without following it.
struct Leftover {
  std::string name;
  std::string shown;
  bool exists = false;
  struct stat info {};
};

Leftover Look(int folder, const std::string& name, const std::string& shown) {
  Leftover side{name, shown};
  if (fstatat(folder, name.c_str(), &side.info, AT_SYMLINK_NOFOLLOW) == 0) {
    side.exists = true;
  } else if (errno != ENOENT) {
    Fail(shown + " を調べられません");
  }
  return side;
}

// Whether a save holds the copy now. A copy we may not open cannot tell, and is judged
// by whose it is.
bool SaveRunning(int folder, const Leftover& copy) {
  if (!copy.exists || !S_ISREG(copy.info.st_mode)) return false;
  const Descriptor fd(openat(folder, copy.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) return false;
  if (flock(fd.Get(), LOCK_SH | LOCK_NB) == 0) return false;
  return errno == EWOULDBLOCK;
}

// Whether fd is the file side saw, or, for none, that side saw none either.
bool StillTheOneSeen(const Descriptor& fd, const Leftover& side) {
  if (fd.Get() < 0) return !side.exists;
  struct stat info {};
  return side.exists && fstat(fd.Get(), &info) == 0 && info.st_dev == side.info.st_dev &&
         info.st_ino == side.info.st_ino;
}

// Whose leftovers recovery may act on: those of the file's owner, or ours when we may
// write the file, on the file's own device. Without a file, ours only.
struct Trust {
  dev_t device = 0;
  uid_t owner = 0;
  bool mayWrite = false;

  // Why side is left alone; empty when it may be acted on.
  std::string Distrust(const Leftover& side) const {
    const std::string tail = " ので、中断された保存の控えとしては使わず、そのままにしました";
    if (side.info.st_dev != device) return side.shown + " は別のファイルシステムにある" + tail;
    if (side.info.st_uid == owner || (side.info.st_uid == geteuid() && mayWrite)) return {};
    return side.shown + " は別のユーザー (UID " + std::to_string(side.info.st_uid) + ") のものな" + tail;
  }
};

Trust TrustFor(int folder, const std::string& name) {
  Trust trust;
  struct stat info {};
  if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    trust.device = info.st_dev;
    trust.owner = info.st_uid;
    trust.mayWrite = faccessat(folder, name.c_str(), W_OK, AT_EACCESS) == 0;
  } else {
    if (fstat(folder, &info) != 0) Fail("保存先のフォルダを調べられません");
    trust.device = info.st_dev;
    trust.owner = geteuid();
    trust.mayWrite = true;
  }
  return trust;
}

void Remove(int folder, const std::string& name) {
  if ((FaultAt("unlink") || unlinkat(folder, name.c_str(), 0) != 0) && errno != ENOENT) {
    Fail(name + " を削除できません");
  }
  SyncFolder(folder);
}

}  // namespace

std::string SaveJournal::Text(std::string_view copyName) const {
  return std::string(kFirstLine) + "old " + std::to_string(oldSize) + " " + oldDigest + "\nnew " +
         std::to_string(newSize) + " " + newDigest + "\ncopy " + std::string(copyName) + "\n";
}

std::optional<SaveJournal> SaveJournal::Parse(std::string_view text) {
  if (text.substr(0, kFirstLine.size()) != kFirstLine) return std::nullopt;
  text.remove_prefix(kFirstLine.size());
  SaveJournal journal;
  if (!ReadNumber(text, "old ", journal.oldSize, journal.oldDigest)) return std::nullopt;
  if (!ReadNumber(text, "new ", journal.newSize, journal.newDigest)) return std::nullopt;
  return journal;
}

bool SaveRunning(int folder, const std::string& name) {
  const std::string copyName = SaveCopyName(name);
  return SaveRunning(folder, Look(folder, copyName, copyName));
}

std::string SaveCopyName(std::string_view name) { return SideFileName(name, ".save-copy"); }
std::string SaveJournalName(std::string_view name) { return SideFileName(name, ".save-journal"); }

std::string ContentDigest(std::string_view bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

std::string ContentDigest(int fd, off_t size) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  std::array<char, 1 << 16> chunk{};
  for (off_t done = 0; done < size;) {
    const size_t want = static_cast<size_t>(std::min<off_t>(static_cast<off_t>(chunk.size()), size - done));
    const ssize_t n = pread(fd, chunk.data(), want, done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("読み込みに失敗しました");
    if (n == 0) break;
    hash.addData(QByteArrayView(chunk.data(), n));
    done += n;
  }
  return hash.result().toHex().toStdString();
}

std::optional<std::string> RecoverSave(int folder, const std::string& name, const std::string& shown,
                                       bool* saving) {
  if (saving != nullptr) *saving = false;
  const std::string copyName = SaveCopyName(name), journalName = SaveJournalName(name);
  const std::string shownFolder = shown.substr(0, shown.size() - std::min(shown.size(), name.size()));
  const Leftover copySide = Look(folder, copyName, shownFolder + copyName);
  const Leftover journalSide = Look(folder, journalName, shownFolder + journalName);
  if (!copySide.exists && !journalSide.exists) return std::nullopt;
  if (SaveRunning(folder, copySide)) {
    if (saving != nullptr) *saving = true;
    return std::nullopt;
  }
  // Only what the file's owner, or we who may write it, left is acted on: anybody who
  // may write the folder could have put the rest there.
  const Trust trust = TrustFor(folder, name);
  std::string passedOver;
  for (const Leftover* side : {&copySide, &journalSide}) {
    if (!side->exists) continue;
    const std::string why = trust.Distrust(*side);
    if (!why.empty()) passedOver += (passedOver.empty() ? "" : "\n") + why;
  }
  if (!passedOver.empty()) return passedOver;

  Descriptor copy(OpenSide(folder, copyName, O_RDONLY, shownFolder + copyName));
  Descriptor journal(OpenSide(folder, journalName, O_RDONLY, shownFolder + journalName));
  if (copy.Get() < 0 && journal.Get() < 0) return std::nullopt;
  // What is acted on must be what was judged: in a folder others may write, a name can
  // be given to another file in between. The next open looks again.
  if (!StillTheOneSeen(copy, copySide) || !StillTheOneSeen(journal, journalSide)) return std::nullopt;
  if (copy.Get() >= 0) {
    // Taken by a save that started since the look above: not ours to touch.
    if (flock(copy.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (saving != nullptr) *saving = true;
      return std::nullopt;
    }
    if (!StillNamed(folder, copyName, copy.Get())) return std::nullopt;
  }
  if (journal.Get() < 0) {
    // Killed before the file was touched, or after the journal went: only the copy is left.
    Remove(folder, copyName);
    return std::nullopt;
  }
  struct stat info {};
  if (fstat(journal.Get(), &info) != 0) Fail(shownFolder + journalName + " を調べられません");
  std::optional<SaveJournal> record;
  if (info.st_size <= kMostJournal) {
    std::string text(static_cast<size_t>(info.st_size), '\0');
    if (pread(journal.Get(), text.data(), text.size(), 0) == static_cast<ssize_t>(text.size())) {
      record = SaveJournal::Parse(text);
    }
  }
  if (!record) throw FileError(shownFolder + journalName + " は保存の記録として読めません。確かめて削除してください");

  Descriptor target(openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  const bool writable = target.Get() >= 0;
  if (!writable) {
    const int error = errno;
    if (error == ENOENT) {
      throw FileError(shown + " の保存が中断されたあと、ファイルがなくなっています。元の内容は " + shownFolder + copyName +
                      " にあります");
    }
    target.Reset(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (target.Get() < 0) FailWith(shown + " を開けません", error);
  }
  if (fstat(target.Get(), &info) != 0 || !S_ISREG(info.st_mode)) Fail(shown + " を調べられません");
  const auto holds = [&](off_t size, const std::string& digest) {
    return info.st_size == size && ContentDigest(target.Get(), size) == digest;
  };
  if (holds(record->newSize, record->newDigest) || holds(record->oldSize, record->oldDigest)) {
    // The save was done, or had not begun: only the leftovers go.
    try {
      Remove(folder, journalName);
      if (copy.Get() >= 0) Remove(folder, copyName);
    } catch (const FileError&) {
      // Someone who may read the file but not the folder: the next save tidies up.
    }
    return std::nullopt;
  }
  const std::string kept = "。元の内容は " + shownFolder + copyName + " にあります";
  if (copy.Get() < 0) throw FileError(shown + " の保存が中断されていて、元の内容の控えもありません");
  if (fstat(copy.Get(), &info) != 0 || info.st_size != record->oldSize ||
      ContentDigest(copy.Get(), record->oldSize) != record->oldDigest) {
    throw FileError(shown + " の保存が中断されていて、控え " + shownFolder + copyName + " も元の内容と一致しません");
  }
  if (!writable) throw FileError(shown + " の保存が中断されていますが、書き込みが許可されていないので戻せません" + kept);
  try {
    CopyContent(copy.Get(), target.Get(), record->oldSize);
    Truncate(target.Get(), record->oldSize);
    Sync(target.Get(), "書き込みを確定できません");
    if (ContentDigest(target.Get(), record->oldSize) != record->oldDigest) FailWith("元に戻せません", EIO);
  } catch (const FileError& error) {
    throw FileError(shown + " の保存が中断されていましたが、元に戻せません: " + error.what() + kept);
  }
  try {
    Remove(folder, journalName);
    Remove(folder, copyName);
  } catch (const FileError&) {
    // The content is back; what is left beside it is checked again at the next open.
  }
  return shown + " の前回の保存は途中で中断されていたため、保存前の内容に戻しました";
}
