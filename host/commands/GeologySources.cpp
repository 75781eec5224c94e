#include "host/commands/GeologySources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "host/commands/Command.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/BedDelivery.h"
#include "host/geology/BedReader.h"
#include "host/geology/BoreholeMatch.h"
#include "host/geology/GeologyPairing.h"

namespace fs = std::filesystem;

namespace {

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
  parser.addOption({QStringLiteral("columns"), QString(), QStringLiteral("LIST")});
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
  if (parser.isSet(QStringLiteral("columns"))) {
    try {
      sources.columns = GeologyColumns::FromList(parser.value(QStringLiteral("columns")));
    } catch (const std::invalid_argument& error) {
      throw UsageError(std::string("--columns: ") + error.what());
    }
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
  geology.columns = sources.columns.value_or(GeologyColumns());
  std::map<size_t, std::string> givenBy;  // borehole index to the file that gave its geology
  std::set<std::string> used;             // the files given, as Identity names them
  // A source of the folder, or a file paired by name alone.
  const auto read = [&messages](const BedSource& source) -> std::shared_ptr<BedBorehole> {
    try {
      return std::make_shared<BedBorehole>(ReadBedSource(source));
    } catch (const BedError& error) {
      messages << Shown(error.what()) << "\n";
      return nullptr;
    }
  };
  const auto give = [&](size_t index, const std::string& path, std::shared_ptr<BedBorehole> bed) {
    givenBy[index] = path;
    used.insert(Identity(path));
    messages << Shown(ProblemsText(path, *bed));
    geology.boreholes[boreholes[index].log.get()] = std::move(bed);
  };

  for (const auto& [name, file] : sources.pairs) {
    const std::optional<size_t> index = indexOf(name);
    if (!index) throw UsageError("--pair のボーリング " + name + " がプロジェクトにありません");
    if (givenBy.contains(*index)) {
      messages << "--pair " << Shown(name + "=" + file) << " は使いません: ボーリング " << name << " には "
               << Shown(givenBy[*index]) << " を使います\n";
    } else if (auto bed = read({file, std::nullopt, std::nullopt})) {
      give(*index, file, std::move(bed));
    }
  }

  std::string warning;
  const GeologyPairing pairing = ReadGeologyPairing(projectPath, warning);
  if (!warning.empty()) messages << Shown(warning) << "\n";
  for (const auto& [name, file] : pairing) {
    const std::optional<size_t> index = indexOf(name);
    if (!index) {
      messages << "ボーリング交換用データの対応ファイル " << Shown(GeologyPairingPath(projectPath)) << " のボーリング " << name
               << " はプロジェクトにありません\n";
    } else if (!givenBy.contains(*index)) {  // paired by hand on the command line
      if (auto bed = read({file, std::nullopt, std::nullopt})) give(*index, file, std::move(bed));
    }
  }

  if (!sources.folder) return geology;
  // A folder or zip file that is not there, or a folder that cannot be listed, is refused
  // as a whole; what lies within is said one by one.
  std::error_code error;
  const bool there = fs::exists(*sources.folder, error);
  // Listing it once tells whether it can be listed.
  if (there && fs::is_directory(*sources.folder, error)) const fs::directory_iterator listed(*sources.folder, error);
  if (!there || error) {
    throw FileError("ボーリング交換用データのフォルダ " + Shown(*sources.folder) + " を読めません" +
                    (error ? ": " + error.message() : std::string()));
  }
  std::vector<std::string> problems;
  std::vector<BedSource> delivery = ListBedDelivery(*sources.folder, problems);
  for (const std::string& problem : problems) messages << Shown(problem) << "\n";
  for (BedSource& source : delivery) {
    const std::string path = source.name;
    if (used.contains(Identity(path))) continue;
    std::shared_ptr<BedBorehole> bed = read(source);
    source.bytes.reset();  // read: its bytes are no longer needed
    if (!bed) continue;
    if (!bed->boreholeName) {
      messages << "ボーリング交換用データ " << Shown(path) << " にはボーリング名がないため、どのボーリングのものか分かりません"
               << " (--pair NAME=FILE で指定できます)\n";
      continue;
    }
    const std::optional<size_t> match = MatchBorehole(*bed->boreholeName, names);
    if (!match) {
      messages << "ボーリング交換用データ " << Shown(path) << " のボーリング名「" << *bed->boreholeName
               << "」に当たるボーリングがプロジェクトにないか、一つに決まりません\n";
    } else if (givenBy.contains(*match)) {
      messages << "ボーリング交換用データ " << Shown(path) << " は使いません: ボーリング " << names[*match] << " には "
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
    throw UsageError("--elevation には --geology DIR か --pair NAME=FILE (またはプロジェクトのボーリング交換用データの対応ファイル) が必要です");
  }
  return Hang::Elevation;
}
