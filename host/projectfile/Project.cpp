#include "host/projectfile/Project.h"

#include <algorithm>

#include "host/files/UserFile.h"
#include "host/projectfile/CompactXml.h"
#include "host/projectfile/XmlBridge.h"
#include "host/projectfile/XmlScanner.h"
#include "lib/Lxxmldata.h"

namespace {

std::string ReadFile(const std::string& path, std::string& realPath, FileStamp& stamp) {
  try {
    realPath = RealPath(path);
    return ReadUserFile(path, &stamp);
  } catch (const FileError& error) {
    throw ProjectError("プロジェクトファイル " + path + " を開けません: " + error.what());
  }
}

// The element at which each kind's reader stops when an item is incomplete; the
// layouts are the data add-on's, as the README gives them.
const char* ItemName(const String& kind) {
  if (kind == u"NATURAL_EV_DATA") return "data";
  if (kind == u"RS_LOGGING_DATA") return "log";
  return nullptr;
}

// The blanks that stand before offset on its line, or nothing when other text does.
std::optional<std::string_view> IndentBefore(std::string_view text, size_t offset) {
  size_t begin = offset;
  while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) --begin;
  if (begin > 0 && text[begin - 1] != '\n' && text[begin - 1] != '\r') return std::nullopt;
  return text.substr(begin, offset - begin);
}

// "<a b='c'/>" as the start tag "<a b='c'>".
std::string OpenTag(std::string_view selfClosingTag) {
  std::string_view tag = selfClosingTag.substr(0, selfClosingTag.size() - 2);
  while (!tag.empty() && (tag.back() == ' ' || tag.back() == '\t' || tag.back() == '\n' || tag.back() == '\r')) {
    tag.remove_suffix(1);
  }
  return std::string(tag) + ">";
}

// How the content of an element sits: one level deeper than the element, a level being
// what the element stands deeper than its borehole, or two blanks (a tab among tabs).
XmlLayout ElementLayout(std::optional<std::string_view> indent, std::optional<std::string_view> boreholeIndent,
                        const std::string& lineEnd) {
  XmlLayout layout;
  if (indent && boreholeIndent && indent->size() > boreholeIndent->size() &&
      indent->substr(0, boreholeIndent->size()) == *boreholeIndent) {
    layout.unit = indent->substr(boreholeIndent->size());
  } else {
    const std::string_view known = indent.value_or(boreholeIndent.value_or(""));
    layout.unit = !known.empty() && known[0] == '\t' ? "\t" : "  ";
  }
  layout.indent = indent ? std::string(*indent) : std::string(boreholeIndent.value_or("")) + layout.unit;
  layout.lineEnd = lineEnd;
  return layout;
}

}  // namespace

struct Project::Edit {
  size_t begin;
  size_t end;
  std::string text;  // UTF-8
};

// Walks the scanner's events. With the add-on it creates the boreholes and has the
// add-on read each kind's element as soon as its end is reached, so that only one
// element's tree exists at a time; without, it only finds where the elements stand.
class Project::Reader : public XmlHandler {
 public:
  Reader(Project& project, bool withAddon, const std::string& path)
      : project_(project), withAddon_(withAddon), path_(path) {
    for (const DataAddon::Kind& kind : project_.addon_.Kinds()) kindNames_.push_back(ToUtf8(kind.name));
  }

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, size_t tagBegin,
                    size_t tagEnd, bool selfClosing) override {
    const size_t depth = depth_++;
    if (tree_) {
      tree_->Start(name);
      if (tree_->Depth() == 1 && itemName_ != nullptr && name == itemName_) ++items_;
      return;
    }
    if (depth == 0) {
      if (name != "project") throw ProjectError("プロジェクトファイル " + path_ + " に project 要素がありません");
    } else if (depth == 1 && name == "boring") {
      OpenBorehole(attributes, Place{tagBegin, tagEnd, tagEnd, selfClosing});
    } else if (depth == 2 && borehole_ != npos) {
      Borehole& borehole = project_.boreholes_[borehole_];
      for (size_t k = 0; k < kindNames_.size(); ++k) {
        Data& data = borehole.data[k];
        if (kindNames_[k] != name || data.element) continue;  // a second one is foreign content
        data.element = Place{tagBegin, tagEnd, tagEnd, selfClosing};
        data_ = k;
        if (withAddon_) {
          element_ = std::make_unique<TLxXmlNode>(data.kind->name);
          tree_.emplace(*element_);
          itemName_ = ItemName(data.kind->name);
          items_ = 0;
        }
        break;
      }
    }
  }

  void EndElement(std::string_view, size_t tagBegin, size_t tagEnd) override {
    --depth_;
    if (tree_ && !tree_->End()) return;
    if (data_ != npos && depth_ == 2) {
      Data& data = project_.boreholes_[borehole_].data[data_];
      data.element->contentEnd = data.element->selfClosing ? tagEnd : tagBegin;
      if (tree_) Read(data);
      data_ = npos;
    } else if (borehole_ != npos && depth_ == 1) {
      Place& place = project_.boreholes_[borehole_].place;
      place.contentEnd = place.selfClosing ? tagEnd : tagBegin;
      borehole_ = npos;
    }
  }

  void Text(std::string_view text) override {
    if (tree_) tree_->Text(text);
  }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);

  void OpenBorehole(const std::vector<XmlAttribute>& attributes, const Place& place) {
    if (!withAddon_) {
      borehole_ = seen_++;
      Borehole& borehole = project_.boreholes_.at(borehole_);
      borehole.place = place;
      for (Data& data : borehole.data) data.element.reset();
      return;
    }
    borehole_ = project_.boreholes_.size();
    Borehole& borehole = project_.boreholes_.emplace_back();
    for (const XmlAttribute& attribute : attributes) {
      if (attribute.name == "name") borehole.name = FromUtf8(attribute.value);
    }
    borehole.place = place;
    borehole.log = std::make_unique<HostBorehole>(borehole.name);
    DataAddon& addon = project_.addon_;
    for (const DataAddon::Kind& kind : addon.Kinds()) {
      Data& data = borehole.data.emplace_back();
      data.kind = &kind;
      if (addon.create_data(kind.code, &data.object) != static_cast<int32_t>(kind.code)) {
        throw ProjectError("アドオン " + addon.Path() + " が " + ToUtf8(kind.name) + " を作れません");
      }
      borehole.log->Register(kind.name, data.object);
    }
  }

  void Read(Data& data) {
    data.readCount = project_.addon_.get(element_.get(), data.object);
    // The readers answer the number of items, or 0 when they stop at an incomplete one.
    data.readFailed =
        itemName_ != nullptr ? data.readCount < items_ : data.readCount == 0 && !element_->Children.empty();
    tree_.reset();
    element_.reset();
  }

  Project& project_;
  const bool withAddon_;
  const std::string& path_;
  std::vector<std::string> kindNames_;
  size_t depth_ = 0;
  size_t borehole_ = npos;  // index of the open borehole
  size_t data_ = npos;      // index of the open kind's element in it
  size_t seen_ = 0;         // boreholes passed, when only finding places
  std::unique_ptr<TLxXmlNode> element_;  // the kind's element being read, alone
  std::optional<LxTreeBuilder> tree_;
  const char* itemName_ = nullptr;
  int32_t items_ = 0;
};

Project::Project(const std::string& path, DataAddon& addon) : addon_(addon) {
  bytes_ = ReadFile(path, realPath_, stamp_);
  try {
    encoding_ = TextEncoding::Detect(bytes_);
  } catch (const EncodingError& error) {
    throw ProjectError("プロジェクトファイル " + path + " を読めません: " + error.what());
  }
  try {
    if (!encoding_.IsUtf8()) text_ = encoding_.Decode(bytes_);
  } catch (const EncodingError& error) {
    throw ProjectError("プロジェクトファイル " + path + " の " + std::to_string(encoding_.LineAt(bytes_, error.Offset())) +
                       " 行目を読めません: " + error.what());
  }
  // New lines end as the file's first line does: CR LF, CR alone or LF.
  const std::string_view text = Text();
  const size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != std::string_view::npos && text[lineEnd] == '\r') {
    lineEnd_ = lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n' ? "\r\n" : "\r";
  }
  try {
    Parse(Text(), true, path);
  } catch (...) {
    DestroyObjects();  // give back what the add-on made so far
    throw;
  }
}

void Project::Parse(std::string_view text, bool withAddon, const std::string& path) {
  Reader reader(*this, withAddon, path);
  XmlFault fault;
  if (!ScanXml(text, reader, fault)) {
    throw ProjectError("プロジェクトファイル " + path + " の " + std::to_string(fault.line) + " 行 " +
                       std::to_string(fault.column) + " 列目が正しくありません: " + fault.reason);
  }
}

Project::~Project() { DestroyObjects(); }

void Project::DestroyObjects() {
  for (Borehole& borehole : boreholes_) {
    for (Data& data : borehole.data) {
      if (data.object != nullptr) addon_.destroy_data(&data.object);
    }
  }
}

Project::Borehole* Project::FindBorehole(const String& name) {
  for (Borehole& borehole : boreholes_) {
    if (borehole.name == name) return &borehole;
  }
  return nullptr;
}

std::vector<TBoringLogData*> Project::Logs() {
  std::vector<TBoringLogData*> logs;
  for (Borehole& borehole : boreholes_) logs.push_back(borehole.log.get());
  return logs;
}

void Project::ExpectChanges() {
  for (Borehole& borehole : boreholes_) {
    for (Data& data : borehole.data) {
      if (data.digest) continue;
      TLxXmlNode built(data.kind->name);
      addon_.build(&built, data.object);
      data.digest = ContentDigest(built);
    }
  }
}

bool Project::IsModified() const {
  for (const Borehole& borehole : boreholes_) {
    for (const Data& data : borehole.data) {
      if (!data.digest) continue;
      TLxXmlNode built(data.kind->name);
      addon_.build(&built, data.object);
      if (ContentDigest(built) != *data.digest) return true;
    }
  }
  return false;
}

std::vector<Project::Edit> Project::Edits(std::vector<std::pair<Data*, uint64_t>>& written) {
  const std::string_view text = Text();
  std::vector<Edit> edits;
  for (Borehole& borehole : boreholes_) {
    const std::optional<std::string_view> boreholeIndent = IndentBefore(text, borehole.place.tagBegin);
    std::string added;  // elements of kinds the borehole had none of
    for (Data& data : borehole.data) {
      if (!data.digest) continue;  // nothing has had the chance to change it
      TLxXmlNode built(data.kind->name);
      addon_.build(&built, data.object);
      const uint64_t digest = ContentDigest(built);
      if (digest == *data.digest) continue;
      written.emplace_back(&data, digest);
      const std::string name = ToUtf8(data.kind->name);
      try {
        if (data.element) {
          const Place& place = *data.element;
          const std::string content =
              CompactContent(built, ElementLayout(IndentBefore(text, place.tagBegin), boreholeIndent, lineEnd_));
          if (!place.selfClosing) {
            edits.push_back({place.tagEnd, place.contentEnd, content});
          } else if (!content.empty()) {
            edits.push_back({place.tagBegin, place.tagEnd,
                             OpenTag(text.substr(place.tagBegin, place.tagEnd - place.tagBegin)) + content + "</" +
                                 name + ">"});
          }
        } else if (!built.Children.empty()) {
          XmlLayout layout;
          layout.unit = boreholeIndent && !boreholeIndent->empty() ? std::string(*boreholeIndent) : "  ";
          layout.indent = std::string(boreholeIndent.value_or("")) + layout.unit;
          layout.lineEnd = lineEnd_;
          added += layout.indent + "<" + name + ">" + CompactContent(built, layout) + "</" + name + ">" + lineEnd_;
        }
      } catch (const XmlTextError& error) {
        throw ProjectError("ボーリング " + ToUtf8(borehole.name) + " の " + name + " を保存できません: " + error.what());
      }
    }
    if (added.empty()) continue;
    const Place& place = borehole.place;
    const std::string indent(boreholeIndent.value_or(""));
    if (place.selfClosing) {
      edits.push_back({place.tagBegin, place.tagEnd,
                       OpenTag(text.substr(place.tagBegin, place.tagEnd - place.tagBegin)) + lineEnd_ + added + indent +
                           "</boring>"});
    } else if (const auto endIndent = IndentBefore(text, place.contentEnd)) {
      const size_t lineStart = place.contentEnd - endIndent->size();
      edits.push_back({lineStart, lineStart, added});
    } else {
      edits.push_back({place.contentEnd, place.contentEnd, lineEnd_ + added + indent});
    }
  }
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  return edits;
}

void Project::Save(const std::string& path) {
  std::vector<std::pair<Data*, uint64_t>> written;
  const std::vector<Edit> edits = Edits(written);
  std::string text;
  std::string bytes;
  if (!edits.empty()) {
    const std::string_view old = Text();
    std::vector<size_t> offsets;  // begin and end of each edit, ascending
    for (const Edit& edit : edits) {
      offsets.push_back(edit.begin);
      offsets.push_back(edit.end);
    }
    size_t done = 0;
    for (const Edit& edit : edits) {
      text.append(old.substr(done, edit.begin - done));
      text += edit.text;
      done = edit.end;
    }
    text.append(old.substr(done));
    if (!encoding_.IsUtf8()) {
      // Unchanged parts keep their bytes; only the new text is encoded.
      const std::vector<size_t> byteOffsets = encoding_.ByteOffsets(bytes_, offsets);
      size_t byteDone = 0;
      for (size_t i = 0; i < edits.size(); ++i) {
        bytes.append(bytes_, byteDone, byteOffsets[2 * i] - byteDone);
        bytes += encoding_.Encode(edits[i].text);
        byteDone = byteOffsets[2 * i + 1];
      }
      bytes.append(bytes_, byteDone);
    }
  }
  // The new text is checked as a whole before it is written, and gives the elements'
  // new places; they are taken back if the file cannot be written.
  const std::vector<Borehole::Places> places = Places();
  std::string target;
  try {
    if (!edits.empty()) Parse(text, false, path);
    target = RealPath(path);
    // Only the file read or last saved is known; another one is the user's choice.
    const FileOrigin origin{stamp_, bytes_};
    stamp_ = WriteUserFile(path, edits.empty() ? bytes_ : encoding_.IsUtf8() ? text : bytes,
                           target == realPath_ ? &origin : nullptr);
  } catch (const std::exception& error) {
    SetPlaces(places);
    if (dynamic_cast<const FileChangedError*>(&error) != nullptr) {
      throw ProjectChangedError("プロジェクトファイル " + path + " を保存できません: " + error.what() +
                                "。その変更を上書きしないよう、何も書き込んでいません");
    }
    if (dynamic_cast<const FileError*>(&error) == nullptr) throw;
    throw ProjectError("プロジェクトファイル " + path + " を書き込めません: " + error.what());
  }
  realPath_ = target;
  for (auto& [data, digest] : written) {
    data->digest = digest;
    data->readFailed = false;
  }
  if (edits.empty()) return;
  if (encoding_.IsUtf8()) {
    bytes_ = std::move(text);
  } else {
    bytes_ = std::move(bytes);
    text_ = std::move(text);
  }
}

std::vector<Project::Borehole::Places> Project::Places() const {
  std::vector<Borehole::Places> places;
  for (const Borehole& borehole : boreholes_) {
    Borehole::Places& entry = places.emplace_back();
    entry.borehole = borehole.place;
    for (const Data& data : borehole.data) entry.elements.push_back(data.element);
  }
  return places;
}

void Project::SetPlaces(const std::vector<Borehole::Places>& places) {
  for (size_t b = 0; b < boreholes_.size(); ++b) {
    boreholes_[b].place = places[b].borehole;
    for (size_t k = 0; k < boreholes_[b].data.size(); ++k) boreholes_[b].data[k].element = places[b].elements[k];
  }
}
