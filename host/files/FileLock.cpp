#include "host/files/FileLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "host/files/Descriptor.h"

namespace {

constexpr size_t kNameMax = 255;

// Whether Qt's file names, which are Unicode, can spell bytes.
bool QtCanSpell(const std::string& bytes) {
  const QByteArray raw = QByteArray::fromStdString(bytes);
  return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

// The lock's name for the file name: ".NAME.lock", with bytes Qt cannot spell written
// as %XX, and a long name cut and told apart by a hash.
std::string LockName(const std::string& name) {
  std::string spelt;
  if (QtCanSpell(name)) {
    spelt = name;
  } else {
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80 && c != '%') {
        spelt += c;
      } else {
        char escape[4];
        std::snprintf(escape, sizeof escape, "%%%02X", byte);
        spelt += escape;
      }
    }
  }
  if (spelt.size() + 6 > kNameMax) {
    size_t cut = kNameMax - 6 - 17;
    while (cut > 0 && (static_cast<unsigned char>(spelt[cut]) & 0xC0) == 0x80) --cut;
    char hash[18];
    std::snprintf(hash, sizeof hash, "~%016zx", std::hash<std::string>{}(name));
    spelt = spelt.substr(0, cut) + hash;
  }
  return "." + spelt + ".lock";
}

std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry {};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) return found->pw_name;
  return std::to_string(uid);
}

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::milliseconds wait) : path_(RealPath(path)) {
  const std::filesystem::path real(path_);
  std::string folder = real.parent_path().string();
  if (!QtCanSpell(folder)) {
    // Reached through the descriptor of the folder, whose name Qt cannot spell.
    folder_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) Fail("ロックファイルのフォルダを開けません");
    folder = "/proc/self/fd/" + std::to_string(folder_);
  }
  const QString lockPath = QFile::decodeName(QByteArray::fromStdString(folder + "/" + LockName(real.filename())));
  lock_ = std::make_unique<QLockFile>(lockPath);
  lock_->setStaleLockTime(0);  // held as long as the file is open: only a dead holder is stale
  if (lock_->tryLock(static_cast<int>(wait.count()))) return;

  const QLockFile::LockError error = lock_->error();
  std::string holder = "ほかのユーザー";
  qint64 pid = 0;
  QString host, application;
  if (error == QLockFile::LockFailedError && lock_->getLockInfo(&pid, &host, &application)) {
    struct stat info {};
    const std::string user = stat(QFile::encodeName(lockPath).constData(), &info) == 0 ? UserName(info.st_uid) : "?";
    holder = user + " (" + host.toStdString() + ", プロセス " + std::to_string(pid) + ")";
  }
  lock_.reset();
  if (folder_ >= 0) close(folder_);
  if (error == QLockFile::LockFailedError) throw FileLockedError(holder + " が編集中です");
  throw FileError(error == QLockFile::PermissionError
                      ? "ロックファイルを作れません (フォルダへの書き込みが許可されていません)"
                      : "ロックファイルを作れません");
}

FileLock::~FileLock() {
  lock_.reset();  // removes the lock file while the folder can still be reached
  if (folder_ >= 0) close(folder_);
}
