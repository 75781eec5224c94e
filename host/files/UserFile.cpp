#include "host/files/UserFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "host/files/Descriptor.h"
#include "host/files/FaultPoint.h"
#include "host/files/FileAttributes.h"
#include "host/files/FileStamp.h"
#include "host/files/InPlaceWrite.h"
#include "host/files/SaveJournal.h"

namespace {

constexpr int kMaxLinks = 40;  // as the kernel's limit for a path

// The file a path finally names, following symbolic links in its last component (the
// system follows those in the folders); exists is false for a file still to be made.
struct RealFile {
  std::filesystem::path path;
  bool exists = false;
  struct stat info {};
};

// Whether the system would refuse to follow the link described by link in the folder
// at folderPath: in a folder that everyone may write and only owners may delete from
// (/tmp, a shared drop folder), a link is followed only when it is the follower's own or
// the folder owner's, so that nobody can plant one that sends another user's write
// elsewhere. Applied whatever the system's setting, as the safe reading.
bool Planted(const std::filesystem::path& folderPath, const struct stat& link) {
  struct stat folder {};
  if (stat(folderPath.empty() ? "." : folderPath.c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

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
    if (Planted(file.path.parent_path(), file.info)) {
      throw FileError("シンボリックリンク " + file.path.string() +
                      " は、だれでも書き込めるフォルダにある別のユーザーのリンクなので、たどりません");
    }
    std::array<char, 4096> target{};
    const ssize_t length = readlink(file.path.c_str(), target.data(), target.size());
    if (length < 0) Fail("リンク先を読めません");
    if (static_cast<size_t>(length) == target.size()) FailWith("リンク先を読めません", ENAMETOOLONG);
    const std::filesystem::path next(std::string(target.data(), static_cast<size_t>(length)));
    file.path = next.is_absolute() ? next : file.path.parent_path() / next;
  }
}

// The real file's folder, opened; everything after this is done relative to it, so
// that a link swapped in for the folder's path cannot redirect what follows.
struct Place {
  Descriptor folder;
  std::string name;
};

void OpenPlace(const RealFile& file, Place& place) {
  std::filesystem::path folderPath = file.path.parent_path();
  if (folderPath.empty()) folderPath = ".";
  place.name = file.path.filename().string();
  place.folder.Reset(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (place.folder.Get() < 0) {
    if (errno == ENOENT) throw FileError("保存先のフォルダがありません");
    Fail("保存先のフォルダを開けません");
  }
}

// Whether nobody has touched the file since info was taken.
bool Untouched(const Place& place, const struct stat& info) {
  struct stat now {};
  return fstatat(place.folder.Get(), place.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         FileStamp::Of(info).Matches(now);
}

[[noreturn]] void Changed() { throw FileChangedError("読み込んだ後に別のプログラムが変更しました"); }

// Moves temporary over name, or only to a free name when the file did not exist.
void Rename(int folder, const std::string& temporary, const std::string& name, bool replace) {
  if (replace) {
    if (!FaultAt("rename") && renameat(folder, temporary.c_str(), folder, name.c_str()) == 0) return;
    Fail("置き換えられません");
  }
  if (!RenameAs(folder, temporary, name)) throw FileChangedError("保存の途中で同じ名前のファイルが作られました");
}

}  // namespace

namespace {

// Refuses what is no regular file by its type, before an open that could act on a
// device; the open file is looked at again, as something else may stand there by then.
void RefuseByType(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) throw FileError("フォルダです");
  if (!S_ISREG(info.st_mode)) throw FileError("通常のファイルではありません (FIFO やデバイスなど)");
}

// The whole content of the regular file open at fd, and its stamp taken before reading:
// a change while reading makes the next save see a changed file.
std::string ReadWhole(int fd, FileStamp& stamp, uint64_t limit) {
  struct stat info {};
  if (fstat(fd, &info) != 0) Fail("ファイルを調べられません");
  RefuseByType(info);
  const auto tooLarge = [limit](uint64_t size) {
    return FileError("大きすぎます (" + SizeText(size) + "。読めるのは " + SizeText(limit) + " までです)", EFBIG);
  };
  if (static_cast<uint64_t>(info.st_size) > limit) throw tooLarge(static_cast<uint64_t>(info.st_size));
  stamp = FileStamp::Of(info);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(info.st_size));
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n == 0) return bytes;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("読み込みに失敗しました");
    bytes.append(chunk.data(), static_cast<size_t>(n));
    if (bytes.size() > limit) throw tooLarge(bytes.size());  // grown while read
  }
}

int OpenToRead(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) RefuseByType(info);
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) throw FileError("ファイルがありません");
    if (errno == EACCES) throw FileError("読み取りが許可されていません");
    Fail("開けません");
  }
  return fd;
}

constexpr auto kSavePoll = std::chrono::milliseconds(50);

}  // namespace

std::string ReadUserFile(const std::string& path, FileStamp* stamp, std::string* recovered, uint64_t limit,
                         std::chrono::milliseconds wait) {
  FileStamp before;
  if (recovered == nullptr) {
    const Descriptor fd(OpenToRead(path));
    std::string bytes = ReadWhole(fd.Get(), before, limit);
    if (stamp != nullptr) *stamp = before;
    return bytes;
  }
  // A file that is saved in place is read only between saves: never half-written.
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const RealFile file = Resolve(path);
    Place place;
    bool saving = false;
    if (file.exists && S_ISREG(file.info.st_mode)) {
      OpenPlace(file, place);
      if (auto notice = RecoverSave(place.folder.Get(), place.name, file.path.string(), &saving)) *recovered = *notice;
    }
    if (!saving) {
      const Descriptor fd(OpenToRead(path));
      std::string bytes = ReadWhole(fd.Get(), before, limit);
      struct stat after {};
      if (fstat(fd.Get(), &after) != 0) Fail("ファイルを調べられません");
      const bool untouched =
          before.Matches(after) && (place.folder.Get() < 0 || !SaveRunning(place.folder.Get(), place.name));
      if (untouched) {
        if (stamp != nullptr) *stamp = before;
        return bytes;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      throw FileError(saving ? "別のプログラムが保存中です。保存が終わってから開いてください"
                             : "読み込み中に別のプログラムが変更しました。もう一度開いてください");
    }
    std::this_thread::sleep_for(kSavePoll);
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
  if (file.exists) {
    if (S_ISDIR(file.info.st_mode)) throw FileError("同じ名前のフォルダがあります");
    if (!S_ISREG(file.info.st_mode)) throw FileError("通常のファイルではありません (FIFO やデバイスなど)");
    if (DeniesWriting(file.info)) throw FileError("書き込み禁止のファイルです");
  } else if (origin != nullptr) {
    throw FileChangedError("読み込んだ後に削除されたか名前が変わりました");
  }
  Place place;
  OpenPlace(file, place);
  const int folder = place.folder.Get();
  const std::string& name = place.name;
  // What an earlier save that was cut short left is put right first.
  RecoverSave(folder, name, file.path.string());

  // The file as it is now, reached without following a link: one swapped in since the
  // path was resolved makes the file a changed one. A file we may write but not read
  // (mode 0200) cannot be compared, only replaced: it is reached for its attributes.
  struct stat info {};
  Descriptor current(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  bool readable = current.Get() >= 0;
  bool exists = readable;
  if (!readable) {
    if (errno == ELOOP) throw FileChangedError("保存の途中でシンボリックリンクに置き換えられました");
    if (errno == EACCES) {
      current.Reset(openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      exists = current.Get() >= 0;
    }
    if (!exists && errno != ENOENT) Fail("ファイルを調べられません");
  }
  if (exists != file.exists) Changed();
  if (exists) {
    if (fstat(current.Get(), &info) != 0) Fail("ファイルを調べられません");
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
    if (info.st_nlink > 1 || !MayKeepOwnership(info)) {
      return WriteInPlace(folder, name, file.path.string(), info, bytes);
    }
  }

  std::string temporary;  // the name while the file has one and is not yet in place
  bool carried = true;
  FileStamp written;
  try {
    // A new file is made as any new file in the folder would be; a replacement takes
    // the old one's owner, group, mode and attributes exactly.
    int raw = OpenUnnamed(folder, 0666);
    const bool unnamed = raw >= 0;
    if (!unnamed) raw = OpenNamedTemporary(folder, temporary, 0666);
    Descriptor out(raw);
    WriteAll(out.Get(), bytes);
    if (exists) carried = CarryAttributes(info, current.Get(), out.Get());
    if (carried) {
      Sync(out.Get(), "書き込みを確定できません");
      // A kill from the link to the rename, two calls apart, leaves the temporary behind
      // (a named one, from its making): the system has no call that links over a name.
      if (unnamed) temporary = LinkUnnamed(out.Get(), folder);
      // The last look: nobody may have written the file while the new one was made.
      if (exists && !Untouched(place, info)) Changed();
      Rename(folder, temporary, name, exists);
      temporary.clear();
      struct stat now {};
      if (fstat(out.Get(), &now) != 0) Fail("ファイルを調べられません");
      written = FileStamp::Of(now);
    }
  } catch (const FileError& error) {
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    ThrowWithRoom(error, folder, bytes.size());
  } catch (...) {
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    throw;
  }
  if (!carried) {
    if (!temporary.empty()) unlinkat(folder, temporary.c_str(), 0);
    return WriteInPlace(folder, name, file.path.string(), info, bytes);
  }
  // Makes the rename itself last.
  SyncFolder(folder);
  return written;
}

std::optional<std::string> RecoverInterruptedSave(const std::string& path) {
  const RealFile file = Resolve(path);
  if (!file.exists || !S_ISREG(file.info.st_mode)) return std::nullopt;
  Place place;
  OpenPlace(file, place);
  return RecoverSave(place.folder.Get(), place.name, file.path.string());
}
