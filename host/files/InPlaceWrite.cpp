#include "host/files/InPlaceWrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "host/files/Descriptor.h"
#include "host/files/FaultPoint.h"
#include "host/files/FileAttributes.h"
#include "host/files/FileError.h"
#include "host/files/SaveJournal.h"

namespace {

// A new file under name in folder, filled by fill and synced, held by an flock, with
// the target's owner, group and mode where they can be given and never readable by more
// people than the target. It appears under its name whole or not at all. Answers it open.
int PutBeside(int folder, const std::string& name, const struct stat& info, int target,
              const std::function<void(int fd)>& fill, const std::string& shown) {
  std::string temporary;
  int raw = OpenUnnamed(folder, 0600);
  if (raw < 0) raw = OpenNamedTemporary(folder, temporary, 0600);
  Descriptor fd(raw);
  try {
    ShareNoFurther(info, target, fd.Get());
    fill(fd.Get());
    Sync(fd.Get(), "元の内容の控えを作れません");
    if (flock(fd.Get(), LOCK_EX) != 0) Fail("元の内容の控えを作れません");
    const bool linked = temporary.empty() ? LinkAs(fd.Get(), folder, name) : RenameAs(folder, temporary, name);
    if (!linked) throw FileError(shown + " の別の保存が進んでいます。終わってからもう一度保存してください");
  } catch (...) {
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    throw;
  }
  return fd.Release();
}

// Once the file holds whole content again, the journal goes first, then the copy. What
// cannot be removed stays for the next open or save to tidy: the file is sound either way.
void RemoveLeftovers(int folder, const std::string& journalName, const std::string& copyName) {
  try {
    for (const std::string* name : {&journalName, &copyName}) {
      if ((FaultAt("unlink") || unlinkat(folder, name->c_str(), 0) != 0) && errno != ENOENT) return;
      SyncFolder(folder);
    }
  } catch (const FileError&) {
  }
}

// Makes room for the file to grow to size without changing its content or its size,
// so that a full disk is found before anything is written. Room taken before a failure
// is given back by cutting the file at its own size.
void Reserve(int fd, off_t oldSize, off_t size) {
  if (!FaultAt("fallocate") && fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return;
  const int error = errno;
  if (error == EOPNOTSUPP || error == ENOSYS) return;  // the writes will tell
  if (ftruncate(fd, oldSize) != 0) {
    // Nothing beyond the size was ever visible; the cut only gives the room back.
  }
  FailWith("書き込みに失敗しました", error);
}

}  // namespace

FileStamp WriteInPlace(int folder, const std::string& name, const std::string& shown, const struct stat& info,
                       std::string_view bytes) {
  Descriptor target(openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (target.Get() < 0) Fail("書き込み用に開けません");
  struct stat now {};
  if (fstat(target.Get(), &now) != 0) Fail("ファイルを調べられません");
  if (!S_ISREG(now.st_mode) || FileStamp::Of(info).Compare(now) == FileStamp::Verdict::kChanged) {
    throw FileChangedError("読み込んだ後に別のプログラムが変更しました");
  }
  const off_t oldSize = now.st_size;
  const off_t newSize = static_cast<off_t>(bytes.size());
  const uint64_t grows = newSize > oldSize ? static_cast<uint64_t>(newSize - oldSize) : 0;
  // What a save needs from a full disk: the copy, which a failure removes, and the growth.
  const uint64_t needed = static_cast<uint64_t>(oldSize) + grows;
  const std::string copyName = SaveCopyName(name), journalName = SaveJournalName(name);

  // Until the journal stands, the file is untouched and a failure only tidies up.
  Descriptor copy;
  try {
    copy.Reset(PutBeside(
        folder, copyName, now, target.Get(), [&](int fd) { CopyContent(target.Get(), fd, oldSize); }, shown));
    SaveJournal journal{oldSize, ContentDigest(copy.Get(), oldSize), newSize, ContentDigest(bytes)};
    if (ContentDigest(target.Get(), oldSize) != journal.oldDigest) FailWith("元の内容の控えを確かめられません", EIO);
    const Descriptor written(PutBeside(
        folder, journalName, now, target.Get(), [&](int fd) { WriteAll(fd, journal.Text(copyName)); }, shown));
    SyncFolder(folder);
    if (newSize > oldSize) Reserve(target.Get(), oldSize, newSize);
  } catch (const FileError& error) {
    unlinkat(folder, journalName.c_str(), 0);
    if (copy.Get() >= 0) unlinkat(folder, copyName.c_str(), 0);
    copy.Reset(-1);  // its room is free only once it is closed
    ThrowWithRoom(error, folder, needed);
  }

  try {
    WriteAllAt(target.Get(), bytes, 0);
    Truncate(target.Get(), newSize);
    Sync(target.Get(), "書き込みを確定できません");
    if (!StartsWith(target.Get(), bytes)) FailWith("書いた内容を確かめられません", EIO);
  } catch (const FileError& error) {
    try {
      CopyContent(copy.Get(), target.Get(), oldSize);
      Truncate(target.Get(), oldSize);
      Sync(target.Get(), "書き込みを確定できません");
    } catch (const FileError&) {
      throw FileError(std::string(error.what()) + "。元の内容は同じフォルダの " + copyName +
                          " に残っていて、次に開くときに戻します",
                      error.Code());
    }
    RemoveLeftovers(folder, journalName, copyName);
    copy.Reset(-1);
    ThrowWithRoom(error, folder, needed);
  }
  RemoveLeftovers(folder, journalName, copyName);
  if (fstat(target.Get(), &now) != 0) Fail("ファイルを調べられません");
  return FileStamp::Of(now);
}
