/*
 * Turns the geology options of render and print into sources, then pairs BED files to the
 * project's boreholes through PairBedFiles and reports what became of each file.
 * ReadGeologySources only parses the command line. ReadGeology needs the open project's boreholes,
 * whose UTF-8 names give the indices that both PairBedFiles and the --pair list use. PairBedFiles
 * decides each file's fate; this code writes one message per file, stores paired geology under the
 * borehole's log pointer, and raises FileError only after every message is out. ReadHang checks
 * that --elevation has a source.
 */
#include "host/commands/GeologySources.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "host/commands/Command.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/BedPairing.h"
#include "host/geology/BedReader.h"
#include "host/geology/GeologyPairing.h"

namespace fs = std::filesystem;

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
    // The first '=' splits name from file, so the file itself may contain '=': 'B1=a=b.xml' names
    // the file 'a=b.xml'. 'B1=' and '=a.xml' are refused, and so is text with no '=', for which
    // the index is -1.
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0 || equals + 1 == text.size()) throw UsageError("--pair は NAME=FILE の形です: " + text.toStdString());
    sources.pairs.emplace_back(text.left(equals).toStdString(), NativePath(text.mid(equals + 1)));
  }
  if (parser.isSet(QStringLiteral("columns"))) {
    try {
      // FromList signals an unknown column name with std::invalid_argument, which is rewrapped as
      // UsageError so the command reports it as a usage mistake.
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
  BedPairingSources pairs;
  for (const auto& [name, file] : sources.pairs) {
    // Only an exact match counts, and the first borehole with this name gives the index.
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) throw UsageError("--pair のボーリング " + name + " がプロジェクトにありません");
    pairs.byHand.emplace_back(static_cast<size_t>(found - names.begin()), file);
  }
  pairs.project = projectPath;
  if (sources.folder) pairs.delivery.push_back(*sources.folder);
  // Each entry of pairing.files carries a fate. paired maps a borehole index to the position in
  // files of the file used for that borehole.
  const BedPairing pairing = PairBedFiles(pairs, names);

  BoreholeGeology geology;
  geology.columns = sources.columns.value_or(GeologyColumns());
  // The kept warning is written once, just before the first file that was not given by --pair. If
  // every file came from --pair, or there were no files, the check after the loop writes it
  // instead.
  bool keptSaid = false;
  for (const BedPairingFile& file : pairing.files) {
    if (file.origin != BedOrigin::ByHand && !keptSaid) {
      if (!pairing.keptWarning.empty()) messages << Shown(pairing.keptWarning) << "\n";
      keptSaid = true;
    }
    const std::string& path = file.path;
    switch (file.fate) {
      case BedFate::Paired:
        // Whatever the reader left out of a file that is used is reported along with it.
        messages << Shown(ProblemsText(path, *file.geology));
        geology.boreholes[boreholes[file.borehole].log.get()] = file.geology;
        break;
      case BedFate::Unread:
        messages << Shown(file.problem) << "\n";
        break;
      case BedFate::Unnamed:
        messages << "ボーリング交換用データ " << Shown(path) << " にはボーリング名がないため、どのボーリングのものか分かりません"
                 << " (--pair NAME=FILE で指定できます)\n";
        break;
      case BedFate::Unmatched:
        messages << "ボーリング交換用データ " << Shown(path) << " のボーリング名「" << *file.geology->boreholeName
                 << "」に当たるボーリングがプロジェクトにないか、一つに決まりません\n";
        break;
      case BedFate::PassedOver: {
        const std::string& name = names[file.borehole];
        // Looks up the file that won this borehole, so the message can name it.
        const std::string& used = pairing.files[pairing.paired.at(file.borehole)].path;
        if (file.origin == BedOrigin::ByHand) messages << "--pair " << Shown(name + "=" + path);
        else messages << "ボーリング交換用データ " << Shown(path);
        messages << " は使いません: ボーリング " << name << " には " << Shown(used) << " を使います\n";
        break;
      }
    }
  }
  if (!keptSaid && !pairing.keptWarning.empty()) messages << Shown(pairing.keptWarning) << "\n";
  // Raised only after the loop, so every file's fate has already been written before the command
  // stops.
  if (!pairing.refused.empty()) throw FileError(pairing.refused);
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
