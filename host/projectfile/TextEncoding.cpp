#include "host/projectfile/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/rtl/Exceptions.h"

namespace {

// A converter, or EncodingError naming the encoding the system cannot convert.
const TCharsetConverter& Open(std::optional<TCharsetConverter>& slot, TCharset to, TCharset from,
                              const std::string& name) {
  try {
    return slot.emplace(to, from);
  } catch (const EFOpenError&) {
    throw EncodingError("エンコーディング " + name + " を変換できません", 0);
  }
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '_') c = '-';
  }
  return text;
}

// The character set for an encoding name that a declaration may give; nothing for one
// the host does not read. Only stateless encodings are taken, since a changed element
// is encoded apart from the rest of the file.
std::optional<TCharset> CharsetNamed(const std::string& declared) {
  const std::string name = Upper(declared);
  if (name == "UTF-8" || name == "UTF8") return TCharset::Utf8;
  if (name == "ISO-8859-1" || name == "ISO8859-1" || name == "LATIN1" || name == "LATIN-1" || name == "L1") {
    return TCharset::Latin1;
  }
  if (name == "US-ASCII" || name == "ASCII") return TCharset::Ascii;
  // CP932, not SHIFT_JIS: glibc's SHIFT_JIS turns 0x5C into the yen sign and refuses
  // the vendor characters that files from Windows carry.
  if (name == "SHIFT-JIS" || name == "SJIS" || name == "CP932" || name == "WINDOWS-31J" || name == "MS-KANJI" ||
      name == "X-SJIS") {
    return TCharset::Cp932;
  }
  if (name == "EUC-JP" || name == "EUCJP" || name == "X-EUC-JP") return TCharset::EucJp;
  return std::nullopt;
}

// The encoding pseudo-attribute of an XML declaration given as 8-bit text, with the
// offset of its value in text; empty when there is no declaration or it names none.
std::string DeclaredEncoding(std::string_view text, size_t& offset) {
  if (text.substr(0, 5) != "<?xml" || text.size() < 6 || (text[5] != ' ' && text[5] != '\t' && text[5] != '\r' && text[5] != '\n')) {
    return "";
  }
  const size_t end = text.find("?>");
  const std::string_view declaration = text.substr(0, end);
  const size_t key = declaration.find("encoding");
  if (key == std::string_view::npos) return "";
  size_t i = key + 8;
  auto skipBlanks = [&] {
    while (i < declaration.size() && std::string_view(" \t\r\n").find(declaration[i]) != std::string_view::npos) ++i;
  };
  skipBlanks();
  if (i >= declaration.size() || declaration[i] != '=') return "";
  ++i;
  skipBlanks();
  if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return "";
  const char quote = declaration[i++];
  const size_t close = declaration.find(quote, i);
  if (close == std::string_view::npos) return "";
  offset = i;
  return std::string(declaration.substr(i, close - i));
}

// The ASCII characters that begin UTF-16 text up to the end of its XML declaration (or
// the first character beyond ASCII), one per two bytes.
std::string Utf16Head(std::string_view bytes, bool littleEndian) {
  std::string head;
  const size_t low = littleEndian ? 0 : 1;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char c = bytes[i + low];
    if (bytes[i + 1 - low] != '\0' || static_cast<unsigned char>(c) >= 0x80) break;
    head += c;
    if (c == '>' && head.size() >= 2 && head[head.size() - 2] == '?') break;
    if (head.size() == 5 && head != "<?xml") break;  // no declaration
  }
  return head;
}

// "line L, column C" of an offset into ASCII text, for a message.
std::string Place(std::string_view head, size_t offset) {
  const std::string_view before = head.substr(0, offset);
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.end(), '\n'));
  const size_t lineStart = before.find_last_of('\n');
  const size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
  return std::to_string(line) + " 行 " + std::to_string(column) + " 列目";
}

bool StartsWith(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// The length of the UTF-8 character whose first byte is lead (>= 0x80).
size_t CharacterLength(unsigned char lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

// A character given in UTF-8 as a character reference, which is ASCII.
std::string Reference(std::string_view character) {
  uint32_t code = static_cast<unsigned char>(character[0]) & (0x7Fu >> character.size());
  for (size_t k = 1; k < character.size(); ++k) code = (code << 6) | (static_cast<unsigned char>(character[k]) & 0x3Fu);
  char reference[16];
  const int size = std::snprintf(reference, sizeof reference, "&#x%X;", code);
  return std::string(reference, static_cast<size_t>(size));
}

}  // namespace

TextEncoding TextEncoding::Detect(std::string_view bytes) {
  TextEncoding encoding;
  std::string utf16;  // "UTF-16LE"/"UTF-16BE" when the first bytes say so
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    encoding.bomLength_ = 3;
  } else if (StartsWith(bytes, "\xFF\xFE")) {
    encoding.bomLength_ = 2;
    utf16 = "UTF-16LE";
  } else if (StartsWith(bytes, "\xFE\xFF")) {
    encoding.bomLength_ = 2;
    utf16 = "UTF-16BE";
  } else if (StartsWith(bytes, std::string_view("<\0?\0", 4))) {
    utf16 = "UTF-16LE";
  } else if (StartsWith(bytes, std::string_view("\0<\0?", 4))) {
    utf16 = "UTF-16BE";
  }

  // The declaration is ASCII; in UTF-16 every other byte holds it. It is read to its
  // end, however long its blanks make it.
  const std::string_view rest = bytes.substr(encoding.bomLength_);
  const std::string utf16Head = utf16.empty() ? std::string() : Utf16Head(rest, utf16 == "UTF-16LE");
  const std::string_view head = utf16.empty() ? rest : std::string_view(utf16Head);
  size_t at = 0;
  const std::string declared = DeclaredEncoding(head, at);
  const std::string upper = Upper(declared);
  const size_t byteOffset = encoding.bomLength_ + (utf16.empty() ? at : 2 * at);
  auto contradiction = [&](const std::string& mark) {
    return EncodingError(Place(head, at) + ": " + mark + " のバイト順マークがありますが、宣言のエンコーディングは " +
                             declared + " です",
                         byteOffset);
  };

  if (!utf16.empty()) {
    const bool marked = encoding.bomLength_ != 0;
    if (!declared.empty() && (upper.rfind("UTF-16", 0) != 0 || (upper != "UTF-16" && upper != utf16))) {
      if (marked) throw contradiction(utf16);
      throw EncodingError(Place(head, at) + ": " + utf16 + " のファイルですが、宣言のエンコーディングは " + declared + " です",
                          byteOffset);
    }
    encoding.name_ = declared.empty() ? "UTF-16" : declared;
    encoding.charset_ = utf16 == "UTF-16LE" ? TCharset::Utf16Le : TCharset::Utf16Be;
    return encoding;
  }
  if (declared.empty()) return encoding;
  const std::optional<TCharset> charset = CharsetNamed(declared);
  if (encoding.bomLength_ == 3 && charset != TCharset::Utf8) throw contradiction("UTF-8");
  if (!charset) {
    throw EncodingError(Place(head, at) + ": エンコーディング " + declared + " には対応していません", byteOffset);
  }
  encoding.name_ = declared;
  encoding.charset_ = *charset;
  // Read as code page 932 like the files Windows writes, but written so that a reader with
  // the standard Shift_JIS table reads the same characters.
  encoding.strictShiftJis_ = upper == "SHIFT-JIS" || upper == "SJIS" || upper == "X-SJIS" || upper == "MS-KANJI";
  return encoding;
}

std::string TextEncoding::Decode(std::string_view bytes) const {
  const std::string_view input = bytes.substr(std::min(bomLength_, bytes.size()));
  if (IsUtf8()) return std::string(input);
  std::optional<TCharsetConverter> slot;
  size_t stoppedAt = 0;
  std::optional<std::string> text = Open(slot, TCharset::Utf8, charset_, name_).ConvertAll(input, &stoppedAt);
  if (!text) {
    const size_t offset = bomLength_ + stoppedAt;
    throw EncodingError(std::to_string(offset) + " バイト目は " + name_ + " として正しくありません", offset);
  }
  return std::move(*text);
}

std::string TextEncoding::Encode(std::string_view text) const {
  if (IsUtf8()) return std::string(text);
  if (strictShiftJis_) return EncodeShiftJis(text);
  // Written as a character reference, which is ASCII and so in every encoding here.
  const auto reference = [this](std::string_view character) {
    if (static_cast<unsigned char>(character[0]) < 0x80) throw EncodingError(name_ + " に変換できません", 0);
    return Reference(character);
  };
  std::optional<std::string> bytes;
  try {
    bytes = EncodeUtf8(text, charset_, reference);
  } catch (const EFOpenError&) {
    throw EncodingError("エンコーディング " + name_ + " を変換できません", 0);
  }
  if (!bytes) throw EncodingError(name_ + " に変換できません", 0);
  return std::move(*bytes);
}

std::string TextEncoding::EncodeShiftJis(std::string_view text) const {
  std::optional<TCharsetConverter> toSlot, fromSlot;
  const TCharsetConverter& toCp932 = Open(toSlot, TCharset::Cp932, TCharset::Utf8, name_);
  const TCharsetConverter& fromShiftJis = Open(fromSlot, TCharset::Utf8, TCharset::ShiftJis, name_);
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      bytes += text[i++];
      continue;
    }
    const std::string_view character = text.substr(i, CharacterLength(lead));
    i += character.size();
    const std::optional<std::string> encoded = toCp932.ConvertAll(character);
    const std::optional<std::string> back = encoded ? fromShiftJis.ConvertAll(*encoded) : std::nullopt;
    if (back && *back == character) {
      bytes += *encoded;
    } else {
      bytes += Reference(character);
    }
  }
  return bytes;
}

std::vector<size_t> TextEncoding::ByteOffsets(std::string_view bytes, const std::vector<size_t>& textOffsets) const {
  std::vector<size_t> offsets;
  offsets.reserve(textOffsets.size());
  if (IsUtf8()) {
    for (const size_t offset : textOffsets) offsets.push_back(offset + bomLength_);
    return offsets;
  }
  // Convert up to each offset and see how far the input went: the converter converts whole
  // characters only, so an output that ends on a boundary pins the input exactly.
  std::optional<TCharsetConverter> slot;
  const TCharsetConverter& convert = Open(slot, TCharset::Utf8, charset_, name_);
  const char* in = bytes.data() + bomLength_;
  size_t inLeft = bytes.size() - bomLength_;
  size_t position = 0;
  char scratch[65536];
  for (const size_t target : textOffsets) {
    while (position < target) {
      char* out = scratch;
      size_t outLeft = std::min(sizeof scratch, target - position);
      const size_t want = outLeft;
      const TConvertStep step = convert.Step(in, inLeft, out, outLeft);
      const size_t made = want - outLeft;
      position += made;
      if (step == TConvertStep::Invalid || step == TConvertStep::Incomplete) {
        throw EncodingError(name_ + " として読めません", 0);
      }
      if (made == 0 && position < target) throw EncodingError("文字の境界が合いません", 0);
    }
    offsets.push_back(static_cast<size_t>(in - bytes.data()));
  }
  return offsets;
}

size_t TextEncoding::LineAt(std::string_view bytes, size_t offset) const {
  offset = std::min(offset, bytes.size());
  size_t line = 1;
  if (charset_ == TCharset::Utf16Le || charset_ == TCharset::Utf16Be) {
    const size_t low = charset_ == TCharset::Utf16Le ? 0 : 1;
    for (size_t i = bomLength_; i + 1 < offset; i += 2) {
      if (bytes[i + low] == '\n' && bytes[i + 1 - low] == '\0') ++line;
    }
    return line;
  }
  // In every other encoding here a byte 0x0A is a line feed and nothing else.
  return line + static_cast<size_t>(std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(offset), '\n'));
}
