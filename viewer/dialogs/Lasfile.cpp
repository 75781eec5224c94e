#include "viewer/dialogs/Lasfile.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "lib/Bordataobject.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IntConvert.h"
#include "platform/rtl/TextDecoder.h"
#include "platform/vcl/Dialogs.h"
#include "viewer/dialogs/Importencoding.h"
#include "viewer/dialogs/Plainnumber.h"
#include "viewer/dialogs/Resistivityconversion.h"

namespace {

// Longest plain text an exponent form is written out to; anything longer is no
// number the import could take, and stays as written so that its message quotes it.
constexpr size_t kPlainTextLimit = 64;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Upper case for ASCII; the ohm sign and small omega become capital omega.
String Folded(std::u16string_view text) {
  String out(text);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    else if (c == u'\u2126' || c == u'\u03C9') c = u'\u03A9';
  }
  return out;
}

bool IsPotentialCurve(std::u16string_view mnemonic, std::u16string_view unit) {
  return Folded(mnemonic) == u"SP" || Folded(unit) == u"MV";
}

bool IsResistivityUnit(std::u16string_view unit) {
  String folded = Folded(unit);
  // The middle dot, the dot operator and the katakana middle dot all stand for the product.
  for (char16_t& c : folded) {
    if (c == u'\u00B7' || c == u'\u22C5' || c == u'\u30FB') c = u'.';
  }
  for (const char16_t* ohm : {u"OHM", u"\u03A9"}) {
    if (!folded.starts_with(ohm)) continue;
    const std::u16string_view rest = std::u16string_view(folded).substr(std::char_traits<char16_t>::length(ohm));
    if (rest == u"M" || rest == u".M" || rest == u"-M") return true;
  }
  return false;
}

// A number as LAS writes it: an optional sign, digits with an optional point, and an
// optional exponent. Held exactly: Digits (no leading or trailing zeros; empty for
// zero) times ten to the Exponent.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int32_t Exponent = 0;

  bool operator==(const TDecimal&) const = default;
};

std::optional<TDecimal> ParseDecimal(std::u16string_view text) {
  TDecimal number;
  size_t i = 0;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) number.Negative = text[i++] == u'-';
  size_t digits = 0;
  int64_t exponent = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) number.Digits += static_cast<char>(text[i]);
  if (i < text.size() && text[i] == u'.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits, --exponent) number.Digits += static_cast<char>(text[i]);
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == u'E' || text[i] == u'e')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    if (i == text.size()) return std::nullopt;
    int64_t written = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      // Beyond any number a log holds; capped so that nothing overflows.
      written = std::min<int64_t>(written * 10 + (text[i] - u'0'), 1000000);
    }
    exponent += negative ? -written : written;
  }
  if (i != text.size()) return std::nullopt;
  const size_t first = number.Digits.find_first_not_of('0');
  if (first == std::string::npos) return TDecimal();  // zero, whatever its sign
  number.Digits.erase(0, first);
  while (number.Digits.back() == '0') {
    number.Digits.pop_back();
    ++exponent;
  }
  number.Exponent = static_cast<int32_t>(std::clamp<int64_t>(exponent, -10000000, 10000000));
  return number;
}

// The number in plain decimal form, or nothing when that would be too long.
std::optional<String> PlainText(const TDecimal& number) {
  if (number.Digits.empty()) return String(u"0");
  const int64_t length = static_cast<int64_t>(number.Digits.size());
  const int64_t integerDigits = length + number.Exponent;
  if (std::max<int64_t>(integerDigits, length) > static_cast<int64_t>(kPlainTextLimit) ||
      -number.Exponent > static_cast<int64_t>(kPlainTextLimit)) {
    return std::nullopt;
  }
  std::string text = number.Negative ? "-" : "";
  if (number.Exponent >= 0) {
    text += number.Digits + std::string(static_cast<size_t>(number.Exponent), '0');
  } else if (integerDigits > 0) {
    text += number.Digits.substr(0, static_cast<size_t>(integerDigits)) + "." +
            number.Digits.substr(static_cast<size_t>(integerDigits));
  } else {
    text += "0." + std::string(static_cast<size_t>(-integerDigits), '0') + number.Digits;
  }
  return String(text.begin(), text.end());
}

// Feet to metres, exactly: times 3048, ten thousand times smaller.
TDecimal FeetToMetres(TDecimal number) {
  if (number.Digits.empty()) return number;
  std::string product;
  int carry = 0;
  for (auto digit = number.Digits.rbegin(); digit != number.Digits.rend(); ++digit) {
    const int value = (*digit - '0') * 3048 + carry;
    product += static_cast<char>('0' + value % 10);
    carry = value / 10;
  }
  for (; carry > 0; carry /= 10) product += static_cast<char>('0' + carry % 10);
  std::reverse(product.begin(), product.end());
  number.Exponent -= 4;
  while (product.back() == '0') {
    product.pop_back();
    ++number.Exponent;
  }
  number.Digits = std::move(product);
  return number;
}

// The depth scaled as a TDepth, its digits beyond the fifth decimal dropped as for a
// CSV file; nothing when it is no number or out of range.
std::optional<int32_t> ScaledDepth(std::u16string_view text, bool feet) {
  std::optional<TDecimal> number = ParseDecimal(text);
  if (!number) return std::nullopt;
  if (feet) number = FeetToMetres(*number);
  const std::optional<String> plain = PlainText(*number);
  if (!plain) return std::nullopt;
  std::optional<int32_t> scaled = ReadPlainScaled(*plain, 5);
  if (!scaled) {
    try {
      scaled = TDepth(*plain).Value;
    } catch (const EConvertError&) {
      return std::nullopt;
    }
  }
  if (*scaled == NO_VALUE) return std::nullopt;
  return scaled;
}

// "MNEM.UNIT  DATA : DESCRIPTION": the unit runs from the first point to the first
// blank, the data from there to the last colon.
struct THeaderLine {
  std::u16string_view Mnemonic;
  std::u16string_view Unit;
  std::u16string_view Data;
};

std::optional<THeaderLine> ParseHeaderLine(std::u16string_view line) {
  const size_t point = line.find(u'.');
  const size_t colon = line.rfind(u':');
  if (point == std::u16string_view::npos || colon == std::u16string_view::npos || colon < point) return std::nullopt;
  THeaderLine header;
  header.Mnemonic = TrimBlanks(line.substr(0, point));
  if (header.Mnemonic.empty()) return std::nullopt;
  size_t unitEnd = point + 1;
  while (unitEnd < colon && !IsBlank(line[unitEnd])) ++unitEnd;
  header.Unit = line.substr(point + 1, unitEnd - point - 1);
  header.Data = TrimBlanks(line.substr(unitEnd, colon - unitEnd));
  return header;
}

struct TCurve {
  String Mnemonic;
  String Unit;
  // The column the curve's values go to, or -1 when it is left out.
  int32_t Column = -1;
};

// A value of the data section and the line it stands on.
struct TToken {
  std::u16string_view Text;
  int32_t Line = 0;
};

class TLasParser {
 public:
  TLasParser(const String& path, std::vector<TCsvLogColumn>& columns) : path_(path), columns_(columns) {}

  // Answers the message when the text cannot be imported.
  std::optional<String> Parse(std::u16string_view text) {
    if (std::optional<String> failure = ReadLines(text)) return failure;
    return Finish();
  }

  // Reads the lines of text, the last one too when it has no line end, and answers the
  // message for the first line that cannot be imported.
  std::optional<String> ReadLines(std::u16string_view text) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = start;
      while (end < text.size() && !IsLineEnd(text[end])) ++end;
      ++line_;
      if (std::optional<String> failure = Line(text.substr(start, end - start), line_)) return failure;
      // CR LF, CR or LF.
      start = end + (text.substr(end, 2) == u"\r\n" ? 2 : 1);
    }
    return std::nullopt;
  }

  int32_t LinesRead() const { return line_; }

 private:
  // Answers the message when what was read does not make a file that can be imported.
  std::optional<String> Finish() const {
    if (section_ == 0) return NoDataMessage(path_);
    if (section_ != u'A') return Layout(line_, u"~Aセクションがありません");
    if (!record_.empty()) return Layout(record_.front().Line, WrapMismatch());
    for (const TCsvLogColumn& column : columns_) {
      if (!column.Points.empty()) return std::nullopt;
    }
    return NoDataMessage(path_);
  }

  String Layout(int32_t line, const String& reason) const {
    return path_ + u"の" + IntToStr(line) + u"行目のフォーマットは正しくありません(" + reason + u")";
  }

  String WrapMismatch() const {
    return u"折り返したデータの値の数が曲線" + IntToStr(static_cast<int64_t>(curves_.size())) + u"本と合いません";
  }

  std::optional<String> Line(std::u16string_view line, int32_t number) {
    if (std::any_of(line.begin(), line.end(), IsForbiddenCharacter)) return ControlCharacterMessage(path_, number);
    const std::u16string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == u'#') return std::nullopt;
    if (trimmed.front() == u'~') return Section(trimmed, number);
    switch (section_) {
      case u'V': return VersionLine(trimmed, number);
      case u'W': return WellLine(trimmed, number);
      case u'C': return CurveLine(trimmed, number);
      case u'A': return DataLine(trimmed, number);
      case 0: return Layout(number, u"~Vセクションで始まっていません");
      default: return std::nullopt;  // ~P, ~O and others are read past
    }
  }

  std::optional<String> Section(std::u16string_view line, int32_t number) {
    const char16_t letter = line.size() > 1 ? Folded(line.substr(1, 1)).front() : u' ';
    if (section_ == 0 && letter != u'V') return Layout(number, u"~Vセクションで始まっていません");
    if (section_ == u'A') return Layout(number, u"~Aセクションの後に別のセクションがあります");
    if (letter == u'C' && curvesSeen_) return Layout(number, u"~Cセクションが2つあります");
    section_ = letter;
    if (letter == u'C') curvesSeen_ = true;
    if (letter == u'A') return StartData(number);
    return std::nullopt;
  }

  std::optional<String> VersionLine(std::u16string_view line, int32_t number) {
    const std::optional<THeaderLine> header = ParseHeaderLine(line);
    if (!header) return Layout(number, u"「名前.単位 値 : 説明」の形ではありません");
    const String mnemonic = Folded(header->Mnemonic);
    if (mnemonic == u"VERS") {
      const std::optional<TDecimal> version = ParseDecimal(header->Data);
      if (!version || (*version != *ParseDecimal(u"1.2") && *version != *ParseDecimal(u"2.0"))) {
        return Layout(number, u"LASのバージョン「" + String(header->Data) + u"」は読めません。1.2か2.0です");
      }
    } else if (mnemonic == u"WRAP") {
      const String wrap = Folded(header->Data);
      if (wrap != u"YES" && wrap != u"NO") return Layout(number, u"WRAPはYESかNOです");
      wrapped_ = wrap == u"YES";
    }
    return std::nullopt;
  }

  std::optional<String> WellLine(std::u16string_view line, int32_t number) {
    const std::optional<THeaderLine> header = ParseHeaderLine(line);
    if (!header) return Layout(number, u"「名前.単位 値 : 説明」の形ではありません");
    // STRT, STOP and STEP only repeat what the depths of the data say.
    if (Folded(header->Mnemonic) != u"NULL" || header->Data.empty()) return std::nullopt;
    null_ = ParseDecimal(header->Data);
    if (!null_) return Layout(number, u"NULLの値「" + String(header->Data) + u"」は数値ではありません");
    return std::nullopt;
  }

  std::optional<String> CurveLine(std::u16string_view line, int32_t number) {
    const std::optional<THeaderLine> header = ParseHeaderLine(line);
    if (!header) return Layout(number, u"「名前.単位 値 : 説明」の形ではありません");
    TCurve curve;
    curve.Mnemonic = header->Mnemonic;
    curve.Unit = header->Unit;
    if (curves_.empty()) {
      const String unit = Folded(header->Unit);
      if (unit != u"M" && unit != u"FT" && unit != u"F") {
        return Layout(number, u"深度の単位「" + curve.Unit + u"」は使えません。M、FT、Fのいずれかです");
      }
      feet_ = unit != u"M";
    }
    curves_.push_back(std::move(curve));
    return std::nullopt;
  }

  std::optional<String> StartData(int32_t number) {
    if (!curvesSeen_) return Layout(number, u"~Aセクションの前に~Cセクションがありません");
    if (curves_.empty()) return Layout(number, u"~Cセクションに曲線がありません");
    for (size_t k = 1; k < curves_.size(); ++k) {
      TCurve& curve = curves_[k];
      const bool potential = IsPotentialCurve(curve.Mnemonic, curve.Unit);
      if (!potential && !IsResistivityUnit(curve.Unit)) continue;
      curve.Column = static_cast<int32_t>(columns_.size());
      TCsvLogColumn column;
      column.ColumnIndex = static_cast<int32_t>(k);
      column.Name = potential ? String(kPotentialColumnName) : curve.Mnemonic;
      columns_.push_back(std::move(column));
    }
    return std::nullopt;
  }

  std::optional<String> DataLine(std::u16string_view line, int32_t number) {
    for (size_t i = 0; i < line.size();) {
      if (IsBlank(line[i])) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < line.size() && !IsBlank(line[end])) ++end;
      if (wrapped_ && record_.size() == curves_.size()) return Layout(number, WrapMismatch());
      record_.push_back({line.substr(i, end - i), number});
      i = end;
    }
    if (record_.size() != curves_.size()) {
      if (wrapped_) return std::nullopt;  // the record goes on in the next line
      return Layout(number, u"曲線" + IntToStr(static_cast<int64_t>(curves_.size())) + u"本に対して値が" +
                                IntToStr(static_cast<int64_t>(record_.size())) + u"個あります");
    }
    std::optional<String> failure = Record();
    record_.clear();
    return failure;
  }

  bool IsNull(std::u16string_view text) const {
    if (!null_) return false;
    const std::optional<TDecimal> number = ParseDecimal(text);
    return number && *number == *null_;
  }

  std::optional<String> Record() {
    const TToken& depth = record_.front();
    // A record without a depth has nowhere to go.
    if (IsNull(depth.Text)) return std::nullopt;
    const std::optional<int32_t> scaled = ScaledDepth(depth.Text, feet_);
    if (!scaled) return NumberErrorMessage(path_, depth.Line, curves_.front().Mnemonic, depth.Text);
    for (size_t k = 1; k < curves_.size(); ++k) {
      if (curves_[k].Column < 0 || IsNull(record_[k].Text)) continue;
      TCsvLogColumn& column = columns_[static_cast<size_t>(curves_[k].Column)];
      std::u16string_view text = record_[k].Text;
      // TFixFloat reads plain decimals only.
      String plain;
      if (text.find_first_of(u"Ee") != std::u16string_view::npos) {
        if (const std::optional<TDecimal> number = ParseDecimal(text)) {
          if (std::optional<String> written = PlainText(*number)) {
            plain = std::move(*written);
            text = plain;
          }
        }
      }
      if (column.Texts.size() + text.size() > std::numeric_limits<uint32_t>::max()) return UnreadableMessage(path_);
      column.Texts.append(text);
      TCsvPoint point;
      point.Depth = *scaled;
      point.Line = record_[k].Line;
      point.TextEnd = static_cast<uint32_t>(column.Texts.size());
      column.Points.push_back(point);
    }
    return std::nullopt;
  }

  const String& path_;
  std::vector<TCsvLogColumn>& columns_;
  // The lines read so far.
  int32_t line_ = 0;
  // The letter of the section being read, upper case; 0 before the first.
  char16_t section_ = 0;
  bool curvesSeen_ = false;
  bool wrapped_ = false;
  bool feet_ = false;
  std::optional<TDecimal> null_;
  std::vector<TCurve> curves_;
  // The values of the record being read; a wrapped record spans several lines.
  std::vector<TToken> record_;
};

}  // namespace

bool IsLasFile(std::string_view bytes) {
  const std::optional<TDetectedEncoding> encoding = DetectEncodingFromStart(bytes);
  size_t i = encoding ? encoding->MarkLength : 0;
  const bool utf16 = encoding && encoding->Encoding != TTextEncoding::Utf8;
  const size_t step = utf16 ? 2 : 1;
  const bool bigEndian = utf16 && encoding->Encoding == TTextEncoding::Utf16Be;
  // Only ASCII matters here, and in Shift_JIS, EUC-JP and UTF-8 no byte of a longer
  // character is a line end: a comment's text is skipped safely byte by byte.
  const auto unit = [&](size_t at) -> char16_t {
    if (step == 1) return static_cast<unsigned char>(bytes[at]);
    const auto high = static_cast<unsigned char>(bytes[bigEndian ? at : at + 1]);
    const auto low = static_cast<unsigned char>(bytes[bigEndian ? at + 1 : at]);
    return static_cast<char16_t>(high << 8 | low);
  };
  const auto more = [&](size_t at) { return at + step <= bytes.size(); };
  while (more(i)) {
    while (more(i) && IsBlank(unit(i))) i += step;
    if (!more(i)) return false;
    const char16_t first = unit(i);
    if (IsLineEnd(first)) {
      i += step;
      continue;
    }
    if (first != u'#') return first == u'~' && more(i + step) && (unit(i + step) == u'V' || unit(i + step) == u'v');
    while (more(i) && !IsLineEnd(unit(i))) i += step;
  }
  return false;
}

bool ReadLasFileBytes(const String& path, std::string_view bytes, std::vector<TCsvLogColumn>& columns) {
  columns.clear();
  const TDetectedEncoding encoding = DetectTextEncoding(bytes);
  std::optional<String> failure;
  try {
    if (encoding.Ambiguous) {
      ShowMessage(AmbiguousEncodingMessage(path, bytes));
      return false;
    }
    String text;
    const bool whole =
        DecodeText(bytes, encoding, TUndecodable::Stop, [&text](std::u16string_view piece) { text.append(piece); });
    TLasParser parser(path, columns);
    if (whole) {
      failure = parser.Parse(text);
    } else {
      // The lines before the one that does not decode are read first: a failure among
      // them comes first.
      const size_t lastEnd = text.find_last_of(u"\r\n");
      failure = parser.ReadLines(std::u16string_view(text).substr(0, lastEnd == String::npos ? 0 : lastEnd + 1));
      if (!failure) failure = UndecodableMessage(path, parser.LinesRead() + 1, encoding.Encoding);
    }
  } catch (const EFOpenError&) {
    failure = UnreadableMessage(path);
  }
  if (!failure) return true;
  // No partial result survives a failure.
  columns.clear();
  ShowMessage(*failure);
  return false;
}
