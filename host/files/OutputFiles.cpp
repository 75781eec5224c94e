/*
 * Identifies written outputs by device and inode, not by name, so links and case-folded names
 * match.
 */
#include "host/files/OutputFiles.h"

#include <sys/stat.h>

bool OutputFiles::Holds(const std::string& path) const {
  struct stat info {};
  // A path that stat cannot reach, such as one not yet written, is not held.
  return stat(path.c_str(), &info) == 0 && written_.count({info.st_dev, info.st_ino}) > 0;
}

void OutputFiles::Add(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) written_.insert({info.st_dev, info.st_ino});
}

std::string CollisionMessage(const std::string& path) {
  return path + " は、この書き出しで別のボーリングを書いたファイルと同じファイルです (リンクか、大文字と小文字を区別しないフォルダ)。"
                "書き出しませんでした";
}
