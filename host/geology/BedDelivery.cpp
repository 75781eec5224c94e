/*
 * Lists the BED files of a delivery (a folder searched to any depth, a zip file, or one file) and
 * reads each one back. ListBedDelivery gathers BedSource entries and hands them to Order, which
 * ranks them by the first management file found. ReadBedSource then reads an entry in one of three
 * ways: from bytes kept at listing, from a zip entry found again from a name like
 * site.zip/BORING/DATA/BED0001.XML, or as a plain file. BedPathIsThere makes the same zip lookup
 * without parsing.
 */
#include "host/geology/BedDelivery.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>
#include <sys/stat.h>

#include "host/files/UserFile.h"
#include "host/geology/BedReader.h"
#include "host/geology/BoringManagement.h"
#include "host/geology/BedZip.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Only ASCII letters are lowered; bytes of 0x80 and above pass unchanged, so UTF-8 names keep
  // their bytes.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

bool EndsWith(std::string_view text, std::string_view end) {
  // Only the text's tail is lowered, so end must already be given in lower case.
  return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == end;
}

// The base name of a path with "/" between folders.
std::string_view BaseName(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool IsManagementName(std::string_view path) { return Lower(BaseName(path)) == "boring.xml"; }

bool IsBedName(std::string_view path) {
  const std::string_view base = BaseName(path);
  // The size check keeps a bare ".xml" from counting as a BED name.
  return base.size() > 4 && EndsWith(base, ".xml") && !IsManagementName(path);
}

bool IsZipName(std::string_view path) { return EndsWith(path, ".zip"); }

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string ReadArchive(const std::string& path) {
  // As much as the entries may unpack to: an archive of more is no delivery of borings.
  constexpr uint64_t kMostArchiveBytes = uint64_t{2} << 30;
  try {
    return ReadUserFile(path, nullptr, nullptr, kMostArchiveBytes);
  } catch (const FileError& error) {
    throw BedError("ボーリング交換用データ " + path + " を開けません: " + error.what());
  }
}

// In the management file's order with its names, then the rest by name.
void Order(std::vector<BedSource>& sources, const std::vector<ManagedBorehole>& managed) {
  std::map<std::string, size_t> rank;  // a file name, lower case, to its place
  // emplace keeps the first entry, so a file name listed twice keeps its first place.
  for (size_t i = 0; i < managed.size(); ++i) rank.emplace(Lower(managed[i].fileName), i);
  for (BedSource& source : sources) {
    const auto found = rank.find(Lower(BaseName(source.name)));
    if (found != rank.end()) source.managedName = managed[found->second].boreholeName;
  }
  // Entries the management file does not name get managed.size() and sort after every named one.
  // The exact name breaks ties between names that differ only in case, so the order stays fixed.
  std::stable_sort(sources.begin(), sources.end(), [&](const BedSource& a, const BedSource& b) {
    const auto place = [&](const BedSource& source) {
      const auto found = rank.find(Lower(BaseName(source.name)));
      return found == rank.end() ? managed.size() : found->second;
    };
    return std::tuple(place(a), Lower(a.name), a.name) < std::tuple(place(b), Lower(b.name), b.name);
  });
}

// For a name within a zip file (no file of its own), the archive and the entry's name:
// the longest start of it that is a zip file holds the rest.
std::optional<std::pair<std::string, std::string>> ZipEntryOf(const std::string& name) {
  // A real file by that name wins over a zip entry of the same name.
  if (IsRegularFile(name)) return std::nullopt;
  // Starts at the last slash and works back, so the longest start is tried first. slash > 0 stops
  // before an empty archive name. For site.zip/BORING/DATA/BED0001.XML it tries
  // site.zip/BORING/DATA, then site.zip/BORING, then site.zip, which gives the entry
  // BORING/DATA/BED0001.XML.
  for (size_t slash = name.rfind('/'); slash != std::string::npos && slash > 0; slash = name.rfind('/', slash - 1)) {
    const std::string archive = name.substr(0, slash);
    if (IsZipName(archive) && IsRegularFile(archive)) return std::pair{archive, name.substr(slash + 1)};
  }
  return std::nullopt;
}

// The entry of the archive, when it holds it and it may be taken (BedZip).
std::optional<ZipFile> ReadZipEntry(const std::string& archive, const std::string& entry,
                                    std::vector<std::string>& problems) {
  // The filter keeps only the wanted entry, so no other entry's bytes are held.
  std::vector<ZipFile> files = ReadZipFiles(
      ReadArchive(archive), archive, [&entry](std::string_view name) { return name == entry; }, problems);
  for (ZipFile& file : files) {
    if (file.name == entry) return std::move(file);
  }
  return std::nullopt;
}

// The file or zip entry, as it is.
BedBorehole ReadBedBytesOrFile(const BedSource& source) {
  // Bytes kept at listing time mean the archive is not opened again.
  if (source.bytes) return ParseBed(*source.bytes, source.name);
  if (const auto zipped = ZipEntryOf(source.name)) {
    const auto& [archive, entry] = *zipped;
    std::vector<std::string> problems;
    if (const std::optional<ZipFile> file = ReadZipEntry(archive, entry, problems)) {
      return ParseBed(file->bytes, source.name);
    }
    throw BedError("ボーリング交換用データ " + source.name + " は zip ファイル " + archive + " にありません" +
                   (problems.empty() ? std::string() : " (" + problems.front() + ")"));
  }
  return ReadBedFile(source.name);
}

}  // namespace

std::vector<BedSource> ListBedDelivery(const std::string& path, std::vector<std::string>& problems) {
  std::vector<BedSource> sources;
  // The map is ordered by path, so begin() is the first BORING.XML by path.
  std::map<std::string, std::string> management;  // each BORING.XML by path, the first read
  std::error_code error;
  if (fs::is_directory(path, error)) {
    fs::recursive_directory_iterator entries(path, fs::directory_options::skip_permission_denied, error);
    // increment(error) sets error instead of throwing, and a failed step ends the loop with what
    // was found so far kept.
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
      const std::string name = entries->path().string();
      // BED names are taken whatever their type, so reading a non-regular file names it. Only a
      // management file must be a regular file.
      if (IsBedName(name)) sources.push_back({name, std::nullopt, std::nullopt});
      else if (IsManagementName(name) && IsRegularFile(name)) management.emplace(name, std::string());
    }
    if (error) problems.push_back("ボーリング交換用データのフォルダ " + path + " を最後まで読めません: " + error.message());
    if (!management.empty()) {
      try {
        // Only the first management file by path is read. If reading fails, its bytes stay empty
        // and the failure is one line in problems.
        management.begin()->second = ReadUserFile(management.begin()->first, nullptr, nullptr, kMostBedBytes);
      } catch (const FileError& unread) {
        problems.push_back("管理ファイル " + management.begin()->first + " を読めません: " + unread.what());
      }
    }
  } else if (IsZipName(path)) {
    try {
      const auto wanted = [](std::string_view name) { return IsBedName(name) || IsManagementName(name); };
      // An archive that cannot be read becomes one line in problems instead of an exception.
      for (ZipFile& file : ReadZipFiles(ReadArchive(path), path, wanted, problems)) {
        const std::string name = path + "/" + file.name;
        if (IsManagementName(file.name)) management.emplace(name, std::move(file.bytes));
        else sources.push_back({name, std::move(file.bytes), std::nullopt});
      }
    } catch (const BedError& refused) {
      problems.push_back(refused.what());
    }
  } else {
    // Any other path is taken as one file without a check; reading it reports what is wrong.
    sources.push_back({path, std::nullopt, std::nullopt});
  }
  // With no management file, Order gets an empty list and every source falls into name order.
  Order(sources, management.empty() ? std::vector<ManagedBorehole>() : ReadBoringManagement(management.begin()->second));
  return sources;
}

BedBorehole ReadBedSource(const BedSource& source) {
  BedBorehole borehole = ReadBedBytesOrFile(source);
  // The file's own ボーリング名 wins over the management file's.
  if (!borehole.boreholeName) borehole.boreholeName = source.managedName;
  return borehole;
}

BedBorehole ReadBedPath(const std::string& path) { return ReadBedSource({path, std::nullopt, std::nullopt}); }

bool BedPathIsThere(const std::string& path) {
  if (IsRegularFile(path)) return true;
  const auto zipped = ZipEntryOf(path);
  if (!zipped) return false;
  std::vector<std::string> problems;
  try {
    // Only whether the entry is there matters here, so the problems are dropped.
    return ReadZipEntry(zipped->first, zipped->second, problems).has_value();
  } catch (const BedError&) {
    return false;  // the archive cannot be read
  }
}
