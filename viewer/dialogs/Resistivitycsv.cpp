#include "viewer/dialogs/Resistivitycsv.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IntConvert.h"
#include "platform/rtl/TextDecoder.h"
#include "platform/vcl/Dialogs.h"
#include "viewer/dialogs/Importencoding.h"
#include "viewer/dialogs/Plainnumber.h"

namespace {

constexpr char16_t kNoDataTail[] = u"はデータがありません";
constexpr char16_t kHeaderErrorTail[] = u"のフォーマットは正しくありません(ヘッダー部の定義が間違っています)";
constexpr char16_t kQuoteErrorTail[] = u"のフォーマットは正しくありません(\"が入っています)";
constexpr char16_t kUnreadableTail[] = u"を読み込めません";
constexpr char16_t kControlTail[] = u"行目に使用できない文字(制御文字)があります";

// Longest number text a message quotes in full.
constexpr size_t kQuotedTextLimit = 40;

String NumberErrorTail(int32_t line, const String& column, std::u16string_view text) {
  String quoted(text.substr(0, kQuotedTextLimit));
  if (text.size() > kQuotedTextLimit) quoted += u"…";
  return u"の" + IntToStr(line) + u"行目、" + column + u"の数値を変換できません(" + quoted + u")";
}

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

// As wc -l counts: memchr is many times faster than a plain loop.
size_t CountByte(std::string_view bytes, char byte) {
  size_t count = 0;
  for (const char *p = bytes.data(), *end = p + bytes.size();
       (p = static_cast<const char*>(std::memchr(p, byte, static_cast<size_t>(end - p)))) != nullptr; ++p) {
    ++count;
  }
  return count;
}

// What the file's size tells about its content before it is read.
struct TSizeHint {
  // At least the count of lines, for files with one kind of line end.
  size_t Lines = 0;
  // At least the count of UTF-16 units of the text.
  size_t Units = 0;
};

// Reads the decoded text as it comes, each line where it lies in its piece, so that
// the file is never held as text or as a list of lines.
class TCsvParser {
 public:
  TCsvParser(std::vector<TCsvLogColumn>& columns, TSizeHint hint) : columns_(columns), hint_(hint) {}

  void Feed(std::u16string_view piece) {
    if (failed_) return;
    size_t i = 0;
    if (afterCr_ && !piece.empty() && piece[0] == u'\n') i = 1;
    afterCr_ = false;
    if (!carry_.empty()) {
      size_t end = i;
      while (end < piece.size() && !IsLineEnd(piece[end])) ++end;
      carry_.append(piece.substr(i, end - i));
      if (end == piece.size()) return;  // the line goes on in the next piece
      Line(carry_, 0);
      if (failed_) return;
      carry_.clear();
      i = AfterLineEnd(piece, end);
    }
    // The lines that end within the piece; the rest waits for the next one.
    size_t last = piece.size();
    while (last > i && !IsLineEnd(piece[last - 1])) --last;
    const std::u16string_view lines = piece.substr(0, last);
    while (i < last) {
      const size_t end = Line(lines, i);
      if (failed_) return;
      i = AfterLineEnd(piece, end);
    }
    if (i < piece.size()) carry_.assign(piece.substr(i));
  }

  bool Failed() const { return failed_; }
  // The line the text fed so far ends in.
  int32_t LastLine() const { return lines_ + 1; }

  // Answers the tail of the failure message after the path, or nothing.
  std::optional<String> Finish() {
    if (!failed_ && !carry_.empty()) Line(carry_, 0);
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

  // Where the next line starts after the line end at end.
  size_t AfterLineEnd(std::u16string_view piece, size_t end) {
    size_t next = end + 1;
    if (piece[end] == u'\r') {
      if (next == piece.size()) afterCr_ = true;
      else if (piece[next] == u'\n') ++next;
    }
    return next;
  }

  // Reads the line that starts at start and answers where it ends: at its CR or LF,
  // or at the end of text. After a failure the answer means nothing.
  size_t Line(std::u16string_view text, size_t start) {
    ++lines_;
    // The header is read once a second line shows that the file has one: a file of a
    // single line has no data, whatever its header.
    if (lines_ == 1) {
      size_t end = start;
      while (end < text.size() && !IsLineEnd(text[end])) ++end;
      header_ = text.substr(start, end - start);
      return end;
    }
    if (lines_ == 2) {
      ReadHeader(header_);
      if (failed_) return text.size();
      Reserve();
    }
    return ReadDataLine(text, start);
  }

  // Room for the points the file can hold, taken at once: growing a vector of millions
  // of points copies them and touches twice the memory. Huge pages spare most of the
  // page faults, which cost more than the reading itself.
  void Reserve() {
    if (columns_.empty()) return;
    const size_t count = columns_.size();
    // A point takes at least four characters ("1,2,"); values are about half the text.
    const size_t points = std::min(hint_.Lines, hint_.Units / 4 / count) + 1;
    const size_t units = hint_.Units / 2 / count + 1;
    for (TCsvLogColumn& column : columns_) {
      column.Points.reserve(points);
      AdviseHugePages(column.Points.data(), points * sizeof(TCsvPoint));
      column.Texts.reserve(units);
      AdviseHugePages(column.Texts.data(), units * sizeof(char16_t));
    }
  }

  // The end of the field that starts at pos: a comma, a line end or the end of text.
  // Fails on a quote or a forbidden character.
  size_t FieldEnd(std::u16string_view line, size_t pos, int32_t lineNumber) {
    for (; pos < line.size(); ++pos) {
      const char16_t c = line[pos];
      if (c > u',' && c < 0x7F) continue;
      if (c == u',' || IsLineEnd(c)) return pos;
      if (c == u'"') {
        Fail(kQuoteErrorTail);
        return line.size();
      }
      if (IsForbiddenCharacter(c)) {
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

  // Appends the points of the line that starts at start to their columns and answers
  // where the line ends. A depth that does not convert fails the file, unless a quote
  // or a forbidden character later on the line fails it first.
  size_t ReadDataLine(std::u16string_view text, size_t start) {
    const auto atComma = [&](size_t pos) { return pos < text.size() && text[pos] == u','; };
    std::optional<String> numberError;
    size_t end = start;
    for (size_t pair = 0;; ++pair) {
      const size_t depthEnd = FieldEnd(text, start, lines_);
      if (failed_) return depthEnd;
      if (!atComma(depthEnd)) {  // a last depth without a value field
        end = depthEnd;
        break;
      }
      const size_t valueEnd = FieldEnd(text, depthEnd + 1, lines_);
      if (failed_) return valueEnd;
      const std::u16string_view depth = text.substr(start, depthEnd - start);
      const std::u16string_view value = text.substr(depthEnd + 1, valueEnd - depthEnd - 1);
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
            return text.size();
          }
          column.Texts.append(value);
          point.TextEnd = static_cast<uint32_t>(column.Texts.size());
          column.Points.push_back(point);
        }
      }
      if (!atComma(valueEnd)) {
        end = valueEnd;
        break;
      }
      start = valueEnd + 1;
    }
    if (numberError) Fail(std::move(*numberError));
    return end;
  }

  std::vector<TCsvLogColumn>& columns_;
  const TSizeHint hint_;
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

String UnreadableMessage(const String& path) { return path + kUnreadableTail; }

String ControlCharacterMessage(const String& path, int32_t line) { return path + u"の" + IntToStr(line) + kControlTail; }

bool ReadResistivityCsvBytes(const String& path, std::string_view bytes, std::vector<TCsvLogColumn>& columns) {
  columns.clear();
  const TDetectedEncoding encoding = DetectTextEncoding(bytes);
  TSizeHint hint;
  hint.Lines = CountByte(bytes, '\n');
  if (hint.Lines == 0) hint.Lines = CountByte(bytes, '\r');
  const bool utf16 = encoding.Encoding == TTextEncoding::Utf16Le || encoding.Encoding == TTextEncoding::Utf16Be;
  hint.Units = utf16 ? bytes.size() / 2 : bytes.size();
  TCsvParser parser(columns, hint);
  std::optional<String> failure;
  try {
    if (encoding.Ambiguous) {
      ShowMessage(AmbiguousEncodingMessage(path, bytes));
      return false;
    }
    const bool whole =
        DecodeText(bytes, encoding, TUndecodable::Stop, [&](std::u16string_view piece) { parser.Feed(piece); });
    // A failure on an earlier line comes first.
    if (!whole && !parser.Failed()) {
      failure = UndecodableMessage(path, parser.LastLine(), encoding.Encoding);
    } else if (std::optional<String> tail = parser.Finish()) {
      failure = path + *tail;
    }
  } catch (const EFOpenError&) {
    failure = path + kUnreadableTail;
  }
  if (!failure) return true;
  // No partial result survives a failure.
  columns.clear();
  ShowMessage(*failure);
  return false;
}

bool ReadResistivityCsv(const String& path, std::vector<TCsvLogColumn>& columns) {
  columns.clear();
  if (path.empty() || !FileExists(path)) return false;
  TFileBytes bytes;
  try {
    bytes = ReadRegularFileBytes(path);
  } catch (const EFOpenError&) {
    ShowMessage(path + kUnreadableTail);
    return false;
  }
  return ReadResistivityCsvBytes(path, bytes.View(), columns);
}
