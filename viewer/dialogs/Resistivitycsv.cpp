#include "viewer/dialogs/Resistivitycsv.h"

#include <cstring>
#include <limits>
#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IntConvert.h"
#include "platform/rtl/TextDecoder.h"
#include "platform/vcl/Dialogs.h"
#include "viewer/dialogs/Plainnumber.h"

namespace {

constexpr char16_t kNoDataTail[] = u"はデータがありません";
constexpr char16_t kHeaderErrorTail[] = u"のフォーマットは正しくありません(ヘッダー部の定義が間違っています)";
constexpr char16_t kQuoteErrorTail[] = u"のフォーマットは正しくありません(\"が入っています)";
constexpr char16_t kUnreadableTail[] = u"を読み込めません";
constexpr char16_t kControlTail[] = u"行目に使用できない文字(制御文字)があります";

// Longest number text a message quotes in full.
constexpr size_t kQuotedTextLimit = 40;

// Characters an XML 1.0 file cannot hold: control characters other than tab (line
// ends never reach a field), and the two non-characters at the top of the plane.
bool IsForbidden(char16_t c) { return (c < 0x20 && c != u'\t') || c >= 0xFFFE; }

String NumberErrorTail(int32_t line, const String& column, std::u16string_view text) {
  String quoted(text.substr(0, kQuotedTextLimit));
  if (text.size() > kQuotedTextLimit) quoted += u"…";
  return u"の" + IntToStr(line) + u"行目、" + column + u"の数値を変換できません(" + quoted + u")";
}

// Splits the decoded text into lines as they come and reads each line at once, so
// that the file is never held as text or as a list of lines.
class TCsvParser {
 public:
  explicit TCsvParser(std::vector<TCsvLogColumn>& columns) : columns_(columns) {}

  void Feed(std::u16string_view piece) {
    if (failed_) return;
    size_t i = 0;
    if (afterCr_ && !piece.empty() && piece[0] == u'\n') i = 1;
    afterCr_ = false;
    while (i < piece.size() && !failed_) {
      size_t end = i;
      while (end < piece.size() && (piece[end] > u'\r' || (piece[end] != u'\r' && piece[end] != u'\n'))) ++end;
      if (end == piece.size()) {  // the line goes on in the next piece
        carry_.append(piece.substr(i));
        return;
      }
      if (carry_.empty()) {
        Line(piece.substr(i, end - i));
      } else {
        carry_.append(piece.substr(i, end - i));
        Line(carry_);
        carry_.clear();
      }
      i = end + 1;
      if (piece[end] == u'\r') {
        if (i == piece.size()) afterCr_ = true;
        else if (piece[i] == u'\n') ++i;
      }
    }
  }

  // Answers the tail of the failure message after the path, or nothing.
  std::optional<String> Finish() {
    if (!failed_ && !carry_.empty()) Line(carry_);
    if (lines_ < 2) return String(kNoDataTail);  // before any layout error, as read from the first line
    if (failed_) return failure_;
    for (const TCsvLogColumn& column : columns_) {
      if (!column.Points.empty()) return std::nullopt;
    }
    return String(kNoDataTail);
  }

 private:
  void Fail(String tail) {
    failed_ = true;
    failure_ = std::move(tail);
  }

  void Line(std::u16string_view line) {
    ++lines_;
    // The header is read once a second line shows that the file has one: a file of a
    // single line has no data, whatever its header.
    if (lines_ == 1) {
      header_ = line;
      return;
    }
    if (lines_ == 2) {
      ReadHeader(header_);
      if (failed_) return;
    }
    if (!line.empty()) ReadDataLine(line);
  }

  // The end of the field that starts at pos: a comma or the end of the line. Fails on
  // a quote or a forbidden character.
  size_t FieldEnd(std::u16string_view line, size_t pos, int32_t lineNumber) {
    for (; pos < line.size(); ++pos) {
      const char16_t c = line[pos];
      if (c > u',' && c < 0xFFFE) continue;
      if (c == u',') return pos;
      if (c == u'"') {
        Fail(kQuoteErrorTail);
        return line.size();
      }
      if (IsForbidden(c)) {
        Fail(u"の" + IntToStr(lineNumber) + kControlTail);
        return line.size();
      }
    }
    return pos;
  }

  // Names at the even positions, empty fields at the odd ones.
  void ReadHeader(std::u16string_view line) {
    if (line.empty()) return;
    size_t start = 0;
    for (size_t k = 0;; ++k) {
      const size_t end = FieldEnd(line, start, 1);
      if (failed_) return;
      const std::u16string_view field = line.substr(start, end - start);
      const bool nameExpected = k % 2 == 0;
      if (field.empty() == nameExpected) {
        Fail(kHeaderErrorTail);
        return;
      }
      if (nameExpected) {
        TCsvLogColumn column;
        column.ColumnIndex = static_cast<int32_t>(k);
        column.Name = field;
        columns_.push_back(std::move(column));
      }
      if (end == line.size()) return;
      start = end + 1;
    }
  }

  // Appends the line's points to their columns. A depth that does not convert fails
  // the file, unless a quote or a forbidden character later on the line fails it first.
  void ReadDataLine(std::u16string_view line) {
    std::optional<String> numberError;
    size_t start = 0;
    for (size_t pair = 0;; ++pair) {
      const size_t depthEnd = FieldEnd(line, start, lines_);
      if (failed_) return;
      if (depthEnd == line.size()) break;  // a last depth without a value field
      const size_t valueEnd = FieldEnd(line, depthEnd + 1, lines_);
      if (failed_) return;
      const std::u16string_view depth = line.substr(start, depthEnd - start);
      const std::u16string_view value = line.substr(depthEnd + 1, valueEnd - depthEnd - 1);
      // A pair beyond the last column is dropped, its depth unread.
      if (pair < columns_.size() && !depth.empty() && !value.empty() && !numberError) {
        TCsvLogColumn& column = columns_[pair];
        TCsvPoint point;
        point.Line = lines_;
        if (const std::optional<int32_t> scaled = ReadPlainScaled(depth, 5)) {
          point.Depth = *scaled;
        } else {
          try {
            point.Depth = TDepth(String(depth)).Value;
          } catch (const EConvertError&) {
            numberError = NumberErrorTail(lines_, column.Name, depth);
          }
        }
        if (!numberError) {
          if (column.Texts.size() + value.size() > std::numeric_limits<uint32_t>::max()) {
            Fail(kUnreadableTail);
            return;
          }
          column.Texts.append(value);
          point.TextEnd = static_cast<uint32_t>(column.Texts.size());
          column.Points.push_back(point);
        }
      }
      if (valueEnd == line.size()) break;
      start = valueEnd + 1;
    }
    if (numberError) Fail(std::move(*numberError));
  }

  std::vector<TCsvLogColumn>& columns_;
  String carry_;
  String header_;
  bool afterCr_ = false;
  int32_t lines_ = 0;
  bool failed_ = false;
  String failure_;
};

}  // namespace

String NumberErrorMessage(const String& path, int32_t line, const String& column, std::u16string_view text) {
  return path + NumberErrorTail(line, column, text);
}

String NoDataMessage(const String& path) { return path + kNoDataTail; }

bool ReadResistivityCsvBytes(const String& path, std::string_view bytes, std::vector<TCsvLogColumn>& columns) {
  columns.clear();
  TCsvParser parser(columns);
  std::optional<String> failure;
  try {
    DecodeText(bytes, [&](std::u16string_view piece) { parser.Feed(piece); });
    failure = parser.Finish();
  } catch (const EFOpenError&) {
    failure = kUnreadableTail;
  }
  if (!failure) return true;
  // No partial result survives a failure.
  columns.clear();
  ShowMessage(path + *failure);
  return false;
}

bool ReadResistivityCsv(const String& path, std::vector<TCsvLogColumn>& columns) {
  columns.clear();
  if (path.empty() || !FileExists(path)) return false;
  std::string bytes;
  try {
    bytes = ReadRegularFile(path);
  } catch (const EFOpenError&) {
    ShowMessage(path + kUnreadableTail);
    return false;
  }
  return ReadResistivityCsvBytes(path, bytes, columns);
}
