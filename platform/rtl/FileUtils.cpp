#include "platform/rtl/FileUtils.h"

#include <sys/stat.h>

bool FileExists(const String& path) {
  struct stat info {};
  return stat(ToUtf8(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

String ExtractFileName(const String& path) {
  const size_t slash = path.find_last_of(u'/');
  return slash == String::npos ? path : path.substr(slash + 1);
}
