#pragma once

#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/geology/Room.h"

// Which BED file belongs to which of a project's boreholes, kept in a small JSON file
// beside the project and named after it (site.xml: site.geology.json), never in the
// project file itself. It holds the paths relative to the project's folder:
//
//   { "boreholes": { "No.1": "bed/BED0001.XML" } }
//
// It is written only when the user pairs a file, never on its own.

// A pairing file names a few boreholes' files; one of megabytes is no pairing file.
inline constexpr uint64_t kMostPairingBytes = 16 << 20;

// Borehole name (UTF-8) to the path of its BED file.
using GeologyPairing = std::map<std::string, std::string>;

// Where the pairing of the project at projectPath is kept.
std::string GeologyPairingPath(const std::string& projectPath);

// The pairing file as it stands, for showing or adding to: its entries with the paths as
// seen from here, the boreholes among them whose BED file is not there, and, for a file
// that is there but cannot be read or is not such JSON, why (its entries then empty).
// No file means nothing paired and nothing wrong.
struct GeologyPairingFile {
  std::string path;
  GeologyPairing entries;
  std::vector<std::string> missing;
  std::string problem;
};
GeologyPairingFile ReadGeologyPairingFile(const std::string& projectPath);

// The pairing kept for the project, with the paths as seen from here. No file means
// nothing paired. A file that cannot be read, is not such JSON or names a BED file that
// is not there pairs nothing either, and warning says so, once, for the user.
GeologyPairing ReadGeologyPairing(const std::string& projectPath, std::string& warning);

// Keeps pairing for the project, whole or not at all, and what else the file keeps
// (UnjoinedUnits.h); a file that cannot be read is replaced. Raises FileError.
void WriteGeologyPairing(const std::string& projectPath, const GeologyPairing& pairing);

// Writes the pairing file with its member name set to value and the others as they were,
// whole or not at all. A file that is there but cannot be read or is no JSON object is
// replaced when replaceBroken is set, else refused. Raises FileError.
void WritePairingMember(const std::string& projectPath, const QString& name, const QJsonValue& value,
                        bool replaceBroken);
