/*
 * Reads the entries of a zip archive held in memory with libzip and returns the wanted ones as
 * ZipFile values, refusing any unsafe or oversized entry with one line in problems. ReadZipFiles
 * opens the archive from the bytes and walks the entries in index order. For each entry it decodes
 * the name, checks the path with StaysInside, checks the file kind, encryption and size, and then
 * reads the content. A running total of bytes taken is shared across all entries, so kMaxZipTotal
 * caps their sum. ArchiveCloser and FileCloser let unique_ptr release the archive and each open
 * entry on every return path.
 */
#include "host/geology/BedZip.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>

#include "platform/rtl/TextCodec.h"

namespace {

// True when the name stays within the archive's folder.
bool StaysInside(const std::string& name) {
  // Absolute names and drive-letter names such as "C:x" are refused before any segment is looked
  // at.
  if (name.empty() || name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':')) return false;
  size_t start = 0;
  // The `<=` lets the segment after the last separator be checked as well: for "a/.." the segments
  // are "a" (start 0, end 1) and then ".." (start 2, end 4), which fails; for "a/" the last
  // segment is empty and the loop ends with start 3.
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Only a whole segment equal to ".." fails, because compare takes the full segment length;
    // "..a" and "a.." pass.
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

struct ArchiveCloser {
  // zip_discard closes without writing anything back, which suits an archive opened read-only.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

std::vector<ZipFile> ReadZipFiles(std::string_view bytes, const std::string& name,
                                  const std::function<bool(std::string_view)>& wanted, std::vector<std::string>& problems) {
  std::vector<ZipFile> files;
  const std::string prefix = "ボーリング交換用データ " + name;
  zip_error_t error;
  zip_error_init(&error);
  // The flag 0 leaves the buffer owned by the caller, so bytes must stay alive until the archive
  // is discarded, which happens before this function returns.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  std::unique_ptr<zip_t, ArchiveCloser> archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
  if (!archive) {
    // When opening fails, the source was not taken over by an archive and must be freed here.
    if (source) zip_source_free(source);
    problems.push_back(prefix + " を zip ファイルとして読めません: " + zip_error_strerror(&error));
    zip_error_fini(&error);
    return files;
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // A negative count is libzip's error result; it is refused together with too many entries.
  if (count < 0 || static_cast<size_t>(count) > kMaxZipEntries) {
    problems.push_back(prefix + " はファイルが多すぎるため読みません (" + std::to_string(kMaxZipEntries) + " まで)");
    return files;
  }
  size_t total = 0;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    const char* raw = zip_get_name(archive.get(), i, ZIP_FL_ENC_RAW);
    if (raw == nullptr) continue;
    const std::string entry = IsUtf8(raw) ? std::string(raw) : DecodeToUtf8(raw, TCharset::Cp932);
    if (!entry.empty() && (entry.back() == '/' || entry.back() == '\\')) continue;  // a folder
    const std::string which = prefix + " の " + entry;
    if (!StaysInside(entry)) {
      problems.push_back(which + " はフォルダの外を指すため読みません");
      continue;
    }
    // wanted is asked only after StaysInside, so an unsafe name is reported even when its entry is
    // not wanted.
    if (!wanted(entry)) continue;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
      // Some writers give the permissions alone, without the kind of file.
      const mode_t mode = static_cast<mode_t>(attributes >> 16);
      // A mode with no type bits holds permissions alone and is accepted; only a type that is set
      // and is not a regular file is refused.
      if ((mode & S_IFMT) != 0 && !S_ISREG(mode)) {
        problems.push_back(which + " は" + (S_ISLNK(mode) ? "シンボリックリンクの" : "通常のファイルではない") +
                           "ため読みません");
        continue;
      }
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.get(), i, 0, &stat) != 0) {
      problems.push_back(which + " を読めません");
      continue;
    }
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
      problems.push_back(which + " は暗号化されているため読みません");
      continue;
    }
    // The limit shrinks with what has been taken. For example, with 2000 MiB already taken, an
    // entry may hold at most min(256, 48) = 48 MiB.
    const size_t limit = std::min(kMaxZipEntry, kMaxZipTotal - total);
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit) {
      problems.push_back(which + " は大きすぎるため読みません (" + std::to_string(stat.size) + " バイト)");
      continue;
    }
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), i, 0));
    if (!file) {
      problems.push_back(which + " を開けません: " + zip_strerror(archive.get()));
      continue;
    }
    // What it gives is counted, not what it says: a bomb may lie about its size.
    std::string content;
    char buffer[65536];
    zip_int64_t got = 0;
    // Reading stops one chunk after the limit is passed, so content holds at most limit + 65536
    // bytes before the check below refuses it.
    while ((got = zip_fread(file.get(), buffer, sizeof buffer)) > 0 && content.size() <= limit) {
      content.append(buffer, static_cast<size_t>(got));
    }
    if (content.size() > limit) {
      problems.push_back(which + " は大きすぎるため読みません (" + std::to_string(limit) + " バイトを超えます)");
      continue;
    }
    // A negative result from zip_fread means a read error, not the end of the entry.
    if (got < 0) {
      problems.push_back(which + " を読めません: " + zip_file_strerror(file.get()));
      continue;
    }
    // Only entries that are taken count toward the total; refused ones do not use up the budget.
    total += content.size();
    files.push_back({entry, std::move(content)});
  }
  return files;
}
