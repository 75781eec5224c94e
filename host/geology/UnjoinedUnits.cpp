/*
 * Reads and writes the "notJoined" list in the project's pairing file. Writing goes through
 * WritePairingMember, which keeps the file's pairs as they were.
 */
#include "host/geology/UnjoinedUnits.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <filesystem>
#include <system_error>

#include "host/files/UserFile.h"
#include "host/geology/GeologyPairing.h"

namespace {
const QString kNotJoined = QStringLiteral("notJoined");
}  // namespace

std::set<std::string> ReadUnjoinedUnits(const std::string& projectPath) {
  const std::string path = GeologyPairingPath(projectPath);
  std::error_code ignored;
  // symlink_status counts a link as there even when its target is not; reading it then fails into
  // the catch below.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) return {};
  std::set<std::string> units;
  try {
    const std::string text = ReadUserFile(path, nullptr, nullptr, kMostPairingBytes);
    // Text that is not JSON gives a null document whose object is empty, so it yields no units
    // rather than an error.
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    for (const QJsonValue& unit : document.object().value(kNotJoined).toArray()) {
      // Entries that are not strings, or are empty, are skipped; duplicates collapse in the set.
      if (unit.isString() && !unit.toString().isEmpty()) units.insert(unit.toString().toStdString());
    }
  } catch (const FileError&) {
    return {};  // said where the pairs are read
  }
  return units;
}

void WriteUnjoinedUnits(const std::string& projectPath, const std::set<std::string>& units) {
  QJsonArray array;
  for (const std::string& unit : units) array.append(QString::fromStdString(unit));
  // With replaceBroken false, a pairing file that cannot be read is refused rather than
  // overwritten, so its pairs are not lost.
  WritePairingMember(projectPath, kNotJoined, array, false);
}
