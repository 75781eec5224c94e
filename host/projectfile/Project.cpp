/*
 * Loads a project file, runs the data add-on over each borehole's kind elements, and saves it back
 * with only the changed parts rewritten. Read fetches the bytes, detects the encoding, picks the
 * line end, then Parse drives Reader over ScanXml's events; Reader creates the boreholes and their
 * add-on objects and records where each element stands. ExpectChanges and IsModified compare
 * add-on builds against stored digests. Write has a Writer produce the new text and its edits,
 * encodes them for non-UTF-8 files, writes, then updates digests, places and bytes.
 */
#include "host/projectfile/Project.h"

#include <algorithm>
#include <new>

#include "host/files/UserFile.h"
#include "host/projectfile/CompactXml.h"
#include "host/projectfile/ProjectWriter.h"
#include "host/projectfile/XmlBridge.h"
#include "host/projectfile/XmlScanner.h"
#include "lib/Lxxmldata.h"

namespace {

// FileError becomes a ProjectError naming the path; realPath is filled before reading so later
// saves can tell the same file.
std::string ReadFile(const std::string& path, std::string& realPath, FileStamp& stamp, std::string& recovered,
                     std::chrono::milliseconds wait) {
  try {
    realPath = RealPath(path);
    return ReadUserFile(path, &stamp, &recovered, kAnySize, wait);
  } catch (const FileError& error) {
    throw ProjectError("プロジェクトファイル " + path + " を開けません: " + error.what());
  }
}

// The element at which each kind's reader stops when an item is incomplete; the
// layouts are the data add-on's, as the README gives them.
const char* ItemName(const String& kind) {
  // Kinds not listed here answer null, and Read judges them by a zero count instead.
  if (kind == u"NATURAL_EV_DATA") return "data";
  if (kind == u"RS_LOGGING_DATA") return "log";
  return nullptr;
}

}  // namespace

// Walks the scanner's events. With the add-on it creates the boreholes and has the
// add-on read each kind's element as soon as its end is reached, so that only one
// element's tree exists at a time; without, it only finds where the elements stand.
class Project::Reader : public XmlHandler {
 public:
  Reader(Project& project, bool withAddon, const std::string& path, const Progress& progress, size_t size)
      : project_(project), withAddon_(withAddon), path_(path), progress_(progress), size_(size) {
    // Names follow the add-on's kind order, the same order OpenBorehole gives borehole.data, so
    // index k matches in both.
    for (const DataAddon::Kind& kind : project_.addon_.Kinds()) kindNames_.push_back(ToUtf8(kind.name));
  }

  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, size_t tagBegin,
                    size_t tagEnd, bool selfClosing) override {
    // The depth before this element opens: 0 for the root, 1 for boring, 2 for a kind's element.
    const size_t depth = depth_++;
    // While a kind's element is open, every start tag goes to the tree builder and nothing else is
    // checked.
    if (tree_) {
      tree_->Start(name);
      // Counts the item elements at the builder's depth 1, the number Read compares with what the
      // reader answers.
      if (tree_->Depth() == 1 && itemName_ != nullptr && name == itemName_) ++items_;
      return;
    }
    if (depth == 0) {
      if (name != "project") throw ProjectError("プロジェクトファイル " + path_ + " に project 要素がありません");
    } else if (depth == 1 && name == "boring") {
      // The content end is only known at the end tag; EndElement fills it in.
      OpenBorehole(attributes, Place{tagBegin, tagEnd, tagEnd, selfClosing});
    } else if (depth == 2 && borehole_ != npos) {
      Borehole& borehole = project_.boreholes_[borehole_];
      for (size_t k = 0; k < kindNames_.size(); ++k) {
        Data& data = borehole.data[k];
        // Only the first element with a kind's name in a borehole is read.
        if (kindNames_[k] != name || data.element) continue;  // a second one is foreign content
        data.element = Place{tagBegin, tagEnd, tagEnd, selfClosing};
        data_ = k;
        // Without the add-on only the place is recorded and no tree is built.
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
    // Reports at most about once per kReportEvery bytes: with an end tag at 3,000,000 the next
    // report waits for an end at or past 4,048,576.
    if (progress_ && tagEnd >= nextReport_) {
      progress_(tagEnd, size_);
      nextReport_ = tagEnd + kReportEvery;
    }
    // End answers false for end tags inside the kind's element, which need nothing more here.
    if (tree_ && !tree_->End()) return;
    // depth_ is already decremented, so 2 means the closed element was a kind's element and 1 a
    // boring.
    if (data_ != npos && depth_ == 2) {
      Data& data = project_.boreholes_[borehole_].data[data_];
      // A self-closing element's content ends where its tag ends; otherwise it ends where the end
      // tag begins.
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
    // A rescan matches boreholes by their order; at throws if the text holds more boring elements
    // than the project has. Places are reset so a kind no longer present gets none.
    if (!withAddon_) {
      borehole_ = seen_++;
      Borehole& borehole = project_.boreholes_.at(borehole_);
      borehole.place = place;
      for (Data& data : borehole.data) data.element.reset();
      return;
    }
    borehole_ = project_.boreholes_.size();
    Borehole& borehole = project_.boreholes_.emplace_back();
    // If the name attribute appears more than once, the last one wins.
    for (const XmlAttribute& attribute : attributes) {
      if (attribute.name == "name") borehole.name = FromUtf8(attribute.value);
    }
    borehole.place = place;
    borehole.log = std::make_unique<HostBorehole>(borehole.name);
    DataAddon& addon = project_.addon_;
    for (const DataAddon::Kind& kind : addon.Kinds()) {
      Data& data = borehole.data.emplace_back();
      data.kind = &kind;
      // The add-on must answer the kind's own code; any other answer stops loading, and Read's
      // catch destroys the objects made so far.
      if (addon.create_data(kind.code, &data.object) != static_cast<int32_t>(kind.code)) {
        throw ProjectError("アドオン " + addon.Path() + " が " + ToUtf8(kind.name) + " を作れません");
      }
      // Registered under the kind's name, the object is what lookups through the log's store find.
      borehole.log->Register(kind.name, data.object);
    }
  }

  void Read(Data& data) {
    // The readers answer the number of items, or 0 when they stop at an incomplete one.
    data.readCount = project_.addon_.get(element_.get(), data.object);
    // The readers answer the number of items, or 0 when they stop at an incomplete one.
    data.readFailed =
        itemName_ != nullptr ? data.readCount < items_ : data.readCount == 0 && !element_->Children.empty();
    // Dropping the tree here keeps one kind's element in memory at a time.
    tree_.reset();
    element_.reset();
  }

  static constexpr size_t kReportEvery = 1 << 20;

  Project& project_;
  const bool withAddon_;
  // path_ and progress_ are references, so the Reader must not outlive the Parse call that made
  // it.
  const std::string& path_;
  const Progress& progress_;
  const size_t size_;
  size_t nextReport_ = 0;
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

Project::Project(const std::string& path, DataAddon& addon, const Progress& progress, std::chrono::milliseconds wait)
    : addon_(addon) {
  try {
    Read(path, progress, wait);
  } catch (const std::bad_alloc&) {
    throw ProjectError("プロジェクトファイル " + path + " を読み込むにはメモリが足りません");
  }
}

void Project::Read(const std::string& path, const Progress& progress, std::chrono::milliseconds wait) {
  bytes_ = ReadFile(path, realPath_, stamp_, recovered_, wait);
  try {
    encoding_ = TextEncoding::Detect(bytes_);
  } catch (const EncodingError& error) {
    throw ProjectError("プロジェクトファイル " + path + " を読めません: " + error.what());
  }
  try {
    // UTF-8 bytes are scanned as they are; other encodings are decoded into text_, and a bad byte
    // is reported with its line.
    if (!encoding_.IsUtf8()) text_ = encoding_.Decode(bytes_);
  } catch (const EncodingError& error) {
    throw ProjectError("プロジェクトファイル " + path + " の " + std::to_string(encoding_.LineAt(bytes_, error.Offset())) +
                       " 行目を読めません: " + error.what());
  }
  // New lines end as the file's first line does: CR LF, CR alone or LF.
  const std::string_view text = Text();
  // Only a first line ending in CR changes lineEnd_: "a\r\nb" gives "\r\n", "a\rb" gives "\r"; an
  // LF or no line end leaves it as it was.
  const size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != std::string_view::npos && text[lineEnd] == '\r') {
    lineEnd_ = lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n' ? "\r\n" : "\r";
  }
  try {
    Parse(Text(), true, path, progress);
  } catch (...) {
    // Rethrown after the add-on objects are destroyed, so no object outlives a failed load.
    DestroyObjects();  // give back what the add-on made so far
    throw;
  }
}

void Project::Parse(std::string_view text, bool withAddon, const std::string& path, const Progress& progress) {
  Reader reader(*this, withAddon, path, progress, text.size());
  XmlFault fault;
  if (!ScanXml(text, reader, fault)) {
    throw ProjectError("プロジェクトファイル " + path + " の " + std::to_string(fault.line) + " 行 " +
                       std::to_string(fault.column) + " 列目が正しくありません: " + fault.reason);
  }
  // A final report at full size, since reports otherwise come only at end tags.
  if (progress) progress(text.size(), text.size());
}

Project::~Project() { DestroyObjects(); }

void Project::DestroyObjects() {
  for (Borehole& borehole : boreholes_) {
    for (Data& data : borehole.data) {
      // Only objects the add-on actually created are given back.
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
      // A datum that already has a digest keeps it, so the baseline is set once per datum and
      // later saves replace it.
      if (data.digest) continue;
      TLxXmlNode built(data.kind->name);
      addon_.build(&built, data.object);
      data.digest = ContentDigest(built);
    }
  }
}

// A datum without a digest counts as unmodified; every other one is rebuilt and its digest
// compared.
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

void Project::Save(const std::string& path, const Progress& progress) {
  try {
    Write(path, progress);
  } catch (const std::bad_alloc&) {
    throw ProjectError("プロジェクトファイル " + path + " を保存するにはメモリが足りません。何も書き込んでいません");
  }
}

void Project::Write(const std::string& path, const Progress& progress) {
  Writer writer(*this, progress);
  const bool changed = writer.Run();
  std::string& text = writer.Text();
  std::string bytes;
  // An unchanged file is written back byte for byte, and a UTF-8 file is written as the new text.
  if (changed && !encoding_.IsUtf8()) {
    // Unchanged parts keep their bytes; only the new text is encoded.
    std::vector<size_t> offsets;  // begin and end of each edit, ascending
    for (const Writer::Edit& edit : writer.Edits()) {
      offsets.push_back(edit.begin);
      offsets.push_back(edit.end);
    }
    // Edits at text offsets 10–20 and 50–60 give four byte offsets; bytes up to the first are
    // copied, the edit's text encoded, and copying resumes at the second.
    const std::vector<size_t> byteOffsets = encoding_.ByteOffsets(bytes_, offsets);
    size_t byteDone = 0;
    for (size_t i = 0; i < writer.Edits().size(); ++i) {
      const Writer::Edit& edit = writer.Edits()[i];
      bytes.append(bytes_, byteDone, byteOffsets[2 * i] - byteDone);
      bytes += encoding_.Encode(std::string_view(text).substr(edit.textBegin, edit.textEnd - edit.textBegin));
      byteDone = byteOffsets[2 * i + 1];
    }
    bytes.append(bytes_, byteDone);
  }
  std::string target;
  try {
    target = RealPath(path);
    // Only the file read or last saved is known; another one is the user's choice.
    const FileOrigin origin{stamp_, bytes_};
    // The origin is passed only when saving over the file last read or saved; a change to that
    // file is reported as ProjectChangedError and nothing is written.
    stamp_ = WriteUserFile(path, !changed ? bytes_ : encoding_.IsUtf8() ? text : bytes,
                           target == realPath_ ? &origin : nullptr);
  } catch (const FileChangedError& error) {
    throw ProjectChangedError("プロジェクトファイル " + path + " を保存できません: " + error.what() +
                              "。その変更を上書きしないよう、何も書き込んでいません");
  } catch (const FileError& error) {
    throw ProjectError("プロジェクトファイル " + path + " を書き込めません: " + error.what());
  }
  // Only after a successful write are the path, the digests and the read failures updated, so a
  // failed save leaves the project's state as it was.
  realPath_ = target;
  for (auto& [data, digest] : writer.Written()) {
    data->digest = digest;
    data->readFailed = false;
  }
  if (!changed) return;
  // Places, bytes and text are replaced only when the content changed.
  SetPlaces(writer.NewPlaces());
  if (encoding_.IsUtf8()) {
    bytes_ = std::move(text);
  } else {
    bytes_ = std::move(bytes);
    text_ = std::move(text);
  }
#if !defined(NDEBUG) || defined(RESISTRA_VERIFY_SAVES)
  // What was written is well-formed and the places worked out are where the elements
  // stand: scanning it again must agree.
  const std::vector<Borehole::Places> worked = Places();
  // Rescans without the add-on, which moves the existing boreholes' places; they must equal the
  // places the writer worked out.
  Parse(Text(), false, path);
  if (Places() != worked) throw std::logic_error("saving put the elements' places wrong");
#endif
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

// Expects one entry per borehole and one element place per datum, in the project's order, as
// Places and the writer give them.
void Project::SetPlaces(const std::vector<Borehole::Places>& places) {
  for (size_t b = 0; b < boreholes_.size(); ++b) {
    boreholes_[b].place = places[b].borehole;
    for (size_t k = 0; k < boreholes_[b].data.size(); ++k) boreholes_[b].data[k].element = places[b].elements[k];
  }
}
