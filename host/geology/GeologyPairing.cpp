#include "host/geology/GeologyPairing.h"

#include <filesystem>
#include <system_error>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "host/files/NativePath.h"
#include "host/files/UserFile.h"

namespace {

const QString kBoreholes = QStringLiteral("boreholes");

// The project's folder, made whole, as Qt text.
QString FolderOf(const std::string& projectPath) { return QFileInfo(PathText(projectPath)).absolutePath(); }

// The JSON's pairing, with each path made whole; a message when the text is no pairing.
GeologyPairing Parse(const std::string& text, const QString& folder, std::string& problem) {
  QJsonParseError error{};
  const QJsonDocument document =
      QJsonDocument::fromJson(QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error);
  if (error.error != QJsonParseError::NoError) {
    problem = "JSON として読めません (" + std::to_string(error.offset) +
              " バイト目: " + error.errorString().toStdString() + ")";
    return {};
  }
  if (!document.isObject() || !document.object().value(kBoreholes).isObject()) {
    problem = "\"boreholes\" のオブジェクトがありません";
    return {};
  }
  GeologyPairing pairing;
  const QJsonObject boreholes = document.object().value(kBoreholes).toObject();
  for (auto it = boreholes.begin(); it != boreholes.end(); ++it) {
    if (!it.value().isString() || it.value().toString().isEmpty()) {
      problem = "ボーリング " + it.key().toStdString() + " のファイル名が文字列ではありません";
      return {};
    }
    const QString path = QDir::cleanPath(QDir(folder).filePath(it.value().toString()));
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(NativePath(path), ignored)) {
      problem = "ボーリング " + it.key().toStdString() + " の柱状図データ " + Shown(NativePath(path)) + " がありません";
      return {};
    }
    pairing.emplace(it.key().toStdString(), NativePath(path));
  }
  return pairing;
}

}  // namespace

std::string GeologyPairingPath(const std::string& projectPath) {
  const size_t slash = projectPath.rfind('/');
  const size_t nameBegin = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = projectPath.rfind('.');
  // A leading dot belongs to the name, not to an extension.
  const size_t nameEnd = dot != std::string::npos && dot > nameBegin ? dot : projectPath.size();
  return projectPath.substr(0, nameEnd) + ".geology.json";
}

GeologyPairing ReadGeologyPairing(const std::string& projectPath, std::string& warning) {
  warning.clear();
  const std::string path = GeologyPairingPath(projectPath);
  // Asked of the system by the name's bytes: Qt's file functions lose those that are not UTF-8.
  std::error_code ignored;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) return {};
  std::string problem;
  GeologyPairing pairing;
  try {
    pairing = Parse(ReadUserFile(path), FolderOf(projectPath), problem);
  } catch (const FileError& error) {
    problem = error.what();
  }
  if (problem.empty()) return pairing;
  warning = "柱状図データの対応ファイル " + Shown(path) + " を使えません: " + problem + "。柱状図は表示しません";
  return {};
}

void WriteGeologyPairing(const std::string& projectPath, const GeologyPairing& pairing) {
  const QDir folder(FolderOf(projectPath));
  QJsonObject boreholes;
  for (const auto& [name, file] : pairing) {
    const QString whole = QFileInfo(PathText(file)).absoluteFilePath();
    boreholes.insert(QString::fromStdString(name), folder.relativeFilePath(whole));
  }
  QJsonObject root;
  root.insert(kBoreholes, boreholes);
  const QByteArray json = QJsonDocument(root).toJson(QJsonDocument::Indented);
  WriteUserFile(GeologyPairingPath(projectPath), std::string_view(json.constData(), static_cast<size_t>(json.size())));
}
