#include "host/files/FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "host/files/Descriptor.h"

namespace {

bool InGroup(gid_t group) {
  if (group == getegid()) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int filled = getgroups(count, groups.data());
  for (int i = 0; i < filled; ++i) {
    if (groups[static_cast<size_t>(i)] == group) return true;
  }
  return false;
}

// A refusal that says the new file cannot be made like the old, rather than a fault.
bool Refused(int error) { return error == EPERM || error == EACCES || error == ENOTSUP || error == EINVAL; }

// A path through which the system reaches the file open at fd itself, also one opened
// with O_PATH, whose descriptor the attribute calls do not take.
std::string Through(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// The names of the extended attributes at path, each ended by a zero byte.
std::vector<char> AttributeNames(const std::string& path) {
  for (;;) {
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENODATA)) return {};
    if (size < 0) Fail("拡張属性を読めません");
    std::vector<char> names(static_cast<size_t>(size));
    const ssize_t filled = listxattr(path.c_str(), names.data(), names.size());
    if (filled >= 0) {
      names.resize(static_cast<size_t>(filled));
      return names;
    }
    if (errno != ERANGE) Fail("拡張属性を読めません");  // ERANGE: one was added meanwhile
  }
}

std::vector<std::string> Split(const std::vector<char>& names) {
  std::vector<std::string> split;
  for (size_t at = 0; at < names.size();) {
    split.emplace_back(names.data() + at);
    at += split.back().size() + 1;
  }
  return split;
}

bool CopyAttribute(const std::string& from, const std::string& name, int to) {
  std::vector<char> value;
  for (;;) {
    const ssize_t size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
    if (size < 0 && errno == ENODATA) return true;  // removed meanwhile
    if (size < 0) Fail("拡張属性を読めません");
    value.resize(static_cast<size_t>(size));
    const ssize_t filled = getxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (filled >= 0) {
      value.resize(static_cast<size_t>(filled));
      break;
    }
    if (errno != ERANGE) Fail("拡張属性を読めません");
  }
  if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0) return true;
  if (Refused(errno)) return false;
  Fail("拡張属性を保てません");
}

// Removes from the new file open at to the attributes that the file at from lacks:
// what the folder gave it (a default ACL becomes the new file's access ACL). Answers
// false when the system refuses.
bool DropOthers(const std::string& from, int to) {
  const std::vector<std::string> keep = Split(AttributeNames(from));
  for (const std::string& name : Split(AttributeNames(Through(to)))) {
    if (std::find(keep.begin(), keep.end(), name) != keep.end()) continue;
    if (fremovexattr(to, name.c_str()) == 0 || errno == ENODATA) continue;
    if (Refused(errno)) return false;
    Fail("拡張属性を保てません");
  }
  return true;
}

}  // namespace

bool DeniesWriting(const struct stat& info) {
  const uid_t self = geteuid();
  if (info.st_uid == self) return (info.st_mode & S_IWUSR) == 0;
  if (self == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) == 0;
  return (info.st_mode & S_IWOTH) == 0;
}

bool MayKeepOwnership(const struct stat& info) {
  const uid_t self = geteuid();
  return self == 0 || (info.st_uid == self && InGroup(info.st_gid));
}

bool CarryAttributes(const struct stat& info, int from, int to) {
  const std::string source = Through(from);
  // Owner first: changing it clears the set-user-ID bits that fchmod then restores.
  if (fchown(to, info.st_uid, info.st_gid) != 0) {
    if (!Refused(errno)) Fail("所有者を保てません");
    return false;
  }
  if (!DropOthers(source, to)) return false;
  if (fchmod(to, info.st_mode & 07777) != 0) Fail("アクセス権を保てません");
  // After the mode: an access ACL holds the group class bits that fchmod would set.
  for (const std::string& name : Split(AttributeNames(source))) {
    if (!CopyAttribute(source, name, to)) return false;
  }
  return true;
}

void ShareNoFurther(const struct stat& info, int from, int to) {
  if (CarryAttributes(info, from, to)) return;
  // Ours, then: readable by this process, by the file's group only when the file is and
  // this process may give it that group, and by nobody else; no attribute of the folder's.
  const bool grouped = fchown(to, static_cast<uid_t>(-1), info.st_gid) == 0;
  for (const std::string& name : Split(AttributeNames(Through(to)))) {
    if (fremovexattr(to, name.c_str()) != 0 && errno != ENODATA) Fail("アクセス権を保てません");
  }
  const mode_t mode = S_IRUSR | S_IWUSR | (grouped ? info.st_mode & (S_IRGRP | S_IWGRP) : 0);
  if (fchmod(to, mode) != 0) Fail("アクセス権を保てません");
}
