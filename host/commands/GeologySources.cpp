#include "host/commands/GeologySources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "host/commands/Command.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/BedReader.h"
#include "host/geology/BoreholeMatch.h"
#include "host/geology/GeologyPairing.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The folder's entries named *.XML or *.xml, whatever they are (a folder, FIFO or link
// loop so named is refused by the reader, with its name), in name order ignoring case,
// so that which of two files for one borehole wins does not depend on the file system.
std::vector<std::string> BedFilesIn(const std::string& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  std::vector<std::string> files;
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".xml") files.push_back(entries->path().string());
  }
  if (error) throw FileError("柱状図データのフォルダ " + Shown(folder) + " を読めません: " + error.message());
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    return std::pair(Lower(a), a) < std::pair(Lower(b), b);
  });
  return files;
}

// What tells whether two paths name one file.
std::string Identity(const std::string& path) {
  std::error_code error;
  const fs::path canonical = fs::weakly_canonical(path, error);
  return error ? path : canonical.string();
}

}  // namespace

void AddGeologyOptions(QCommandLineParser& parser) {
  parser.addOption({QStringLiteral("geology"), QString(), QStringLiteral("DIR")});
  parser.addOption({QStringLiteral("pair"), QString(), QStringLiteral("NAME=FILE")});
  parser.addOption(QCommandLineOption(QStringLiteral("elevation")));
}

GeologySources ReadGeologySources(const QCommandLineParser& parser) {
  GeologySources sources;
  if (parser.isSet(QStringLiteral("geology"))) sources.folder = NativePath(parser.value(QStringLiteral("geology")));
  for (const QString& text : parser.values(QStringLiteral("pair"))) {
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0 || equals + 1 == text.size()) throw UsageError("--pair は NAME=FILE の形です: " + text.toStdString());
    sources.pairs.emplace_back(text.left(equals).toStdString(), NativePath(text.mid(equals + 1)));
  }
  return sources;
}

BoreholeGeology ReadGeology(const GeologySources& sources, const std::string& projectPath,
                            std::vector<Project::Borehole>& boreholes, std::ostream& messages) {
  std::vector<std::string> names;
  for (const Project::Borehole& borehole : boreholes) names.push_back(ToUtf8(borehole.name));
  const auto indexOf = [&names](const std::string& name) -> std::optional<size_t> {
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) return std::nullopt;
    return static_cast<size_t>(found - names.begin());
  };
  BoreholeGeology geology;
  std::map<size_t, std::string> givenBy;  // borehole index to the file that gave its geology
  std::set<std::string> used;             // the files given, as Identity names them
  const auto read = [&messages](const std::string& path) -> std::shared_ptr<BedBorehole> {
    try {
      return std::make_shared<BedBorehole>(ReadBedFile(path));
    } catch (const BedError& error) {
      messages << Shown(error.what()) << "\n";
      return nullptr;
    }
  };
  const auto give = [&](size_t index, const std::string& path, std::shared_ptr<BedBorehole> bed) {
    givenBy[index] = path;
    used.insert(Identity(path));
    messages << Shown(ProblemsText(path, *bed));
    geology[boreholes[index].log.get()] = std::move(bed);
  };

  for (const auto& [name, file] : sources.pairs) {
    const std::optional<size_t> index = indexOf(name);
    if (!index) throw UsageError("--pair のボーリング " + name + " がプロジェクトにありません");
    if (givenBy.contains(*index)) {
      messages << "--pair " << Shown(name + "=" + file) << " は使いません: ボーリング " << name << " には "
               << Shown(givenBy[*index]) << " を使います\n";
    } else if (auto bed = read(file)) {
      give(*index, file, std::move(bed));
    }
  }

  std::string warning;
  const GeologyPairing pairing = ReadGeologyPairing(projectPath, warning);
  if (!warning.empty()) messages << Shown(warning) << "\n";
  for (const auto& [name, file] : pairing) {
    const std::optional<size_t> index = indexOf(name);
    if (!index) {
      messages << "柱状図データの対応ファイル " << Shown(GeologyPairingPath(projectPath)) << " のボーリング " << name
               << " はプロジェクトにありません\n";
    } else if (!givenBy.contains(*index)) {  // paired by hand on the command line
      if (auto bed = read(file)) give(*index, file, std::move(bed));
    }
  }

  if (!sources.folder) return geology;
  for (const std::string& path : BedFilesIn(*sources.folder)) {
    if (used.contains(Identity(path))) continue;
    std::shared_ptr<BedBorehole> bed = read(path);
    if (!bed) continue;
    if (!bed->boreholeName) {
      messages << "柱状図データ " << Shown(path) << " にはボーリング名がないため、どのボーリングのものか分かりません"
               << " (--pair NAME=FILE で指定できます)\n";
      continue;
    }
    const std::optional<size_t> match = MatchBorehole(*bed->boreholeName, names);
    if (!match) {
      messages << "柱状図データ " << Shown(path) << " のボーリング名「" << *bed->boreholeName
               << "」に当たるボーリングがプロジェクトにないか、一つに決まりません\n";
    } else if (givenBy.contains(*match)) {
      messages << "柱状図データ " << Shown(path) << " は使いません: ボーリング " << names[*match] << " には "
               << Shown(givenBy[*match]) << " を使います\n";
    } else {
      give(*match, path, std::move(bed));
    }
  }
  return geology;
}

Hang ReadHang(const QCommandLineParser& parser, const std::string& projectPath) {
  if (!parser.isSet(QStringLiteral("elevation"))) return Hang::Tops;
  std::error_code error;
  if (!parser.isSet(QStringLiteral("geology")) && !parser.isSet(QStringLiteral("pair")) &&
      !fs::exists(GeologyPairingPath(projectPath), error)) {
    throw UsageError("--elevation には --geology DIR か --pair NAME=FILE (またはプロジェクトの柱状図データの対応ファイル) が必要です");
  }
  return Hang::Elevation;
}
