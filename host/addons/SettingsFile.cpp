/*
 * Reads the add-ons' settings file, a JSON array of objects each tagged by dll_name, and writes
 * back settings built by the add-ons. The constructor reads and checks the text once. Values
 * converts the kept text into the value model on each call, warning about members it cannot hold.
 * Save merges each built object into the kept text by editing byte spans that Scanner finds, so
 * other objects, members and spacing stay as written. It writes only when the text changed. Qt
 * does all parsing and encoding of values; the scanner only locates them.
 */
#include "host/addons/SettingsFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "host/files/UserFile.h"

namespace {

// ---- values

// A JSON value as compact text (Qt writes only whole documents).
std::string Compact(const QJsonValue& value) {
  // Qt serialises only documents, so the value is wrapped in a one-element array. The compact
  // output "[5]" loses its brackets through mid(1, size - 2), leaving "5".
  const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return text.mid(1, text.size() - 2).toStdString();
}

// The value of a piece of JSON text that Qt's parser has already accepted.
QJsonValue Decode(std::string_view text) {
  // The reverse of Compact: "true" becomes "[true]", whose element 0 is the value.
  std::string wrapped = "[";
  wrapped.append(text);
  wrapped += ']';
  return QJsonDocument::fromJson(QByteArray::fromStdString(wrapped)).array().at(0);
}

QJsonValue ToQt(const TLxBasicJsonObject& value) {
  // Strings, booleans and integers map directly. Every other kind becomes an object, which gets
  // members only when the value is a TLxBasicJsonArray container; null children are skipped.
  switch (value.Kind) {
    case JSON_KIND_STRING: return QString::fromStdU16String(value.AsString());
    case JSON_KIND_BOOLEAN: return value.AsBoolean();
    case JSON_KIND_INTEGER: return value.AsInteger();
    default: break;
  }
  QJsonObject object;
  if (const auto* container = dynamic_cast<const TLxBasicJsonArray*>(&value)) {
    for (const auto& child : container->Children) {
      if (child) object.insert(QString::fromStdU16String(child->Key), ToQt(*child));
    }
  }
  return object;
}

// What a value is when the value model cannot hold it, for a warning; empty when it can.
std::string Unusable(const QJsonValue& value) {
  // Only values that AddMembers has not already taken as string, boolean or object reach this.
  // Examples: 3.5 gives "3.5", 3000000000 is out of range and gives "3000000000", and 7 gives "".
  if (value.isNull()) return "null";
  if (value.isArray()) return "配列";
  if (value.isDouble()) {
    const double number = value.toDouble();
    const bool whole = std::trunc(number) == number;
    if (!whole || number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
      return Compact(value);
    }
  }
  return "";
}

// Who hears of members left out: nobody, or the user when the object is a watched add-on's.
struct Reporter {
  // The default Reporter has a null path, so members are dropped silently.
  const std::string* path = nullptr;  // null: stay silent
  std::string addon;
  std::vector<std::string>* warnings = nullptr;
};

// Copies the members that the value model can hold.
void AddMembers(const QJsonObject& from, TLxJsonObject& to, const Reporter& reporter, const std::string& prefix) {
  // Qt stores every number as a double. Unusable has made sure an integer is whole and within
  // int32, so the cast is exact. Nested keys extend the prefix, so a warning names a path such as
  // "a.b".
  for (auto it = from.begin(); it != from.end(); ++it) {
    const QString key = it.key();
    const QJsonValue value = it.value();
    if (value.isString()) {
      to.Add(NewString(key.toStdU16String(), value.toString().toStdU16String()));
    } else if (value.isBool()) {
      to.Add(NewBoolean(key.toStdU16String(), value.toBool()));
    } else if (value.isObject()) {
      auto* child = new TLxJsonObject(key.toStdU16String());
      to.Add(child);
      AddMembers(value.toObject(), *child, reporter, prefix + key.toStdString() + ".");
    } else if (const std::string what = Unusable(value); what.empty()) {
      to.Add(NewInteger(key.toStdU16String(), static_cast<int32_t>(value.toDouble())));
    } else if (reporter.path != nullptr) {
      reporter.warnings->push_back("設定ファイル " + *reporter.path + " の " + reporter.addon + " の項目 " + prefix +
                                   key.toStdString() + " の値 " + what +
                                   " は使えません (文字列、真偽値、32 ビットの整数、オブジェクトのどれかにしてください)。"
                                   "この項目は無視し、ほかの設定を使います");
    }
  }
}

// ---- where the parts of the text lie

// The text has passed Qt's parser, so the scan only finds where values begin and end,
// in bytes; it still never reads past the end.
struct Span {
  // Byte offsets into the text: begin is inclusive and end is exclusive.
  size_t begin = 0, end = 0;
};
struct Member {
  QString key;
  Span whole;  // from the key to the end of the value
  Span value;
};
struct Element {
  Span whole;
  // For an element that is not an object, only whole is filled in.
  bool isObject = false;
  size_t open = 0, close = 0;  // of an object: its braces
  std::vector<Member> members;
};
struct Array {
  size_t open = 0, close = 0;
  std::vector<Element> elements;
};

class Scanner {
 public:
  explicit Scanner(const std::string& text) : text_(text) {}

  // Returns the top-level array's bracket positions and each element's extent. Objects also get
  // their members. Any unexpected character or end throws std::runtime_error.
  Array Scan() const {
    // A leading UTF-8 byte-order mark is stepped over.
    size_t pos = text_.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    pos = SkipSpace(pos);
    Array array;
    array.open = Expect(pos, '[');
    pos = SkipSpace(pos + 1);
    // An empty array has close at the first non-space after '[' and no elements.
    if (At(pos) == ']') {
      array.close = pos;
      return array;
    }
    for (;;) {
      Element element;
      if (At(pos) == '{') element = Object(pos);
      else element.whole = {pos, SkipValue(pos)};
      pos = SkipSpace(element.whole.end);
      array.elements.push_back(std::move(element));
      if (At(pos) == ']') {
        array.close = pos;
        return array;
      }
      pos = SkipSpace(Expect(pos, ',') + 1);
    }
  }

 private:
  char At(size_t pos) const {
    // Every read goes through here, so running off the end throws instead of reading past the
    // text.
    if (pos >= text_.size()) throw std::runtime_error("unexpected end");
    return text_[pos];
  }
  size_t Expect(size_t pos, char c) const {
    if (At(pos) != c) throw std::runtime_error("unexpected character");
    return pos;
  }
  size_t SkipSpace(size_t pos) const {
    while (pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\t' || text_[pos] == '\r' || text_[pos] == '\n')) {
      ++pos;
    }
    return pos;
  }
  size_t SkipString(size_t pos) const {
    for (++pos;; ++pos) {
      // pos starts on the opening quote. A backslash skips the escaped byte, so \" does not end
      // the string. The return value is one past the closing quote.
      if (At(pos) == '\\') ++pos;
      else if (At(pos) == '"') return pos + 1;
    }
  }
  size_t SkipValue(size_t pos) const {
    // A scalar ends at a delimiter, at white space or at the end of the text.
    if (At(pos) == '"') return SkipString(pos);
    if (At(pos) != '{' && At(pos) != '[') {
      while (pos < text_.size() && std::string_view(",]} \t\r\n").find(text_[pos]) == std::string_view::npos) ++pos;
      return pos;
    }
    int depth = 0;  // counted, not recursed: nesting is as deep as the file likes
    do {
      const char c = At(pos);
      // Whole strings are skipped, so braces inside them do not change depth. For {"x":"}"} the
      // result is one past the final brace.
      if (c == '"') {
        pos = SkipString(pos);
        continue;
      }
      if (c == '{' || c == '[') ++depth;
      if (c == '}' || c == ']') --depth;
      ++pos;
    } while (depth > 0);
    return pos;
  }
  // Members are kept in text order, and repeated keys are all kept. close is the '}' and whole.end
  // is one past it.
  Element Object(size_t pos) const {
    Element element;
    element.isObject = true;
    element.open = element.whole.begin = pos;
    pos = SkipSpace(pos + 1);
    while (At(pos) != '}') {
      Member member;
      member.whole.begin = Expect(pos, '"');
      const size_t keyEnd = SkipString(pos);
      // The key goes through Qt, so escapes become the key's real characters.
      member.key = Decode(std::string_view(text_).substr(pos, keyEnd - pos)).toString();
      pos = SkipSpace(Expect(SkipSpace(keyEnd), ':') + 1);
      member.value = {pos, SkipValue(pos)};
      member.whole.end = member.value.end;
      pos = SkipSpace(member.value.end);
      element.members.push_back(std::move(member));
      if (At(pos) == ',') pos = SkipSpace(pos + 1);
      else Expect(pos, '}');
    }
    element.close = pos;
    element.whole.end = pos + 1;
    return element;
  }

  const std::string& text_;
};

// The white space just before pos.
std::string SpaceBefore(const std::string& text, size_t pos) {
  // Example: for "[\n  {" with pos on '{', the result is "\n  ".
  size_t begin = pos;
  while (begin > 0 && std::string_view(" \t\r\n").find(text[begin - 1]) != std::string_view::npos) --begin;
  return text.substr(begin, pos - begin);
}

std::string MemberText(const TLxBasicJsonObject& member) {
  return Compact(QString::fromStdU16String(member.Key)) + ": " + JsonText(member);
}

// A new object, one member a line, its closing brace at indent.
std::string ObjectText(const TLxBasicJsonArray& object, const std::string& indent) {
  // Members go at indent plus four spaces. With indent "  ", one member a: 1 gives "{\n
  // \"a\": 1\n  }".
  std::string text = "{";
  for (size_t i = 0; i < object.Children.size(); ++i) {
    text += (i == 0 ? "\n" : ",\n") + indent + "    " + MemberText(*object.Children[i]);
  }
  return text + "\n" + indent + "}";
}

QJsonValue DllName(const std::string& text, const Element& element) {
  for (const Member& member : element.members) {
    // The first dll_name member's value is used. Having none gives a null value, which never
    // equals a string name.
    if (member.key == QStringLiteral("dll_name")) return Decode(std::string_view(text).substr(member.value.begin, member.value.end - member.value.begin));
  }
  return {};
}

// Puts object's members into the last object of text with its dll_name, or appends it.
void Merge(std::string& text, const TLxBasicJsonArray& object) {
  QJsonValue name;
  for (const auto& child : object.Children) {
    if (child && child->Key == u"dll_name") name = ToQt(*child);
  }
  // Built objects without a string dll_name are skipped.
  if (!name.isString()) return;  // nothing to tell it apart by
  const Array array = Scanner(text).Scan();
  // The last one: the add-on applies every object of its own in order, so the last wins.
  const Element* target = nullptr;
  for (const Element& element : array.elements) {
    if (element.isObject && DllName(text, element) == name) target = &element;
  }
  struct Edit {
    size_t begin, end;
    std::string text;
  };
  std::vector<Edit> edits;
  if (target == nullptr) {
    if (array.elements.empty()) {
      // With no objects at all, the brackets' inside is replaced by the new object on its own
      // line, indented four spaces.
      edits.push_back({array.open + 1, array.close, "\n    " + ObjectText(object, "    ") + "\n"});
    } else {
      const Element& last = array.elements.back();
      // The white space before the last element is reused as the separator, and its last line as
      // the indent. "[\n  {…}\n]" gives space "\n  " and indent "  ".
      const std::string space = SpaceBefore(text, last.whole.begin);
      const std::string indent = space.substr(space.find_last_of('\n') == std::string::npos ? 0 : space.find_last_of('\n') + 1);
      edits.push_back({last.whole.end, last.whole.end, "," + space + ObjectText(object, indent)});
    }
  } else {
    std::string added;
    const std::string space = target->members.empty() ? " " : SpaceBefore(text, target->members.back().whole.begin);
    for (const auto& child : object.Children) {
      if (!child) continue;
      const QString key = QString::fromStdU16String(child->Key);
      const QJsonValue value = ToQt(*child);
      bool found = false;
      for (const Member& member : target->members) {
        if (member.key != key) continue;
        found = true;  // every copy of a repeated key, so that no reader sees an old one
        const Span span = member.value;
        // A value is rewritten only when its decoded value differs, so equal values keep their
        // written form.
        if (Decode(std::string_view(text).substr(span.begin, span.end - span.begin)) != value) {
          edits.push_back({span.begin, span.end, JsonText(*child)});
        }
      }
      // New members follow the last member, joined by "," plus the space before it. In an empty
      // object they go right after '{' with no leading comma, so {} gains "a": 1, "b": 2 as
      // written.
      if (!found) added += (added.empty() && target->members.empty() ? "" : "," + space) + MemberText(*child);
    }
    if (!added.empty()) {
      const size_t at = target->members.empty() ? target->open + 1 : target->members.back().whole.end;
      edits.push_back({at, at, added});
    }
  }
  // From the back, so that each edit's place is still where it was found.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  for (const Edit& edit : edits) text.replace(edit.begin, edit.end - edit.begin, edit.text);
}

}  // namespace

std::string DefaultSettingsPath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The path lies under Qt's generic writable config location.
  return (folder + QStringLiteral("/borehole-host/addons.json")).toStdString();
}

std::string JsonText(const TLxBasicJsonObject& value) {
  const auto* object = dynamic_cast<const TLxBasicJsonArray*>(&value);
  // Scalars go through Qt's compact form. Containers become one-line objects, and text.size() > 1
  // tells whether a member came before. {"a":1,"b":true} gives {"a": 1, "b": true}.
  if (object == nullptr) return Compact(ToQt(value));
  std::string text = "{";
  for (const auto& child : object->Children) {
    if (!child) continue;
    if (text.size() > 1) text += ", ";
    text += MemberText(*child);
  }
  return text + "}";
}

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {
  struct stat info {};
  // Only a missing file means silent defaults, with exists_ false and no problem. Other stat
  // failures still try the read, so its error is reported.
  if (stat(path_.c_str(), &info) != 0 && errno == ENOENT) return;
  try {
    // The add-ons' settings are a few values each.
    constexpr uint64_t kMostSettingsBytes = 16 << 20;
    text_ = ReadUserFile(path_, nullptr, &recovered_, kMostSettingsBytes);
  } catch (const FileError& error) {
    problem_ = "設定ファイル " + path_ + " を読めません (" + error.what() + ")。既定の設定を使います";
    // An unreadable file sets the problem and leaves exists_ false.
    return;
  }
  // A file that reads but does not parse as an array sets exists_ and also a problem. Values then
  // gives defaults, while Save still starts from this text.
  exists_ = true;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text_), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    problem_ = "設定ファイル " + path_ + " が正しくありません" +
               (error.error != QJsonParseError::NoError
                    ? " (" + std::to_string(error.offset) + " バイト目: " + error.errorString().toStdString() + ")"
                    : std::string(" (配列ではありません)")) +
               "。既定の設定を使います";
  }
}

std::unique_ptr<TLxJsonObject> SettingsFile::Values(const std::set<String>& watched,
                                                   std::vector<std::string>& warnings) const {
  auto container = std::make_unique<TLxJsonObject>();
  // A missing or broken file gives an empty container.
  if (!exists_ || !problem_.empty()) return container;
  const QJsonArray array = QJsonDocument::fromJson(QByteArray::fromStdString(text_)).array();
  // Each object in the array becomes one child, in file order, watched or not. Non-objects are
  // skipped. Warnings are raised only for objects whose dll_name is in watched.
  for (const QJsonValue& value : array) {
    if (!value.isObject()) continue;
    const QJsonObject from = value.toObject();
    const QJsonValue name = from.value(QStringLiteral("dll_name"));
    Reporter reporter;
    if (name.isString() && watched.count(name.toString().toStdU16String()) != 0) {
      reporter = {&path_, name.toString().toStdString(), &warnings};
    }
    auto* object = new TLxJsonObject;
    container->Add(object);
    AddMembers(from, *object, reporter, "");
  }
  return container;
}

bool SettingsFile::Save(const TLxBasicJsonArray& built) {
  // Without a file, the merge starts from an empty array.
  std::string text = exists_ ? text_ : "[]\n";
  try {
    for (const auto& child : built.Children) {
      // Children that are not containers are skipped. Each container is merged into the same text
      // in turn, so later ones see earlier edits.
      if (const auto* object = dynamic_cast<const TLxBasicJsonArray*>(child.get())) Merge(text, *object);
    }
  } catch (const std::runtime_error&) {
    // Scanner errors, either an unexpected character or an unexpected end, are reported as
    // FileError.
    throw FileError("設定ファイルの形を読み取れません");
  }
  // An existing file whose text is unchanged is not rewritten. A file that did not exist is always
  // written.
  if (exists_ && text == text_) return false;
  std::error_code ignored;  // a folder that cannot be made shows in the write's error
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  WriteUserFile(path_, text);
  // text_ and exists_ change only after WriteUserFile returns, so a write that throws leaves them
  // as they were.
  text_ = std::move(text);
  exists_ = true;
  return true;
}
