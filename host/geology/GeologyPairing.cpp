/*
 * Keeps the pairing of a project's boreholes with BED files in a JSON file beside the project. The
 * file's object "boreholes" maps each borehole name to a path relative to the project's folder.
 * ReadGeologyPairingFile turns these into whole paths and lists the boreholes whose file is
 * absent. ReadGeologyPairing reduces that result to a pairing, or to a warning and an empty
 * pairing. WriteGeologyPairing makes the paths relative again and passes them to
 * WritePairingMember, which rewrites one member of the root object and keeps the others.
 */
#include "host/geology/GeologyPairing.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "host/files/NativePath.h"
#include "host/files/UserFile.h"
#include "host/geology/BedDelivery.h"

namespace {

const QString kBoreholes = QStringLiteral("boreholes");

// The project's folder, made whole, as Qt text.
QString FolderOf(const std::string& projectPath) { return QFileInfo(PathText(projectPath)).absolutePath(); }

// The JSON's pairing, with each path made whole, and the boreholes whose file is not
// there; a message when the text is no pairing.
void Parse(const std::string& text, const QString& folder, GeologyPairingFile& file) {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
  // For malformed JSON, the message gives the parser's offset and its reason.
  if (error.error != QJsonParseError::NoError) {
    file.problem = "JSON として読めません (" + std::to_string(error.offset) +
                   " バイト目: " + error.errorString().toStdString() + ")";
    return;
  }
  // The root must be an object, and its boreholes member must be an object too.
  if (!document.isObject() || !document.object().value(kBoreholes).isObject()) {
    file.problem = "\"boreholes\" のオブジェクトがありません";
    return;
  }
  const QJsonObject boreholes = document.object().value(kBoreholes).toObject();
  for (auto it = boreholes.begin(); it != boreholes.end(); ++it) {
    // One bad entry voids the whole file. Entries and the missing list are cleared, so the caller
    // sees only the problem.
    if (!it.value().isString() || it.value().toString().isEmpty()) {
      file.problem = "ボーリング " + it.key().toStdString() + " のファイル名が文字列ではありません";
      file.entries.clear();
      file.missing.clear();
      return;
    }
    // A relative path is resolved against the project's folder and cleaned, and an absolute one
    // stays as written. For a folder /p, "../bed/B1.XML" becomes /bed/B1.XML.
    const std::string path = NativePath(QDir::cleanPath(QDir(folder).filePath(it.value().toString())));
    // An entry of a zip file is kept as the archive's path and its own.
    if (!BedPathIsThere(path)) file.missing.push_back(it.key().toStdString());
    file.entries.emplace(it.key().toStdString(), path);
  }
}

}  // namespace

std::string GeologyPairingPath(const std::string& projectPath) {
  // Examples: "/p/site.prj" gives "/p/site.geology.json"; "/a.b/proj" gives
  // "/a.b/proj.geology.json", because the dot comes before the name.
  const size_t slash = projectPath.rfind('/');
  const size_t nameBegin = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = projectPath.rfind('.');
  // A leading dot belongs to the name, not to an extension.
  const size_t nameEnd = dot != std::string::npos && dot > nameBegin ? dot : projectPath.size();
  return projectPath.substr(0, nameEnd) + ".geology.json";
}

GeologyPairingFile ReadGeologyPairingFile(const std::string& projectPath) {
  GeologyPairingFile file;
  file.path = GeologyPairingPath(projectPath);
  // Asked of the system by the name's bytes: Qt's file functions lose those that are not UTF-8.
  std::error_code ignored;
  // symlink_status counts a dangling link as present. An absent file is no problem: it gives an
  // empty pairing with no message.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file.path, ignored))) return file;
  try {
    // The read is capped at kMostPairingBytes. A FileError from reading becomes the file's problem
    // instead of escaping.
    Parse(ReadUserFile(file.path, nullptr, nullptr, kMostPairingBytes), FolderOf(projectPath), file);
  } catch (const FileError& error) {
    file.problem = error.what();
  }
  return file;
}

GeologyPairing ReadGeologyPairing(const std::string& projectPath, std::string& warning) {
  warning.clear();
  GeologyPairingFile file = ReadGeologyPairingFile(projectPath);
  std::string problem = file.problem;
  // Only the first missing borehole is named in the warning.
  if (problem.empty() && !file.missing.empty()) {
    const std::string& name = file.missing.front();
    problem = "ボーリング " + name + " のボーリング交換用データ " + Shown(file.entries.at(name)) + " がありません";
  }
  // Any problem gives an empty pairing, so no borehole gets a column.
  if (problem.empty()) return std::move(file.entries);
  warning = "ボーリング交換用データの対応ファイル " + Shown(file.path) + " を使えません: " + problem + "。柱状図は表示しません";
  return {};
}

void WriteGeologyPairing(const std::string& projectPath, const GeologyPairing& pairing) {
  const QDir folder(FolderOf(projectPath));
  QJsonObject boreholes;
  for (const auto& [name, file] : pairing) {
    // Each path is made whole and then written relative to the project's folder, so the project
    // and its files can be moved together.
    const QString whole = QFileInfo(PathText(file)).absoluteFilePath();
    boreholes.insert(QString::fromStdString(name), folder.relativeFilePath(whole));
  }
  // With replaceBroken set, an unreadable or malformed pairing file is overwritten rather than
  // reported.
  WritePairingMember(projectPath, kBoreholes, boreholes, true);
}

void WritePairingMember(const std::string& projectPath, const QString& name, const QJsonValue& value,
                        bool replaceBroken) {
  const std::string path = GeologyPairingPath(projectPath);
  QJsonObject root;
  std::error_code ignored;
  // An existing file is read first so that its other members survive the rewrite.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
    std::string problem;
    try {
      const std::string text = ReadUserFile(path, nullptr, nullptr, kMostPairingBytes);
      const QJsonDocument document =
          QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
      if (document.isObject()) {
        root = document.object();
      } else {
        problem = "JSON のオブジェクトではありません";
      }
    } catch (const FileError& error) {
      problem = error.what();
    }
    // Without replaceBroken, a broken file makes this throw and stay untouched. With it, writing
    // starts from an empty root, so the old members are lost.
    if (!problem.empty() && !replaceBroken) throw FileError(Shown(path) + " を読めないため書き換えません: " + problem);
  }
  // insert replaces any member of the same name.
  root.insert(name, value);
  const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
  WriteUserFile(path, std::string_view(json.constData(), static_cast<size_t>(json.size())));
}
