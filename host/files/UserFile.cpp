#include "host/files/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "host/files/Descriptor.h"
#include "host/files/FileAttributes.h"
#include "host/files/FileStamp.h"
#include "host/files/InPlaceWrite.h"

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's limit for a path

// The file a path finally names, following symbolic links in its last component (the
// system follows those in the folders); exists is false for a file still to be made.
struct RealFile {
  std::filesystem::path path;
  bool exists = false;
  struct stat info {};
};

RealFile Resolve(const std::string& path) {
  RealFile file;
  file.path = path;
  for (int hops = 0;; ++hops) {
    if (lstat(file.path.c_str(), &file.info) != 0) {
      if (errno == ENOENT) return file;
      Fail("ファイルを調べられません");
    }
    if (!S_ISLNK(file.info.st_mode)) {
      file.exists = true;
      return file;
    }
    if (hops == kMaxLinks) FailWith("リンク先をたどれません", ELOOP);
    std::array<char, 4096> target{};
    const ssize_t length = readlink(file.path.c_str(), target.data(), target.size());
    if (length < 0) Fail("リンク先を読めません");
    if (static_cast<size_t>(length) == target.size()) FailWith("リンク先を読めません", ENAMETOOLONG);
    const std::filesystem::path next(std::string(target.data(), static_cast<size_t>(length)));
    file.path = next.is_absolute() ? next : file.path.parent_path() / next;
  }
}

// An unnamed file in the folder: nothing is left of it when the process dies before it
// is linked. Answers -1 when the file system cannot make one.
int OpenUnnamed(int folder) {
  const int fd = openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return fd;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return -1;
  Fail("一時ファイルを作れません");
}

// Gives the unnamed file fd a temporary name in folder and answers it.
std::string LinkUnnamed(int fd, int folder) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (;;) {
    const std::string name = TemporaryName();
    if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno == EEXIST) continue;
    // Without /proc the descriptor itself can be linked, given the capability for it.
    if (errno == ENOENT && linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return name;
    if (errno == EEXIST) continue;
    Fail("一時ファイルを作れません");
  }
}

// Whether nobody has touched the file since info was taken.
bool Untouched(const std::filesystem::path& path, const struct stat& info) {
  struct stat now {};
  return stat(path.c_str(), &now) == 0 && FileStamp::Of(info).Matches(now);
}

[[noreturn]] void Changed() { throw FileChangedError("読み込んだ後に別のプログラムが変更しました"); }

// Moves temporary over name, or only to a free name when the file did not exist.
void Rename(int folder, const std::string& temporary, const std::string& name, bool replace) {
  if (replace) {
    if (renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return;
  } else {
    if (renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) return;
    if (errno == EEXIST) throw FileChangedError("保存の途中で同じ名前のファイルが作られました");
    // File systems that cannot refuse to replace.
    if (errno == EINVAL && renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return;
  }
  Fail("置き換えられません");
}

}  // namespace

std::string ReadUserFile(const std::string& path, FileStamp* stamp) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  Descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) throw FileError("ファイルがありません");
    if (errno == EACCES) throw FileError("読み取りが許可されていません");
    Fail("開けません");
  }
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) Fail("ファイルを調べられません");
  if (S_ISDIR(info.st_mode)) throw FileError("フォルダです");
  if (!S_ISREG(info.st_mode)) throw FileError("通常のファイルではありません (FIFO やデバイスなど)");
  // Taken before reading: a change while reading makes the next save see a changed file.
  if (stamp != nullptr) *stamp = FileStamp::Of(info);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t n = read(fd.Get(), chunk.data(), chunk.size());
    if (n == 0) return bytes;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("読み込みに失敗しました");
    bytes.append(chunk.data(), static_cast<size_t>(n));
  }
}

bool IsWriteProtected(const std::string& path) {
  const RealFile file = Resolve(path);
  return file.exists && S_ISREG(file.info.st_mode) && DeniesWriting(file.info);
}

std::string RealPath(const std::string& path) {
  return std::filesystem::absolute(Resolve(path).path).lexically_normal().string();
}

FileStamp WriteUserFile(const std::string& path, std::string_view bytes, const FileOrigin* origin) {
  const RealFile file = Resolve(path);
  struct stat info = file.info;
  if (file.exists) {
    if (S_ISDIR(info.st_mode)) throw FileError("同じ名前のフォルダがあります");
    if (!S_ISREG(info.st_mode)) throw FileError("通常のファイルではありません (FIFO やデバイスなど)");
    if (DeniesWriting(info)) throw FileError("書き込み禁止のファイルです");
  } else if (origin != nullptr) {
    throw FileChangedError("読み込んだ後に削除されたか名前が変わりました");
  }
  std::filesystem::path folderPath = file.path.parent_path();
  if (folderPath.empty()) folderPath = ".";
  const std::string name = file.path.filename().string();
  Descriptor folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) {
    if (errno == ENOENT) throw FileError("保存先のフォルダがありません");
    Fail("保存先のフォルダを開けません");
  }

  if (file.exists) {
    // A file we may write but not read (mode 0200) cannot be compared, only replaced.
    Descriptor current(open(file.path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    const bool readable = current.Get() >= 0;
    if (!readable && errno != EACCES) Fail("ファイルを調べられません");
    if (readable && fstat(current.Get(), &info) != 0) Fail("ファイルを調べられません");
    if (!S_ISREG(info.st_mode)) throw FileError("通常のファイルではありません (FIFO やデバイスなど)");
    const bool sameSize = static_cast<size_t>(info.st_size) == bytes.size();
    bool holdsOrigin = false;  // known to hold origin's bytes
    if (origin != nullptr) {
      switch (origin->stamp.Compare(info)) {
        case FileStamp::Verdict::kChanged:
          Changed();
        case FileStamp::Verdict::kInDoubt:
          if (!readable || static_cast<size_t>(info.st_size) != origin->bytes.size() ||
              !StartsWith(current.Get(), origin->bytes)) {
            Changed();
          }
          break;
        case FileStamp::Verdict::kSame:
          break;
      }
      holdsOrigin = true;
    }
    // A save that changes nothing touches nothing.
    if (sameSize && (holdsOrigin ? bytes == origin->bytes : readable && StartsWith(current.Get(), bytes))) {
      return FileStamp::Of(info);
    }
    if (info.st_nlink > 1 || !MayKeepOwnership(info)) return WriteInPlace(file.path, info, folder.Get(), bytes);
  }

  std::string temporary;  // the name while the file has one and is not yet in place
  bool carried = true;
  FileStamp written;
  try {
    int raw = OpenUnnamed(folder.Get());
    const bool unnamed = raw >= 0;
    if (!unnamed) raw = OpenNamedTemporary(folder.Get(), temporary, 0666);
    Descriptor out(raw);
    WriteAll(out.Get(), bytes);
    if (file.exists) carried = CarryAttributes(info, file.path, out.Get());
    if (carried) {
      if (fsync(out.Get()) != 0) Fail("書き込みを確定できません");
      // A kill from the link to the rename, two calls apart, leaves the temporary behind
      // (a named one, from its making): the system has no call that links over a name.
      if (unnamed) temporary = LinkUnnamed(out.Get(), folder.Get());
      // The last look: nobody may have written the file while the new one was made.
      if (file.exists && !Untouched(file.path, info)) Changed();
      Rename(folder.Get(), temporary, name, file.exists);
      temporary.clear();
      struct stat now {};
      if (fstat(out.Get(), &now) != 0) Fail("ファイルを調べられません");
      written = FileStamp::Of(now);
    }
  } catch (...) {
    if (!temporary.empty()) unlinkat(folder.Get(), temporary.c_str(), 0);
    throw;
  }
  if (!carried) {
    if (!temporary.empty()) unlinkat(folder.Get(), temporary.c_str(), 0);
    return WriteInPlace(file.path, info, folder.Get(), bytes);
  }
  // Makes the rename itself last; some file systems cannot sync a folder (EINVAL).
  if (fsync(folder.Get()) != 0 && errno != EINVAL) Fail("書き込みを確定できません");
  return written;
}
