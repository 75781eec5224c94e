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

// A section line's letter: the sections of LAS 1.2 and 2.0.
bool IsLasSectionLetter(char16_t c) {
  switch (c) {
    case u'V': case u'v': case u'W': case u'w': case u'C': case u'c':
    case u'P': case u'p': case u'O': case u'o': case u'A': case u'a':
      return true;
    default:
      return false;
  }
}

// A unit with its brackets, if it has them, taken off: [M] and (M) are M.
std::u16string_view Unbracketed(std::u16string_view unit) {
  if (unit.size() >= 2 && ((unit.front() == u'[' && unit.back() == u']') || (unit.front() == u'(' && unit.back() == u')'))) {
    unit = unit.substr(1, unit.size() - 2);
  }
  return unit;
}

// The depth unit: metres, feet, or nothing for a unit that is neither.
enum class TDepthUnit { Metres, Feet };
std::optional<TDepthUnit> DepthUnit(std::u16string_view unit) {
  const String folded = Folded(Unbracketed(unit));
  for (const char16_t* metres : {u"M", u"METER", u"METRE", u"METERS", u"METRES"}) {
    if (folded == metres) return TDepthUnit::Metres;
  }
  for (const char16_t* feet : {u"FT", u"F", u"FEET", u"FOOT"}) {
    if (folded == feet) return TDepthUnit::Feet;
  }
  return std::nullopt;
}

bool IsResistivityUnit(std::u16string_view unit) {
  String folded = Folded(Unbracketed(unit));
  // The middle dot, the dot operator and the katakana middle dot all stand for the product.
  for (char16_t& c : folded) {
    if (c == u'\u00B7' || c == u'\u22C5' || c == u'\u30FB') c = u'.';
  }
  for (const char16_t* ohm : {u"OHMS", u"OHM", u"\u03A9"}) {
    if (!folded.starts_with(ohm)) continue;
    const std::u16string_view rest = std::u16string_view(folded).substr(std::char_traits<char16_t>::length(ohm));
    for (const char16_t* metre : {u"M", u".M", u"-M", u"/M", u"-METER", u".METER", u"METER"}) {
      if (rest == metre) return true;
    }
  }
  return false;
}

// Units of the other quantities well logs carry (gamma ray, sonic, density, porosity,
// conductivity, temperature, calipers, tension, time ...): their curves are left out
// without a word. A curve of any other unit, or of none, may be a resistivity whose
// unit is written in a way not known here, and the user is told.
bool IsOtherKnownUnit(std::u16string_view unit) {
  static const char16_t* const kUnits[] = {
      u"GAPI", u"API", u"CPS", u"CPM", u"US/F", u"US/FT", u"USEC/FT", u"US/M", u"USEC/M", u"G/C3", u"G/CC",
      u"G/CM3", u"KG/M3", u"K/M3", u"V/V", u"M3/M3", u"PU", u"%", u"PERCENT", u"FRAC", u"DEC", u"B/E", u"CU",
      u"DEGC", u"DEGF", u"DEG", u"C", u"IN", u"INCH", u"MM", u"CM", u"M", u"FT", u"F", u"MMHO/M", u"MMHO",
      u"MS/M", u"S/M", u"MHO/M", u"LB", u"LBF", u"KLB", u"KLBF", u"KG", u"N", u"KN", u"DAN", u"S", u"SEC", u"MS",
      u"US", u"MIN", u"HZ", u"KHZ", u"MA", u"A", u"V", u"KPA", u"MPA", u"PSI", u"BAR", u"PPM", u"PPK", u"M/HR",
      u"FT/HR", u"M/MIN", u"FT/MIN", u"MIN/M", u"MIN/FT", u"RPM", u"DB", u"DB/M", u"DB/FT"};
  const String folded = Folded(Unbracketed(unit));
  return std::any_of(std::begin(kUnits), std::end(kUnits), [&](const char16_t* known) { return folded == known; });
}

// The curve named as the spontaneous potential is, whatever its unit.
bool IsPotentialName(std::u16string_view mnemonic) { return Folded(mnemonic) == u"SP" || mnemonic == u"自然電位"; }

// A curve in millivolts that its description calls the spontaneous potential.
bool IsDescribedPotential(std::u16string_view unit, std::u16string_view description) {
  return Folded(Unbracketed(unit)) == u"MV" &&
         (description.find(u"自然電位") != std::u16string_view::npos ||
          Folded(description).find(u"SPONTANEOUS") != String::npos);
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
// blank, the data from there to the last colon, the description after it.
struct THeaderLine {
  std::u16string_view Mnemonic;
  std::u16string_view Unit;
  std::u16string_view Data;
  std::u16string_view Description;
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
  header.Description = TrimBlanks(line.substr(colon + 1));
  return header;
}

// The first word of a header line, upper case, up to a blank, point or colon: what a
// line that is not of the form still says it is.
String FirstWord(std::u16string_view line) {
  size_t end = 0;
  while (end < line.size() && !IsBlank(line[end]) && line[end] != u'.' && line[end] != u':') ++end;
  return Folded(line.substr(0, end));
}

// Calls visit(line, rest) for each line of text (ended by CR LF, CR or LF; the last one
// also without), rest being the text after it, until visit answers false.
template <class Visit>
void ForEachLine(std::u16string_view text, Visit visit) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && !IsLineEnd(text[end])) ++end;
    const size_t next = std::min(text.size(), end + (text.substr(end, 2) == u"\r\n" ? 2 : 1));
    if (!visit(text.substr(start, end - start), text.substr(next))) return;
    start = next;
  }
}

// The fields of a line between commas, blanks around them taken off.
std::vector<std::u16string_view> CommaFields(std::u16string_view line) {
  std::vector<std::u16string_view> fields;
  for (size_t start = 0;;) {
    const size_t comma = line.find(u',', start);
    fields.push_back(TrimBlanks(line.substr(start, comma == std::u16string_view::npos ? line.npos : comma - start)));
    if (comma == std::u16string_view::npos) return fields;
    start = comma + 1;
  }
}

struct TCurve {
  String Mnemonic;
  String Unit;
  String Description;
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
    std::optional<String> failure;
    ForEachLine(text, [&](std::u16string_view line, std::u16string_view rest) {
      failure = Line(line, ++line_, rest);
      return !failure;
    });
    return failure;
  }

  int32_t LinesRead() const { return line_; }

  // What the user is told of curves left out that may be wanted, one line each; empty
  // when there are none.
  const String& Note() const { return note_; }

 private:
  // Answers the message when what was read does not make a file that can be imported.
  std::optional<String> Finish() const {
    if (section_ == 0) return NoDataMessage(path_);
    if (section_ != u'A') return Layout(line_, u"~Aセクションがありません");
    if (!record_.empty()) return Layout(record_.front().Line, WrapMismatch());
    for (const TCsvLogColumn& column : columns_) {
      if (!column.Points.empty()) return std::nullopt;
    }
    // The curves left out may be why there is nothing.
    return NoDataMessage(path_) + (note_.empty() ? String() : u"\n" + note_);
  }

  String Layout(int32_t line, const String& reason) const {
    return path_ + u"の" + IntToStr(line) + u"行目のフォーマットは正しくありません(" + reason + u")";
  }

  String WrapMismatch() const {
    return u"折り返したデータの値の数が曲線" + IntToStr(static_cast<int64_t>(curves_.size())) + u"本と合いません";
  }

  std::optional<String> Line(std::u16string_view line, int32_t number, std::u16string_view rest) {
    if (std::any_of(line.begin(), line.end(), IsForbiddenCharacter)) return ControlCharacterMessage(path_, number);
    const std::u16string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == u'#') return std::nullopt;
    if (trimmed.front() == u'~') return Section(trimmed, number, rest);
    switch (section_) {
      case u'V': return VersionLine(trimmed, number);
      case u'W': return WellLine(trimmed, number);
      case u'C': return CurveLine(trimmed, number);
      case u'A': return DataLine(trimmed, number);
      case 0: return Layout(number, u"LASのセクションで始まっていません");
      default: return std::nullopt;  // ~P, ~O and others are read past
    }
  }

  std::optional<String> Section(std::u16string_view line, int32_t number, std::u16string_view rest) {
    const char16_t letter = line.size() > 1 ? Folded(line.substr(1, 1)).front() : u' ';
    if (section_ == 0 && !IsLasSectionLetter(letter)) return Layout(number, u"LASのセクションで始まっていません");
    if (section_ == u'A') return Layout(number, u"~Aセクションの後に別のセクションがあります");
    if (letter == u'C' && curvesSeen_) return Layout(number, u"~Cセクションが2つあります");
    section_ = letter;
    if (letter == u'V') versionSeen_ = true;
    if (letter == u'C') curvesSeen_ = true;
    if (letter == u'A') return StartData(number, rest);
    return std::nullopt;
  }

  // A line of the form, or the message for a line that is not when it may be one of
  // the items the import needs; nothing for another line, which is read past.
  std::optional<THeaderLine> Item(std::u16string_view line, int32_t number,
                                  std::initializer_list<const char16_t*> needed, std::optional<String>& failure) {
    std::optional<THeaderLine> header = ParseHeaderLine(line);
    if (!header) {
      const String word = FirstWord(line);
      if (std::any_of(needed.begin(), needed.end(), [&](const char16_t* item) { return word == item; })) {
        failure = Layout(number, u"「名前.単位 値 : 説明」の形ではありません");
      }
    }
    return header;
  }

  std::optional<String> VersionLine(std::u16string_view line, int32_t number) {
    std::optional<String> failure;
    const std::optional<THeaderLine> header = Item(line, number, {u"VERS", u"WRAP"}, failure);
    if (!header) return failure;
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
    std::optional<String> failure;
    const std::optional<THeaderLine> header = Item(line, number, {u"NULL"}, failure);
    if (!header) return failure;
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
    curve.Description = header->Description;
    if (curves_.empty()) {
      const std::optional<TDepthUnit> unit = DepthUnit(header->Unit);
      if (!unit) {
        return Layout(number, u"深度の単位「" + curve.Unit +
                                  u"」は使えません。メートル(M、METER、METRE)かフィート(FT、F、FEET、FOOT)です");
      }
      feet_ = *unit == TDepthUnit::Feet;
    }
    curves_.push_back(std::move(curve));
    return std::nullopt;
  }

  std::optional<String> StartData(int32_t number, std::u16string_view rest) {
    if (!versionSeen_) return Layout(number, u"~Aセクションの前に~Vセクションがありません");
    if (!curvesSeen_) return Layout(number, u"~Aセクションの前に~Cセクションがありません");
    if (curves_.empty()) return Layout(number, u"~Cセクションに曲線がありません");
    // The potential is the curve named so, else a curve in mV described so; a baseline,
    // an amplitude or another curve in mV never takes its place.
    size_t potential = 0;
    for (size_t k = 1; k < curves_.size() && potential == 0; ++k) {
      if (IsPotentialName(curves_[k].Mnemonic)) potential = k;
    }
    for (size_t k = 1; k < curves_.size() && potential == 0; ++k) {
      if (IsDescribedPotential(curves_[k].Unit, curves_[k].Description)) potential = k;
    }
    String notPotential;
    String unknownUnit;
    for (size_t k = 1; k < curves_.size(); ++k) {
      TCurve& curve = curves_[k];
      const bool resistivity = k != potential && IsResistivityUnit(curve.Unit);
      if (k == potential || resistivity) {
        curve.Column = static_cast<int32_t>(columns_.size());
        TCsvLogColumn column;
        column.ColumnIndex = static_cast<int32_t>(k);
        column.Name = resistivity ? curve.Mnemonic : String(kPotentialColumnName);
        columns_.push_back(std::move(column));
      } else if (IsPotentialName(curve.Mnemonic) || Folded(Unbracketed(curve.Unit)) == u"MV") {
        notPotential += u"「" + curve.Mnemonic + u"」";
      } else if (!IsOtherKnownUnit(curve.Unit)) {
        unknownUnit += u"「" + curve.Mnemonic + u"」(" + (curve.Unit.empty() ? String(u"単位なし") : u"単位" + curve.Unit) + u")";
      }
    }
    if (!notPotential.empty()) {
      note_ = path_ + u"の曲線" + notPotential + u"は自然電位として読み込みません(自然電位はSPか自然電位という名前の曲線です)";
    }
    if (!unknownUnit.empty()) {
      note_ += (note_.empty() ? String() : String(u"\n")) + path_ + u"の曲線" + unknownUnit +
               u"は単位が分からないため読み込みません(比抵抗なら単位をOHMMにしてください)";
    }
    commas_ = CommaSeparated(rest);
    return std::nullopt;
  }

  // True when every data line splits at commas, and only there, into one value per
  // curve: a data section written with commas, as some programs do.
  bool CommaSeparated(std::u16string_view data) const {
    if (wrapped_) return false;
    bool any = false;
    bool all = true;
    ForEachLine(data, [&](std::u16string_view line, std::u16string_view) {
      line = TrimBlanks(line);
      if (line.empty() || line.front() == u'#') return true;
      if (line.front() == u'~') return false;
      const std::vector<std::u16string_view> fields = CommaFields(line);
      all = fields.size() == curves_.size() && fields.size() > 1 &&
            std::none_of(fields.begin(), fields.end(), [](std::u16string_view field) {
              return field.empty() || std::any_of(field.begin(), field.end(), IsBlank);
            });
      any = true;
      return all;
    });
    return any && all;
  }

  std::optional<String> DataLine(std::u16string_view line, int32_t number) {
    const auto add = [&](std::u16string_view text) {
      if (wrapped_ && record_.size() == curves_.size()) return false;
      record_.push_back({text, number});
      return true;
    };
    if (commas_) {
      for (const std::u16string_view field : CommaFields(line)) add(field);
    } else {
      for (size_t i = 0; i < line.size();) {
        if (IsBlank(line[i])) {
          ++i;
          continue;
        }
        size_t end = i;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        if (!add(line.substr(i, end - i))) return Layout(number, WrapMismatch());
        i = end;
      }
    }
    if (record_.size() != curves_.size()) {
      if (wrapped_) return std::nullopt;  // the record goes on in the next line
      const bool commas = line.find(u',') != std::u16string_view::npos;
      return Layout(number, u"曲線" + IntToStr(static_cast<int64_t>(curves_.size())) + u"本に対して値が" +
                                IntToStr(static_cast<int64_t>(record_.size())) + u"個あります" +
                                (commas ? u"。値はカンマで区切られているようです" : u""));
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
  bool versionSeen_ = false;
  bool curvesSeen_ = false;
  bool wrapped_ = false;
  bool feet_ = false;
  // The data section's values are separated by commas rather than blanks.
  bool commas_ = false;
  std::optional<TDecimal> null_;
  std::vector<TCurve> curves_;
  // The values of the record being read; a wrapped record spans several lines.
  std::vector<TToken> record_;
  String note_;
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
    if (first != u'#') return first == u'~' && more(i + step) && IsLasSectionLetter(unit(i + step));
    while (more(i) && !IsLineEnd(unit(i))) i += step;
  }
  return false;
}

bool ReadLasFileBytes(const String& path, std::string_view bytes, std::vector<TCsvLogColumn>& columns) {
  columns.clear();
  const TDetectedEncoding encoding = DetectTextEncoding(bytes);
  std::optional<String> failure;
  String note;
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
    note = parser.Note();
  } catch (const EFOpenError&) {
    failure = UnreadableMessage(path);
  }
  if (!failure) {
    // Read, but the user should know what was left out: information, not a failure.
    if (!note.empty()) MessageDlg(note, mtInformation, mbOK, 0);
    return true;
  }
  // No partial result survives a failure.
  columns.clear();
  ShowMessage(*failure);
  return false;
}
