#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/geology/Room.h"

// The files of a zip archive (a download from the national archive, an electronic
// delivery packed), read with libzip from the archive's bytes. An entry's name is UTF-8:
// as written when it is valid UTF-8 (the archive's flag or not), else read as code page
// 932, as Japanese Windows writes them. Only what is safe to take is given:
//   - an entry whose name leaves the archive's folder (absolute, a drive, "..") is refused;
//   - an entry that is a link or anything but a regular file is refused;
//   - an entry larger than kMaxZipEntry, or entries larger than kMaxZipTotal together
//     (what they say and what they give), or more than kMaxZipEntries entries, are refused;
//   - an encrypted entry is refused.
// Each refusal is one line in problems, naming the archive and the entry.

inline constexpr size_t kMaxZipEntry = 256u << 20;
inline constexpr size_t kMaxZipTotal = 2048u << 20;
inline constexpr size_t kMaxZipEntries = 100000;

struct ZipFile {
  std::string name;   // UTF-8, "/" between folders
  std::string bytes;
};

// The regular files of the archive (folders are passed over) whose name wanted accepts,
// in the archive's order. name is how messages call the archive. A file that is no zip
// archive gives one problem and nothing.
std::vector<ZipFile> ReadZipFiles(std::string_view archive, const std::string& name,
                                  const std::function<bool(std::string_view)>& wanted, std::vector<std::string>& problems);
