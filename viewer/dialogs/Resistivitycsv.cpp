#include "viewer/dialogs/Resistivitycsv.h"

#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/TextFile.h"
#include "platform/vcl/Dialogs.h"

namespace {

constexpr char16_t kNoDataTail[] = u"はデータがありません";
constexpr char16_t kHeaderErrorTail[] = u"のフォーマットは正しくありません(ヘッダー部の定義が間違っています)";
constexpr char16_t kQuoteErrorTail[] = u"のフォーマットは正しくありません(\"が入っています)";
constexpr char16_t kUnreadableTail[] = u"を読み込めません";
constexpr char16_t kNumberErrorTail[] = u"の数値を変換できません(";

// Longest number text a message quotes in full.
constexpr size_t kQuotedTextLimit = 40;

// Every comma separates two fields; an empty line has none. No quoting, no trimming.
std::vector<String> SplitFields(const String& line) {
  std::vector<String> fields;
  if (line.empty()) return fields;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(u',', start);
    if (comma == String::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

bool HasQuote(const String& line) { return line.find(u'"') != String::npos; }

// Names at the even positions, empty fields at the odd ones.
bool ReadHeader(const String& line, std::vector<TCsvLogColumn>& columns) {
  const std::vector<String> fields = SplitFields(line);
  for (size_t k = 0; k < fields.size(); ++k) {
    const bool name_expected = k % 2 == 0;
    if (fields[k].empty() == name_expected) return false;
    if (name_expected) {
      TCsvLogColumn column;
      column.ColumnIndex = static_cast<int32_t>(k);
      column.Name = fields[k];
      columns.push_back(std::move(column));
    }
  }
  return true;
}

// Appends the line's points to their columns. Answers the first depth text that does
// not convert, if any; the points before it stay appended.
std::optional<String> ReadDataLine(const String& line, std::vector<TCsvLogColumn>& columns) {
  const std::vector<String> fields = SplitFields(line);
  // A last depth without a value field is skipped like a pair with an empty value.
  for (size_t k = 0; k + 1 < fields.size(); k += 2) {
    if (fields[k].empty() || fields[k + 1].empty()) continue;
    TDepthTextObject point;
    try {
      point.Depth = TDepth(fields[k]);
    } catch (const EConvertError&) {
      return fields[k];
    }
    point.Text = fields[k + 1];
    // The header put column i at position 2 i; a pair beyond the last column is dropped.
    const size_t column = k / 2;
    if (column < columns.size()) columns[column].Datas.push_back(point);
  }
  return std::nullopt;
}

}  // namespace

String NumberErrorMessage(const String& path, const String& text) {
  String quoted = text.size() > kQuotedTextLimit ? text.substr(0, kQuotedTextLimit) + u"…" : text;
  return path + kNumberErrorTail + quoted + u")";
}

bool ReadResistivityCsv(const String& path, std::vector<TCsvLogColumn>& columns) {
  columns.clear();
  if (path.empty() || !FileExists(path)) return false;

  std::vector<String> lines;
  try {
    lines = LoadTextFileLines(path);
  } catch (const EFOpenError&) {
    ShowMessage(path + kUnreadableTail);
    return false;
  }
  if (lines.size() < 2) {
    ShowMessage(path + kNoDataTail);
    return false;
  }

  // Every failure below leaves no partial result.
  const auto fail = [&](const String& message) {
    columns.clear();
    ShowMessage(message);
    return false;
  };
  if (HasQuote(lines[0])) return fail(path + kQuoteErrorTail);
  if (!ReadHeader(lines[0], columns)) return fail(path + kHeaderErrorTail);
  for (size_t i = 1; i < lines.size(); ++i) {
    const String& line = lines[i];
    if (line.empty()) continue;
    if (HasQuote(line)) return fail(path + kQuoteErrorTail);
    if (const std::optional<String> depth = ReadDataLine(line, columns)) {
      return fail(NumberErrorMessage(path, *depth));
    }
  }
  return true;
}
