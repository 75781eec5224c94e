#include "host/files/InPlaceWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host/files/Descriptor.h"
#include "host/files/UserFile.h"

namespace {

// Makes room for size bytes, so that a full disk is found before anything is written.
void Reserve(int fd, off_t size) {
  const int error = posix_fallocate(fd, 0, size);
  if (error != 0 && error != EOPNOTSUPP && error != EINVAL) FailWith("書き込みに失敗しました", error);
}

void Finish(int fd, off_t size) {
  if (ftruncate(fd, size) != 0) Fail("書き込みに失敗しました");
  if (fsync(fd) != 0) Fail("書き込みを確定できません");
}

}  // namespace

FileStamp WriteInPlace(const std::string& path, const struct stat& info, int folder, std::string_view bytes) {
  Descriptor target(open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
  if (target.Get() < 0) Fail("書き込み用に開けません");
  struct stat now {};
  if (fstat(target.Get(), &now) != 0) Fail("ファイルを調べられません");
  if (FileStamp::Of(info).Compare(now) == FileStamp::Verdict::kChanged) {
    throw FileChangedError("読み込んだ後に別のプログラムが変更しました");
  }
  const off_t size = info.st_size;

  std::string copyName;
  Descriptor copy(OpenNamedTemporary(folder, copyName, 0600));
  try {
    CopyContent(target.Get(), copy.Get(), size);
    if (fsync(copy.Get()) != 0) Fail("元の内容の控えを作れません");
    if (!SameContent(copy.Get(), target.Get(), size)) FailWith("元の内容の控えを確かめられません", EIO);
    if (static_cast<off_t>(bytes.size()) > size) Reserve(target.Get(), static_cast<off_t>(bytes.size()));
  } catch (...) {
    unlinkat(folder, copyName.c_str(), 0);
    throw;
  }

  try {
    WriteAllAt(target.Get(), bytes, 0);
    Finish(target.Get(), static_cast<off_t>(bytes.size()));
    if (!StartsWith(target.Get(), bytes)) FailWith("書いた内容を確かめられません", EIO);
  } catch (const FileError& error) {
    try {
      CopyContent(copy.Get(), target.Get(), size);
      Finish(target.Get(), size);
    } catch (const FileError&) {
      throw FileError(std::string(error.what()) + "。元の内容は同じフォルダの " + copyName + " に残っています");
    }
    unlinkat(folder, copyName.c_str(), 0);
    throw;
  }
  unlinkat(folder, copyName.c_str(), 0);
  // Makes the copy's removal last; some file systems cannot sync a folder (EINVAL).
  if (fsync(folder) != 0 && errno != EINVAL) Fail("書き込みを確定できません");
  if (fstat(target.Get(), &now) != 0) Fail("ファイルを調べられません");
  return FileStamp::Of(now);
}
