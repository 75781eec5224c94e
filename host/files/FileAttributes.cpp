#include "host/files/FileAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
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

// The names of path's extended attributes, each ended by a zero byte.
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

bool CopyAttribute(const std::string& path, const char* name, int to) {
  std::vector<char> value;
  for (;;) {
    const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0 && errno == ENODATA) return true;  // removed meanwhile
    if (size < 0) Fail("拡張属性を読めません");
    value.resize(static_cast<size_t>(size));
    const ssize_t filled = getxattr(path.c_str(), name, value.data(), value.size());
    if (filled >= 0) {
      value.resize(static_cast<size_t>(filled));
      break;
    }
    if (errno != ERANGE) Fail("拡張属性を読めません");
  }
  if (fsetxattr(to, name, value.data(), value.size(), 0) == 0) return true;
  if (Refused(errno)) return false;
  Fail("拡張属性を保てません");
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

bool CarryAttributes(const struct stat& info, const std::string& path, int to) {
  // Owner first: changing it clears the set-user-ID bits that fchmod then restores.
  if (fchown(to, info.st_uid, info.st_gid) != 0) {
    if (!Refused(errno)) Fail("所有者を保てません");
    return false;
  }
  if (fchmod(to, info.st_mode & 07777) != 0) Fail("アクセス権を保てません");
  // After the mode: an access ACL holds the group class bits that fchmod would set.
  const std::vector<char> names = AttributeNames(path);
  for (size_t at = 0; at < names.size();) {
    const char* name = names.data() + at;
    if (!CopyAttribute(path, name, to)) return false;
    at += std::char_traits<char>::length(name) + 1;
  }
  return true;
}
