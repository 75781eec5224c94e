/*
 * Converts the add-ons' settings between a JSON file, read and written with Qt, and the TLx JSON
 * containers. LoadSettings parses the whole file and copies each top-level object through
 * AddMembers. AddMembers silently drops any value the container model cannot hold. SaveSettings
 * walks the container back through ToQt and hands the indented text to WriteFileAtomically, so an
 * interrupted write leaves the previous file in place.
 */
#include "host/SettingsFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>
#include <filesystem>
#include <limits>

#include "host/AtomicFile.h"

namespace {

// Copies the members that the value model can hold.
void AddMembers(const QJsonObject& from, TLxJsonObject& to) {
  for (auto it = from.begin(); it != from.end(); ++it) {
    const String key = it.key().toStdU16String();
    const QJsonValue value = it.value();
    if (value.isString()) {
      to.Add(NewString(key, value.toString().toStdU16String()));
    } else if (value.isBool()) {
      to.Add(NewBoolean(key, value.toBool()));
    } else if (value.isDouble()) {
      // The range first: converting a double beyond the integer's range is undefined.
      const double number = value.toDouble();
      // For example, 100 becomes the integer 100. The value 2.5 fails the trunc test and 3e9 is
      // above 2147483647, so both are dropped without a message.
      if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max() &&
          number == std::trunc(number)) {
        to.Add(NewInteger(key, static_cast<int32_t>(number)));
      }
    } else if (value.isObject()) {
      // The child is linked into to first and then filled through the pointer, one level of
      // recursion per nesting level.
      auto* child = new TLxJsonObject(key);
      to.Add(child);
      AddMembers(value.toObject(), *child);
    }
  }
}

// This is the reverse of AddMembers. Only string, boolean, integer and object children are
// written; any other kind, and any object child that is not a TLxBasicJsonArray, is left out.
QJsonObject ToQt(const TLxBasicJsonArray& object) {
  QJsonObject out;
  for (const auto& child : object.Children) {
    // Null entries in Children are skipped rather than dereferenced.
    if (!child) continue;
    const QString key = QString::fromStdU16String(child->Key);
    switch (child->Kind) {
      case JSON_KIND_STRING: out.insert(key, QString::fromStdU16String(child->AsString())); break;
      case JSON_KIND_BOOLEAN: out.insert(key, child->AsBoolean()); break;
      case JSON_KIND_INTEGER: out.insert(key, child->AsInteger()); break;
      case JSON_KIND_OBJECT:
        if (auto* inner = dynamic_cast<const TLxBasicJsonArray*>(child.get())) out.insert(key, ToQt(*inner));
        break;
      default: break;
    }
  }
  return out;
}

}  // namespace

std::string DefaultSettingsPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return (folder + QStringLiteral("/borehole-host/addons.json")).toStdString();
}

std::unique_ptr<TLxJsonObject> LoadSettings(const std::string& path, std::string& problem) {
  auto container = std::make_unique<TLxJsonObject>();
  // problem is cleared first, so the caller can test it for emptiness whatever state it arrived
  // in.
  problem.clear();
  QFile file(QString::fromStdString(path));
  // A missing file, such as on the first run, is not a problem: it gives an empty container and
  // problem stays empty.
  if (!file.exists()) return container;
  if (!file.open(QIODevice::ReadOnly)) {
    problem = "設定ファイル " + path + " を読めません: " + file.errorString().toStdString();
    return container;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  // Well-formed JSON whose top level is not an array, for example a single object, is refused as
  // well, with its own message.
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    problem = "設定ファイル " + path + " が正しくありません" +
              (error.error != QJsonParseError::NoError
                   ? " (" + std::to_string(error.offset) + " バイト目: " + error.errorString().toStdString() + ")"
                   : std::string(" (配列ではありません)")) +
              "。既定の設定を使います";
    return container;
  }
  for (const QJsonValue& value : document.array()) {
    // Array elements that are not objects are skipped, so [1, {"a": 2}] gives a container with one
    // object.
    if (!value.isObject()) continue;
    auto* object = new TLxJsonObject;
    container->Add(object);
    AddMembers(value.toObject(), *object);
  }
  return container;
}

void SaveSettings(const std::string& path, const TLxBasicJsonArray& container) {
  QJsonArray array;
  // Only children that are themselves containers become array elements; a top-level scalar has no
  // place in the file's array of objects.
  for (const auto& child : container.Children) {
    if (auto* object = dynamic_cast<const TLxBasicJsonArray*>(child.get())) array.append(ToQt(*object));
  }
  std::error_code ignored;  // a folder that cannot be made shows in the write's error
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  WriteFileAtomically(path, QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString());
}
