/*
 * Reads the BED files in one folder and hands each to the project borehole whose name it matches,
 * so the drawing code can look geology up by the borehole's log. Borehole names are turned into
 * UTF-8 once, and a match is an index into that list, which is also the index into boreholes. A
 * file that fails to read, has no borehole name, finds no match or matches a borehole another file
 * already filled is dropped with one line on messages. ReadHang only checks the command-line
 * options.
 */
#include "host/commands/GeologyFolder.h"

#include <QDir>
#include <QFileInfo>
#include <map>

#include "host/commands/Command.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/BedReader.h"
#include "host/geology/BoreholeMatch.h"

BoreholeGeology ReadGeologyFolder(const std::string& folder, std::vector<Project::Borehole>& boreholes,
                                  std::ostream& messages) {
  const QDir dir(PathText(folder));
  if (!QFileInfo(dir.path()).isDir() || !dir.isReadable()) {
    throw FileError("柱状図データのフォルダ " + Shown(folder) + " を読めません");
  }
  std::vector<std::string> names;
  for (const Project::Borehole& borehole : boreholes) names.push_back(ToUtf8(borehole.name));
  BoreholeGeology geology;
  std::map<size_t, std::string> givenBy;  // borehole index to the file that gave its geology
  // In name order, so that which of two files for one borehole wins does not depend on
  // the file system.
  const QFileInfoList files =
      dir.entryInfoList({QStringLiteral("*.XML"), QStringLiteral("*.xml")}, QDir::Files | QDir::Readable | QDir::Hidden,
                        QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& file : files) {
    const std::string path = NativePath(file.filePath());
    try {
      // ReadBedFile raises BedError for a file it cannot read; the catch below turns that into one
      // message and goes on, so one bad file never stops the rest of the folder.
      auto borehole = std::make_shared<BedBorehole>(ReadBedFile(path));
      if (!borehole->boreholeName) {
        messages << "柱状図データ " << Shown(path) << " にはボーリング名がないため、どのボーリングのものか分かりません\n";
        continue;
      }
      const std::optional<size_t> match = MatchBorehole(*borehole->boreholeName, names);
      if (!match) {
        messages << "柱状図データ " << Shown(path) << " のボーリング名「" << *borehole->boreholeName
                 << "」に当たるボーリングがプロジェクトにないか、一つに決まりません\n";
        continue;
      }
      // The first file in name order keeps the borehole: if A.xml and b.XML both match borehole 1,
      // A.xml is used and b.XML is reported.
      if (const auto given = givenBy.find(*match); given != givenBy.end()) {
        messages << "柱状図データ " << Shown(path) << " は使いません: ボーリング " << names[*match] << " には "
                 << Shown(given->second) << " を使います\n";
        continue;
      }
      givenBy[*match] = path;
      // Keyed by the borehole's log pointer, the same pointer the drawing calls are handed.
      geology[boreholes[*match].log.get()] = std::move(borehole);
    } catch (const BedError& error) {
      messages << Shown(error.what()) << "\n";
    }
  }
  return geology;
}

Hang ReadHang(const QCommandLineParser& parser) {
  if (!parser.isSet(QStringLiteral("elevation"))) return Hang::Tops;
  // Collar elevations come only from the geology, so --elevation without a folder is refused
  // before any file is read.
  if (!parser.isSet(QStringLiteral("geology"))) throw UsageError("--elevation には --geology DIR が必要です");
  return Hang::Elevation;
}
