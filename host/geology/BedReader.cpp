#include "host/geology/BedReader.h"

#include <array>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "host/files/UserFile.h"
#include "host/projectfile/TextEncoding.h"
#include "host/projectfile/XmlScanner.h"

namespace {

// Free text as the field writes it: many files give a line break as the two characters
// "\n", some with the yen sign that a Shift_JIS backslash became on the way; the text
// gets a line break instead.
std::string WithLineBreaks(std::string_view text) {
  static constexpr std::string_view kYen = "\xC2\xA5";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else if (text.substr(i, kYen.size()) == kYen && i + kYen.size() < text.size() && text[i + kYen.size()] == 'n') {
      out += '\n';
      i += kYen.size();
    } else {
      out += text[i];
    }
  }
  return out;
}

const std::string kRoot = "ボーリング情報";
const std::string kTitle = "標題情報";
const std::string kCore = "コア情報";
const std::string kColour = "色調";
const std::string kTest = "標準貫入試験";
const std::string kWater = "孔内水位";

// The deepest depth taken: deeper than any borehole drilled, small enough to draw.
constexpr double kMaxDepth = 15000;

// What differs between the versions the reader knows.
struct Version {
  double number;
  const char* totalLength;  // in ボーリング基本情報
  const char* layer;        // the record of one layer in コア情報, and its fields
  const char* layerBottom;
  const char* layerName;
  const char* layerSymbol;
  const char* layerSecondName;  // none after 2.10
  double penetrationPerCm;  // 4.00 gives penetrations in millimetres, the others in centimetres
  // The fields of a test's three 10 cm, less 打撃回数 or 貫入量 (4.00 names them in mm).
  std::array<const char*, 3> increments;
};

const Version kVersions[] = {
    {2.10, "総掘進長", "土質岩種区分", "土質岩種区分_下端深度", "土質岩種区分_土質岩種区分1",
     "土質岩種区分_土質岩種記号1", "土質岩種区分_土質岩種区分2", 1,
     {"標準貫入試験_0_10", "標準貫入試験_10_20", "標準貫入試験_20_30"}},
    {3.00, "総掘進長", "岩石土区分", "岩石土区分_下端深度", "岩石土区分_岩石土名", "岩石土区分_岩石土記号", nullptr, 1,
     {"標準貫入試験_0_10", "標準貫入試験_10_20", "標準貫入試験_20_30"}},
    {4.00, "総削孔長", "工学的地質区分名現場土質名", "工学的地質区分名現場土質名_下端深度",
     "工学的地質区分名現場土質名_工学的地質区分名現場土質名",
     "工学的地質区分名現場土質名_工学的地質区分名現場土質名記号", nullptr, 10,
     {"標準貫入試験_0_100", "標準貫入試験_100_200", "標準貫入試験_200_300"}},
};

// What the files also hold, kept as intervals: the record, its stretch (given by top and
// bottom, or by its bottom below the one before when top is null), its text (else the
// other text) and its number.
struct KeptKind {
  const char* record;
  const char* top;
  const char* bottom;
  const char* text;
  const char* otherText;
  const char* value;
  std::vector<BedInterval> BedBorehole::*into;
};

const KeptKind kKept[] = {
    {"地層岩体区分", "地層岩体区分_上端深度", "地層岩体区分_下端深度", "地層岩体区分_地層岩体名", nullptr, nullptr,
     &BedBorehole::stratigraphicUnits},
    {"観察記事", "観察記事_上端深度", "観察記事_下端深度", "観察記事_記事", nullptr, nullptr, &BedBorehole::descriptions},
    {"相対密度稠度", nullptr, "相対密度稠度_下端深度", "相対密度_状態", "相対稠度_状態", nullptr,
     &BedBorehole::relativeDensities},
    {"岩級区分", nullptr, "岩級区分_下端深度", "岩級区分_岩級区分", nullptr, nullptr, &BedBorehole::rockClasses},
    {"RQD", nullptr, "RQD_下端深度", nullptr, nullptr, "RQD_RQD", &BedBorehole::rqd},
    {"コア採取率", nullptr, "コア採取率_下端深度", nullptr, nullptr, "コア採取率_採取率", &BedBorehole::coreRecovery},
    {"P波試験", "P波試験_上端深度", "P波試験_下端深度", nullptr, nullptr, "P波試験_速度", &BedBorehole::pWaveVelocities},
    {"S波試験", "S波試験_上端深度", "S波試験_下端深度", nullptr, nullptr, "S波試験_速度", &BedBorehole::sWaveVelocities},
};

const KeptKind* FindKept(std::string_view record) {
  for (const KeptKind& kind : kKept) {
    if (record == kind.record) return &kind;
  }
  return nullptr;
}

std::string_view Trimmed(std::string_view text) {
  const size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") + 1 - begin);
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

const Version* FindVersion(std::string_view text) {
  const std::optional<double> number = ParseNumber(Trimmed(text));
  if (!number) return nullptr;
  for (const Version& version : kVersions) {
    if (std::fabs(*number - version.number) < 1e-9) return &version;
  }
  return nullptr;
}

// The direct children of one record of コア情報, by name; the first of a name counts.
using Fields = std::map<std::string, std::string, std::less<>>;
struct Record {
  std::string name;
  Fields fields;
};

// Collects, in one pass and without recursion, the texts of the elements two levels
// under 標題情報 and the records of コア情報 that the model takes.
class BedHandler : public XmlHandler {
 public:
  void StartElement(std::string_view name, const std::vector<XmlAttribute>& attributes, size_t, size_t, bool) override {
    if (root_.empty() && path_.empty()) {
      root_ = name;
      for (const XmlAttribute& attribute : attributes) {
        if (attribute.name == "DTD_version") versionText_ = std::string(attribute.value);
      }
      if (root_ == kRoot) version_ = FindVersion(versionText_);
      path_.emplace_back(name);
      return;
    }
    path_.emplace_back(name);
    if (version_ == nullptr) return;
    if (path_.size() == 3 && path_[1] == kCore && Wanted(path_[2])) record_ = Record{std::string(name), {}};
    if (path_.size() == 4) text_.clear();
  }

  void EndElement(std::string_view, size_t, size_t) override {
    if (version_ != nullptr) {
      if (path_.size() == 4 && path_[1] == kTitle) {
        header_.emplace(path_[2] + "/" + path_[3], text_);
      } else if (path_.size() == 4 && record_ && path_[1] == kCore) {
        record_->fields.emplace(path_[3], text_);
      } else if (path_.size() == 3 && record_) {
        records_.push_back(std::move(*record_));
        record_.reset();
      }
    }
    path_.pop_back();
  }

  void Text(std::string_view text) override {
    if (version_ != nullptr && path_.size() == 4) text_.append(text);
  }

  const std::string& Root() const { return root_; }
  const std::string& VersionText() const { return versionText_; }
  const Version* FoundVersion() const { return version_; }
  // The text of 標題情報's grandchild group/name, when the file gives it.
  std::optional<std::string_view> Header(const std::string& group, const std::string& name) const {
    const auto found = header_.find(group + "/" + name);
    if (found == header_.end()) return std::nullopt;
    return found->second;
  }
  const std::vector<Record>& Records() const { return records_; }

 private:
  bool Wanted(const std::string& name) const {
    return name == version_->layer || name == kColour || name == kTest || name == kWater || FindKept(name) != nullptr;
  }

  std::string root_;
  std::string versionText_;
  const Version* version_ = nullptr;
  std::vector<std::string> path_;  // the open elements, root first
  std::string text_;               // of the open element four levels down
  std::map<std::string, std::string, std::less<>> header_;
  std::optional<Record> record_;
  std::vector<Record> records_;
};

// Turns the collected texts into the model, noting what it leaves out.
class ModelBuilder {
 public:
  ModelBuilder(const BedHandler& handler, BedBorehole& borehole)
      : handler_(handler), version_(*handler.FoundVersion()), borehole_(borehole) {}

  void Build() {
    borehole_.version = Trimmed(handler_.VersionText());
    borehole_.boreholeName = HeaderText("調査基本情報", "ボーリング名");
    borehole_.surveyName = HeaderText("調査基本情報", "調査名");
    BedPosition& position = borehole_.position;
    position.longitude = Angle("経度");
    position.latitude = Angle("緯度");
    position.geodeticSystem = HeaderText("経度緯度情報", "測地系");
    borehole_.collarElevation = Within(HeaderNumber("ボーリング基本情報", "孔口標高"), -kMaxDepth, kMaxDepth, "孔口標高");
    borehole_.totalLength = Within(HeaderNumber("ボーリング基本情報", version_.totalLength), 0, kMaxDepth,
                                   version_.totalLength);

    double layerBottom = 0;
    double colourBottom = 0;
    size_t layers = 0, colours = 0, tests = 0, waters = 0;
    std::map<const KeptKind*, size_t> kept;        // records of each kind so far
    std::map<const KeptKind*, double> keptBottom;  // the last bottom of each kind given by bottoms
    for (const Record& record : handler_.Records()) {
      if (record.name == version_.layer) {
        if (const auto span = Interval(record, ++layers, version_.layerBottom, version_.layerName, layerBottom)) {
          borehole_.layers.push_back({span->first, span->second, Text(record.fields, version_.layerName),
                                      Text(record.fields, version_.layerSymbol),
                                      version_.layerSecondName ? Text(record.fields, version_.layerSecondName)
                                                               : std::nullopt});
        }
      } else if (record.name == kColour) {
        if (const auto span = Interval(record, ++colours, "色調_下端深度", "色調_色調名", colourBottom)) {
          borehole_.colours.push_back({span->first, span->second, Text(record.fields, "色調_色調名")});
        }
      } else if (record.name == kTest) {
        AddTest(record, ++tests);
      } else if (record.name == kWater) {
        AddWaterLevel(record, ++waters);
      } else if (const KeptKind* kind = FindKept(record.name)) {
        AddKept(*kind, record, ++kept[kind], keptBottom[kind]);
      }
    }
  }

 private:
  static std::optional<std::string> Text(const Fields& fields, std::string_view name) {
    const auto found = fields.find(name);
    if (found == fields.end()) return std::nullopt;
    const std::string_view text = Trimmed(found->second);
    if (text.empty()) return std::nullopt;
    return WithLineBreaks(text);
  }

  // A number the file may give; what it gives and is no number is noted and left out.
  std::optional<double> Number(std::optional<std::string_view> text, const std::string& what) {
    if (!text) return std::nullopt;
    const std::string_view trimmed = Trimmed(*text);
    if (trimmed.empty()) return std::nullopt;
    std::optional<double> number = ParseNumber(trimmed);
    if (!number) Note(what + " の「" + std::string(trimmed) + "」は数値ではありません");
    return number;
  }

  std::optional<std::string> HeaderText(const std::string& group, const std::string& name) const {
    const std::optional<std::string_view> text = handler_.Header(group, name);
    if (!text || Trimmed(*text).empty()) return std::nullopt;
    return WithLineBreaks(Trimmed(*text));
  }

  std::optional<double> HeaderNumber(const std::string& group, const std::string& name) {
    return Number(handler_.Header(group, name), name);
  }

  BedAngle Angle(const std::string& prefix) {
    return {HeaderNumber("経度緯度情報", prefix + "_度"), HeaderNumber("経度緯度情報", prefix + "_分"),
            HeaderNumber("経度緯度情報", prefix + "_秒")};
  }

  // A number of the record, which who names in a note.
  std::optional<double> FieldNumber(const Record& record, const std::string& field, const std::string& who) {
    const auto found = record.fields.find(field);
    if (found == record.fields.end()) return std::nullopt;
    return Number(std::string_view(found->second), who + " の " + field);
  }

  // True when the record gives the field a text: a value that is missing rather than one
  // already noted as unusable.
  static bool Given(const Record& record, const std::string& field) { return Text(record.fields, field).has_value(); }

  static std::string Where(const Record& record, size_t index) {
    return record.name + " の " + std::to_string(index) + " 番目";
  }

  // The top and bottom of a record given by its bottom depth: it starts where the one
  // before it ended. One left out is also called by its name, which the user finds it by.
  std::optional<std::pair<double, double>> Interval(const Record& record, size_t index, const std::string& bottomField,
                                                    const std::string& nameField, double& lastBottom) {
    const std::optional<std::string> name = Text(record.fields, nameField);
    const std::string which = Where(record, index) + (name ? " (" + *name + ")" : std::string());
    const std::optional<double> bottom = Depth(record, bottomField, 0, which);
    if (bottom && *bottom > lastBottom) {
      const double top = lastBottom;
      lastBottom = *bottom;
      return std::pair{top, *bottom};
    }
    if (!bottom) {
      if (!Given(record, bottomField)) Note(which + "は下端深度がないため読み飛ばしました");
    } else {
      Note(which + "は下端深度 " + Shown(*bottom) + " m が上の下端 " + Shown(lastBottom) +
           " m より深くないため読み飛ばしました");
    }
    return std::nullopt;
  }

  void AddTest(const Record& record, size_t index) {
    const std::string who = Where(record, index);
    const std::optional<double> depth = Depth(record, "標準貫入試験_開始深度", 0, who);
    if (!depth) {
      if (!Given(record, "標準貫入試験_開始深度")) Note(who + "は開始深度がないため読み飛ばしました");
      return;
    }
    BedPenetrationTest test;
    test.depth = *depth;
    if (const std::optional<double> blows = FieldNumber(record, "標準貫入試験_合計打撃回数", who)) {
      if (*blows >= 0 && *blows <= 1e6) {
        test.blows = *blows;
      } else {
        Note(who + " の打撃回数 " + Shown(*blows) + " は回数ではありません");
      }
    }
    if (const std::optional<double> penetration = FieldNumber(record, "標準貫入試験_合計貫入量", who)) {
      if (*penetration >= 0) {
        test.penetrationCm = *penetration / version_.penetrationPerCm;
      } else {
        Note(who + " の貫入量 " + Shown(*penetration) + " は負です");
      }
    }
    for (size_t i = 0; i < test.increments.size(); ++i) {
      const std::string field = version_.increments[i];
      if (const std::optional<double> blows = FieldNumber(record, field + "打撃回数", who)) {
        if (*blows >= 0 && *blows <= 1e6) {
          test.increments[i].blows = *blows;
        } else {
          Note(who + " の " + field + "打撃回数 " + Shown(*blows) + " は回数ではありません");
        }
      }
      if (const std::optional<double> penetration = FieldNumber(record, field + "貫入量", who)) {
        if (*penetration >= 0) {
          test.increments[i].penetrationCm = *penetration / version_.penetrationPerCm;
        } else {
          Note(who + " の " + field + "貫入量 " + Shown(*penetration) + " は負です");
        }
      }
    }
    if (test.blows && test.penetrationCm) {
      const double blows = *test.blows, cm = *test.penetrationCm;
      if (cm == 0) {
        // Blows that did not move the sampler: beyond any N value.
        if (blows > 0) test.nValue = kMaxNValue;
      } else {
        const double n = cm < 30 ? blows * 30 / cm : blows;
        if (n > kMaxNValue) {
          Note(who + " の N値 (" + Shown(blows) + " 回 / " + Shown(cm) + " cm) は大きすぎるため " +
               Shown(kMaxNValue) + " とします");
        }
        test.nValue = std::min(n, kMaxNValue);
      }
    }
    borehole_.penetrationTests.push_back(test);
  }

  void AddWaterLevel(const Record& record, size_t index) {
    const std::string who = Where(record, index);
    const std::optional<double> depth = Depth(record, "孔内水位_孔内水位", -kMaxDepth, who);
    if (!depth) {
      if (!Given(record, "孔内水位_孔内水位")) Note(who + "は水位がないため読み飛ばしました");
      return;
    }
    BedWaterLevel level;
    level.depth = *depth;
    level.date = Text(record.fields, "孔内水位_測定年月日");
    // 4.00 calls the drilling 削孔, the versions before 掘削; 4.00 has no kind code.
    level.drilling = Text(record.fields, "孔内水位_削孔状況");
    if (!level.drilling) level.drilling = Text(record.fields, "孔内水位_掘削状況");
    const std::optional<std::string> remark = Text(record.fields, "孔内水位_水位種別備考");
    level.kind = Text(record.fields, "孔内水位_水位種別コード");
    if (!level.kind) level.kind = remark;
    for (const std::optional<std::string>& text : {level.drilling, remark}) {
      if (text && text->find("自噴") != std::string::npos) level.flowing = true;
    }
    borehole_.waterLevels.push_back(std::move(level));
  }

  void AddKept(const KeptKind& kind, const Record& record, size_t index, double& lastBottom) {
    BedInterval interval;
    if (kind.top == nullptr) {
      const auto span = Interval(record, index, kind.bottom, kind.text ? kind.text : "", lastBottom);
      if (!span) return;
      std::tie(interval.top, interval.bottom) = *span;
    } else {
      const std::string who = Where(record, index);
      const std::optional<double> top = Depth(record, kind.top, 0, who);
      const std::optional<double> bottom = Depth(record, kind.bottom, 0, who);
      if (!top || !bottom || *top > *bottom) {
        if (top && bottom) {
          Note(who + "は上端深度 " + Shown(*top) + " m が下端深度 " + Shown(*bottom) + " m より深いため読み飛ばしました");
        } else if (!Given(record, kind.top) || !Given(record, kind.bottom)) {
          Note(who + "は上端深度か下端深度がないため読み飛ばしました");
        }
        return;
      }
      interval.top = *top;
      interval.bottom = *bottom;
    }
    if (kind.text) interval.text = Text(record.fields, kind.text);
    if (!interval.text && kind.otherText) interval.text = Text(record.fields, kind.otherText);
    if (kind.value) interval.value = FieldNumber(record, kind.value, Where(record, index));
    (borehole_.*kind.into).push_back(std::move(interval));
  }

  // A depth in metres, from least (0, or above the collar for water levels) to
  // kMaxDepth; one beyond them is noted and left out, so that nothing drawn from it
  // grows without bound.
  std::optional<double> Depth(const Record& record, const std::string& field, double least, const std::string& who) {
    return Within(FieldNumber(record, field, who), least, kMaxDepth, who + " の " + field);
  }

  std::optional<double> Within(std::optional<double> value, double least, double most, const std::string& what) {
    if (value && (*value < least || *value > most)) {
      Note(what + " の " + Shown(*value) + " m は " + Shown(least) + " から " + Shown(most) + " m の外にあるため使いません");
      return std::nullopt;
    }
    return value;
  }

  static std::string Shown(double value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
  }

  void Note(std::string problem) { borehole_.problems.push_back(std::move(problem)); }

  const BedHandler& handler_;
  const Version& version_;
  BedBorehole& borehole_;
};

// The byte (from 1) of a byte offset within its line. A UTF-16 file (its mark two bytes
// long, FF FE little-endian) ends a line with a line feed of two bytes, any other file
// with the byte 0x0A.
size_t ByteInLine(std::string_view bytes, const TextEncoding& encoding, size_t offset) {
  const bool utf16 = encoding.BomLength() == 2;
  const std::string_view lineFeed = !utf16 ? std::string_view("\n") : bytes.starts_with("\xFF\xFE") ? std::string_view("\n\0", 2)
                                                                                               : std::string_view("\0\n", 2);
  size_t start = encoding.BomLength();
  for (size_t i = start; i + lineFeed.size() <= offset; i += lineFeed.size()) {
    if (bytes.substr(i, lineFeed.size()) == lineFeed) start = i + lineFeed.size();
  }
  return offset - start + 1;
}

}  // namespace

BedBorehole ParseBed(std::string_view bytes, const std::string& name) {
  const std::string prefix = "ボーリング交換用データ " + name;
  TextEncoding encoding;
  std::string decoded;
  try {
    encoding = TextEncoding::Detect(bytes);
  } catch (const EncodingError& error) {
    throw BedError(prefix + " を読めません: " + error.what());
  }
  try {
    if (!encoding.IsUtf8()) decoded = encoding.Decode(bytes);
  } catch (const EncodingError& error) {
    const size_t offset = std::min(error.Offset(), bytes.size());
    throw BedError(prefix + " の " + std::to_string(encoding.LineAt(bytes, offset)) + " 行目、行頭から " +
                   std::to_string(ByteInLine(bytes, encoding, offset)) + " バイト目が " + encoding.Name() +
                   " として正しくありません");
  }
  BedHandler handler;
  XmlFault fault;
  if (!ScanXml(encoding.IsUtf8() ? bytes : std::string_view(decoded), handler, fault)) {
    throw BedError(prefix + " の " + std::to_string(fault.line) + " 行 " + std::to_string(fault.column) +
                   " 列目が正しくありません: " + fault.reason);
  }
  if (handler.Root() != kRoot) {
    throw BedError(prefix + " はボーリング交換用データではありません (ルート要素が " + kRoot + " ではありません)");
  }
  if (Trimmed(handler.VersionText()).empty()) {
    throw BedError(prefix + " には版 (" + kRoot + " の DTD_version) がありません");
  }
  if (handler.FoundVersion() == nullptr) {
    throw BedError(prefix + " の版 (DTD_version「" + handler.VersionText() +
                   "」) には対応していません。読めるのは 2.10、3.00、4.00 です");
  }
  BedBorehole borehole;
  ModelBuilder(handler, borehole).Build();
  if (borehole.layers.empty()) {
    throw BedError(prefix + " には地層 (" + handler.FoundVersion()->layer + ") がありません");
  }
  return borehole;
}

BedBorehole ReadBedFile(const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadUserFile(path, nullptr, nullptr, kMostBedBytes);
  } catch (const FileError& error) {
    throw BedError("ボーリング交換用データ " + path + " を開けません: " + error.what());
  }
  return ParseBed(bytes, path);
}

std::string ProblemsText(const std::string& path, const BedBorehole& borehole) {
  if (borehole.problems.empty()) return std::string();
  std::string text = "ボーリング交換用データ " + path + " で使わなかった値 (" + std::to_string(borehole.problems.size()) + " 件):\n";
  for (const std::string& problem : borehole.problems) text += "  " + problem + "\n";
  return text;
}
