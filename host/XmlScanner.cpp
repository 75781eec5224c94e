/*
 * Checks an XML document held in memory for well-formedness in a single pass, without validation.
 * It reports elements and character data to an XmlHandler and stops at the first fault, recording
 * its offset, line and column. Scanner moves one cursor, p_. Run alternates between Outside, which
 * covers white space around the root, and Content, and dispatches on the byte after each '<' to
 * the tag, comment, processing instruction, CDATA and DOCTYPE readers. A byte-class table lets the
 * inner loops skip plain runs and stop at any non-ASCII byte, which SkipOther decodes and checks.
 * Names and unchanged text are handed out as views into the input. Text that needed replacing is
 * handed out from text_ or values_, which are reused by later calls.
 */
#include "host/XmlScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// What a byte means to the loops below; each loop stops at the classes it must look at.
enum : uint16_t {
  kSpace = 1 << 0,      // S
  kNameStart = 1 << 1,  // ASCII NameStartChar
  kNameChar = 1 << 2,   // ASCII NameChar
  // This covers bytes 0x80 and above and the controls below 0x20 other than tab, LF and CR.
  kOther = 1 << 3,      // non-ASCII (to be decoded) or a control XML forbids: every loop stops here
  kText = 1 << 4,       // ends plain character data
  kValue = 1 << 5,      // ends a plain attribute value
  kDash = 1 << 6,       // comment content
  kQuestion = 1 << 7,   // processing instruction content
  kCdata = 1 << 8,      // CDATA content
  kQuote = 1 << 9,      // literal content
  kDecl = 1 << 10,      // markup declaration content
  // This is set for every byte that is not an ASCII NameChar, all non-ASCII bytes included, so
  // ReadName's fast loop stops at either and then checks which one it found.
  kNameEnd = 1 << 11,   // not an ASCII NameChar: ends a name or needs decoding
};

// Each byte may carry several classes. For example, '\r' gets kSpace, kText, kValue and kCdata,
// because text and CDATA turn it into LF and attribute values turn it into a space.
constexpr std::array<uint16_t, 256> MakeClasses() {
  std::array<uint16_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    uint16_t k = 0;
    if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r')) k |= kOther;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') k |= kSpace;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || c == ':' || c == '_') k |= kNameStart | kNameChar;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') k |= kNameChar;
    if (!(k & kNameChar)) k |= kNameEnd;
    // ']' stops text so that "]]>" can be refused. '<' and '&' start markup and references.
    if (c == '<' || c == '&' || c == ']' || c == '\r') k |= kText;
    // Tab, LF and CR stop a value so they can be replaced by a space. Both quote kinds stop it so
    // the scanner can compare against the opening quote.
    if (c == '<' || c == '&' || c == '\'' || c == '"' || c == '\t' || c == '\n' || c == '\r') k |= kValue;
    if (c == '-') k |= kDash;
    if (c == '?') k |= kQuestion;
    if (c == ']' || c == '\r') k |= kCdata;
    // The quotes are also in kDecl, so DeclarationRest can hand a literal to Literal and skip it
    // whole.
    if (c == '\'' || c == '"') k |= kQuote | kDecl;
    if (c == '<' || c == '>') k |= kDecl;
    t[static_cast<size_t>(c)] = k;
  }
  return t;
}

constexpr std::array<uint16_t, 256> kClasses = MakeClasses();

// The cast to unsigned char makes bytes above 0x7F index entries 128 to 255 rather than going
// negative.
inline uint16_t Class(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// The first byte from p on with a class in stop, or end; unrolled, as runs are short and
// the loop is most of the scan.
inline const char* Find(const char* p, const char* end, uint16_t stop) {
  // For example, with "ab<c" the first check block finds the stop at p + 2. The tail loop handles
  // the last zero to three bytes.
  while (end - p >= 4) {
    if (Class(p[0]) & stop) return p;
    if (Class(p[1]) & stop) return p + 1;
    if (Class(p[2]) & stop) return p + 2;
    if (Class(p[3]) & stop) return p + 3;
    p += 4;
  }
  while (p < end && !(Class(*p) & stop)) ++p;
  return p;
}

// Find(p, end, kText | kOther), sixteen bytes at a time where SSE2 is there: character data
// between tags is mostly runs of white space and digits.
inline const char* FindTextStop(const char* p, const char* end) {
#ifdef __SSE2__
  const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), bracket = _mm_set1_epi8(']');
  const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), space = _mm_set1_epi8(' ');
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Signed compare: bytes >= 0x80 count as below ' ' and stop as well, as do CR and the
    // controls XML forbids; tab and LF do not.
    const __m128i low = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, lf)),
                                         _mm_cmplt_epi8(bytes, space));
    const __m128i stop = _mm_or_si128(
        low, _mm_or_si128(_mm_cmpeq_epi8(bytes, lt), _mm_or_si128(_mm_cmpeq_epi8(bytes, amp), _mm_cmpeq_epi8(bytes, bracket))));
    // movemask sets bit i for byte i of the block, so for a mask of 0b100100 countr_zero gives 2
    // and the stop is at p + 2.
    const int mask = _mm_movemask_epi8(stop);
    if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  // This handles the remainder shorter than sixteen bytes, or the whole run where SSE2 is absent.
  return Find(p, end, kText | kOther);
}

// Whether the n bytes at a and at b are equal, b lying before a in the same text that ends
// at end. Compares eight bytes at a time, reading up to eight bytes past a + n where the text
// allows, since a library memcmp call costs more than the short names it compares.
inline bool SameBytes(const char* a, const char* b, size_t n, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes must remain from a. Since b lies before a in the same text, the eight-byte load
    // from b stays in range too.
    if (static_cast<size_t>(end - a) >= 8) {
      uint64_t x, y;
      if (n <= 8) {
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        // The mask keeps the low n bytes, which on little-endian are the first n in memory. For n
        // = 3 it is 0xFFFFFF. The case n = 8 is separate because shifting by 64 is undefined.
        const uint64_t mask = n == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
        return ((x ^ y) & mask) == 0;
      }
      size_t i = 0;
      // Whole words are compared while more than eight bytes remain. The last load, at n - 8, may
      // overlap the words already compared: for n = 13 it compares bytes 0–7 and then bytes 5–12.
      for (; i + 8 < n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
      }
      std::memcpy(&x, a + n - 8, 8);
      std::memcpy(&y, b + n - 8, 8);
      return x == y;
    }
  }
  // This path is used on big-endian targets, and wherever fewer than eight bytes remain from a.
  return std::memcmp(a, b, n) == 0;
}

// Decodes the character starting with a byte >= 0x80; returns its length, or 0 when the
// bytes are not UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
int DecodeUtf8(const char* at, const char* end, char32_t& cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(at);
  const ptrdiff_t left = end - at;
  const unsigned c = p[0];
  auto tail = [&](int i) { return (p[i] & 0xC0) == 0x80; };
  // This test refuses continuation bytes 0x80–0xBF as lead bytes, along with 0xC0 and 0xC1, which
  // could only start overlong two-byte forms.
  if (c < 0xC2) return 0;
  if (c < 0xE0) {
    if (left < 2 || !tail(1)) return 0;
    cp = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    return 2;
  }
  if (c < 0xF0) {
    if (left < 3) return 0;
    // After E0 the second byte must be at least A0, which rules out overlong forms. After ED it
    // must be at most 9F, which rules out surrogates: ED A0 80 would be U+D800 and is refused.
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    if (p[1] < lo || p[1] > hi || !tail(2)) return 0;
    cp = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return 3;
  }
  if (c < 0xF5) {
    if (left < 4) return 0;
    // After F0 the second byte must be at least 90, which rules out overlong forms. After F4 it
    // must be at most 8F, which caps the value at U+10FFFF. Lead bytes F5 and above fall through
    // to 0.
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (p[1] < lo || p[1] > hi || !tail(2) || !tail(3)) return 0;
    cp = ((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    return 4;
  }
  return 0;
}

// This is the XML Char set: tab, LF, CR and the ranges that exclude surrogates, U+FFFE and U+FFFF.
bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Only the non-ASCII ranges are listed, because ASCII name characters come from the class table
// and these are called only with decoded values of 0x80 or more.
bool IsNameStartChar(char32_t c) {
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool IsPubidChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char p : std::string_view(" \r\n-'()+,./:=?;!*#@$_%")) {
    if (c == p) return true;
  }
  return false;
}

// Callers pass only values that IsXmlChar accepted, so c never exceeds 0x10FFFF and four bytes are
// enough.
void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string CodePoint(uint32_t c) {
  char buffer[16];
  // The code point gets at least four hex digits, so 0x1 shows as U+0001.
  std::snprintf(buffer, sizeof buffer, "U+%04X", c);
  return buffer;
}

// A name or token as a message shows it: a hostile file's megabyte-long name is cut short.
std::string Shown(std::string_view s) {
  constexpr size_t kMax = 64;
  if (s.size() <= kMax) return std::string(s);
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return std::string(s.substr(0, cut)) + "…";
}

void Locate(std::string_view text, size_t from, XmlFault& fault) {
  int line = 1, column = 1;
  for (size_t i = from; i < fault.offset && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' || (c == '\n' && !(i > from && text[i - 1] == '\r'))) {
      ++line;
      column = 1;
    } else if (c != '\n' && (c & 0xC0) != 0x80) {
      ++column;
    }
  }
  fault.line = line;
  fault.column = column;
}

class Scanner {
 public:
  Scanner(std::string_view text, XmlHandler& handler, XmlFault& fault)
      : begin_(text.data()), end_(text.data() + text.size()), p_(begin_), handler_(handler), fault_(fault) {}
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  bool Run();
  const char* DocumentStart() const { return start_; }

 private:
  enum class NameResult { kOk, kFault, kMissing };

  // Kept out of the scanning loops; names are shown shortened.
  [[gnu::cold]] [[gnu::noinline]] bool Fail(const char* at, std::string_view text, std::string_view name = {},
                                            std::string_view more = {}, std::string_view name2 = {},
                                            std::string_view rest = {}) {
    // Only the offset is set here; ScanXml fills in the line and column afterwards. The false
    // result lets callers write return Fail(...).
    fault_.offset = static_cast<size_t>(at - begin_);
    fault_.reason = std::string(text) + Shown(name) + std::string(more) + Shown(name2) + std::string(rest);
    return false;
  }
  size_t Offset(const char* at) const { return static_cast<size_t>(at - begin_); }
  bool At(std::string_view s) const {
    // The length is checked first, so the comparison never reads past end_.
    return static_cast<size_t>(end_ - p_) >= s.size() && std::string_view(p_, s.size()) == s;
  }
  bool SkipSpace() {
    const char* from = p_;
    while (p_ < end_ && (Class(*p_) & kSpace)) ++p_;
    return p_ != from;
  }

  bool Advance(uint16_t stop);
  bool SkipOther();
  NameResult ReadName(std::string_view& name);
  NameResult ReadNameSlow(std::string_view& name);
  // A name that must come here; a missing one fails with the message, where reading stopped.
  bool RequireName(std::string_view& name, std::string_view text, std::string_view element = {},
                   std::string_view rest = {}) {
    switch (ReadName(name)) {
      case NameResult::kOk:
        return true;
      // No name starts here. Nothing has been consumed, so the message points at the byte that is
      // not a name.
      case NameResult::kMissing:
        return Fail(p_, text, element, rest);
      // A fault has already been recorded by SkipOther, so there is nothing to add.
      case NameResult::kFault:
        break;
    }
    return false;
  }
  bool Reference(std::string& out);
  bool CharReference(const char* amp, std::string& out);

  bool Outside();
  bool Content();
  bool StartTag();
  [[gnu::noinline]] bool Attributes(const char* tagBegin, std::string_view name, bool& selfClosing);
  bool AttributeValue(std::string_view element, std::string_view name);
  bool IsDuplicate(std::string_view name);
  bool EndTag();
  [[gnu::noinline]] bool EndTagSlow();
  bool Comment();
  bool ProcessingInstruction();
  bool XmlDeclaration();
  bool DeclarationValue(std::string_view what, std::string_view& value);
  bool CData();
  bool Doctype();
  bool InternalSubset(const char* doctype);
  bool EntityDeclaration();
  bool DeclarationRest(const char* declaration);
  bool ExternalId();
  bool Literal(std::string_view& content);

  const char* const begin_;
  const char* const end_;
  const char* p_;
  // This position is compared in ProcessingInstruction so that the XML declaration is allowed only
  // here. It is also where line counting starts.
  const char* start_ = nullptr;  // past the byte order mark
  XmlHandler& handler_;
  XmlFault& fault_;
  bool rootSeen_ = false;
  bool rootDone_ = false;
  bool doctypeSeen_ = false;

  struct Open {
    size_t offset, length;
  };
  struct Decoded {
    // The index into attributes_ and the range in values_ are recorded instead of views, because
    // values_ may reallocate while later values are appended.
    size_t attribute, offset, length;
  };
  std::vector<Open> open_;  // the open elements' names, innermost last
  std::vector<XmlAttribute> attributes_;
  std::vector<Decoded> decoded_;  // attribute values that live in values_
  std::string values_;
  std::string text_;
  std::string scratch_;
  // This set is used only once a tag has more than sixteen attributes.
  std::unordered_set<std::string_view> attributeNames_;
  // The entity names stored here are views into the input.
  std::unordered_set<std::string_view> entities_;  // declared general entities, for the message only
};

// Moves over characters until a byte of the classes stop, checking every non-ASCII character
// and refusing the controls XML forbids.
inline bool Scanner::Advance(uint16_t stop) {
  // kOther is always added, so every non-ASCII byte and forbidden control is checked whatever the
  // caller stops on.
  stop |= kOther;
  for (;;) {
    const char* const p = Find(p_, end_, stop);
    p_ = p;
    // The loop returns at the end of the input or at an ASCII stop byte, and the caller tells them
    // apart. A valid non-ASCII character is stepped over and the search goes on.
    if (p == end_ || !(Class(*p) & kOther)) return true;
    if (!SkipOther()) return false;
  }
}

bool Scanner::SkipOther() {
  const auto c = static_cast<unsigned char>(*p_);
  // An ASCII byte reaches here only when its class is kOther, that is, a control below 0x20 other
  // than tab, LF and CR.
  if (c < 0x80) return Fail(p_, "XML で使えない文字 ", CodePoint(c), " があります");
  char32_t cp = 0;
  const int length = DecodeUtf8(p_, end_, cp);
  if (length == 0) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "UTF-8 として正しくないバイト 0x%02X があります", c);
    return Fail(p_, buffer);
  }
  // U+FFFE and U+FFFF are valid UTF-8 but not XML characters. Surrogates and values above U+10FFFF
  // were already refused by DecodeUtf8.
  if (cp == 0xFFFE || cp == 0xFFFF) return Fail(p_, "XML で使えない文字 ", CodePoint(cp), " があります");
  p_ += length;
  return true;
}

// The usual all-ASCII name without leaving the caller; the rest in ReadNameSlow.
inline Scanner::NameResult Scanner::ReadName(std::string_view& name) {
  const char* p = p_;
  const char* const end = end_;
  if (p < end && (Class(*p) & kNameStart)) {
    p = Find(p + 1, end, kNameEnd);
    // A non-ASCII stop byte might continue the name, so that case goes to ReadNameSlow, which
    // starts again from the unchanged p_.
    if (p == end || static_cast<unsigned char>(*p) < 0x80) {
      name = std::string_view(p_, static_cast<size_t>(p - p_));
      p_ = p;
      return NameResult::kOk;
    }
  }
  return ReadNameSlow(name);
}

Scanner::NameResult Scanner::ReadNameSlow(std::string_view& name) {
  const char* from = p_;
  char32_t cp = 0;
  if (p_ == end_) return NameResult::kMissing;
  if (Class(*p_) & kNameStart) {
    ++p_;
  } else if (static_cast<unsigned char>(*p_) >= 0x80) {
    const int length = DecodeUtf8(p_, end_, cp);
    // Bytes that are not UTF-8 are reported through SkipOther, which records the encoding fault.
    if (length == 0) return SkipOther() ? NameResult::kMissing : NameResult::kFault;
    // A valid character that cannot start a name counts as no name, and the caller words the
    // message.
    if (!IsNameStartChar(cp)) return NameResult::kMissing;
    p_ += length;
  } else {
    return NameResult::kMissing;
  }
  for (;;) {
    while (p_ < end_ && (Class(*p_) & kNameChar)) ++p_;
    if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x80) break;
    const int length = DecodeUtf8(p_, end_, cp);
    if (length == 0) return SkipOther() ? NameResult::kMissing : NameResult::kFault;
    // A valid non-name character ends the name without being consumed, so the caller sees it next.
    if (!IsNameChar(cp)) break;
    p_ += length;
  }
  name = std::string_view(from, static_cast<size_t>(p_ - from));
  return NameResult::kOk;
}

// At '&': appends what the reference stands for.
bool Scanner::Reference(std::string& out) {
  const char* amp = p_++;
  if (p_ < end_ && *p_ == '#') return CharReference(amp, out);
  std::string_view name;
  switch (ReadName(name)) {
    case NameResult::kFault:
      return false;
    case NameResult::kMissing:
      return Fail(amp, "& の後に参照の名前がありません (文字の & は &amp; と書きます)");
    case NameResult::kOk:
      break;
  }
  if (p_ == end_ || *p_ != ';') return Fail(amp, "参照 &", name, " が ; で終わっていません");
  ++p_;
  if (name == "lt") {
    out += '<';
  } else if (name == "gt") {
    out += '>';
  } else if (name == "amp") {
    out += '&';
  } else if (name == "apos") {
    out += '\'';
  } else if (name == "quot") {
    out += '"';
  } else if (entities_.count(name)) {
    return Fail(amp, "実体参照 &", name, "; には対応していません");
  } else {
    return Fail(amp, "実体 ", name, " が定義されていません");
  }
  return true;
}

// At '#' after '&'.
bool Scanner::CharReference(const char* amp, std::string& out) {
  ++p_;
  const bool hex = p_ < end_ && *p_ == 'x';
  if (hex) ++p_;
  uint32_t value = 0;
  const char* digits = p_;
  for (; p_ < end_; ++p_) {
    const char c = *p_;
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    // Saturate: any number this large is out of range anyway.
    value = std::min<uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
  }
  // At least one digit and a closing ';' are needed, so "&#;", "&#x;" and an unterminated "&#65"
  // all fail here.
  if (p_ == digits || p_ == end_ || *p_ != ';') return Fail(amp, "文字参照が正しくありません");
  ++p_;
  // For example, &#0; and &#xD800; pass the syntax check but are refused here.
  if (!IsXmlChar(value)) {
    return Fail(amp, "文字参照 ", std::string_view(amp, static_cast<size_t>(p_ - amp)), " は XML で使えない文字を指しています");
  }
  AppendUtf8(out, value);
  return true;
}

bool Scanner::Run() {
  // A leading UTF-8 byte order mark is skipped and is not counted in lines or columns.
  if (At("\xEF\xBB\xBF")) p_ += 3;
  start_ = p_;
  for (;;) {
    // Outside runs while no element is open, both before and after the root. Content runs inside
    // the root. Either one returns with p_ at a '<' or at the end.
    if (!(open_.empty() ? Outside() : Content())) return false;
    if (p_ == end_) break;
    // A '<' as the last byte leaves nothing to dispatch on.
    if (end_ - p_ < 2) return Fail(p_, "< の後に何もありません");
    bool ok;
    switch (p_[1]) {
      case '/':
        ok = EndTag();
        break;
      case '?':
        ok = ProcessingInstruction();
        break;
      case '!':
        if (At("<!--")) {
          ok = Comment();
        } else if (At("<![CDATA[")) {
          ok = CData();
        } else if (At("<!DOCTYPE")) {
          ok = Doctype();
        } else {
          ok = Fail(p_, "<! の後が正しくありません");
        }
        break;
      default:
        ok = StartTag();
    }
    if (!ok) return false;
  }
  // For an unclosed element the fault points at the end of the input. The line of its start tag is
  // worked out through a separate XmlFault and put in the message.
  if (!open_.empty()) {
    const Open& open = open_.back();
    XmlFault where;
    where.offset = open.offset;
    Locate(std::string_view(begin_, static_cast<size_t>(end_ - begin_)), Offset(start_), where);
    return Fail(end_, "要素 <", std::string_view(begin_ + open.offset, open.length), "> (",
                std::to_string(where.line), " 行目) が閉じられていません");
  }
  // An input that is empty, or holds only white space, comments or processing instructions, has no
  // root.
  if (!rootSeen_) return Fail(end_, "ルート要素がありません");
  return true;
}

// Between the prolog's or the epilog's markup: only white space.
bool Scanner::Outside() {
  SkipSpace();
  if (p_ == end_ || *p_ == '<') return true;
  // The message differs by side: rootDone_ tells text after the root from text before it.
  return Fail(p_, rootDone_ ? "ルート要素の後に文字があります" : "ルート要素の前に文字があります");
}

// Character data up to the next markup, reported as a view into the text unless a
// reference or a CR had to be replaced.
bool Scanner::Content() {
  const char* run = p_;
  bool copied = false;
  for (;;) {
    p_ = FindTextStop(p_, end_);
    // FindTextStop also stops at non-ASCII bytes and forbidden controls, and SkipOther checks each
    // one.
    if (p_ < end_ && (Class(*p_) & kOther)) {
      if (!SkipOther()) return false;
      continue;
    }
    if (p_ == end_ || *p_ == '<') break;
    const char c = *p_;
    if (c == ']') {
      // "]]>" is refused in content. A ']' on its own is plain text.
      if (end_ - p_ >= 3 && p_[1] == ']' && p_[2] == '>') return Fail(p_, "文字データの中に ]]> は使えません");
      ++p_;
      continue;
    }
    // text_ is used only once something must be replaced; otherwise the handler gets a view into
    // the input. For example, "a&amp;b" yields text_ "a&b".
    if (!copied) {
      text_.clear();
      copied = true;
    }
    text_.append(run, p_);
    if (c == '\r') {
      text_ += '\n';
      // CR and CRLF both become a single LF.
      if (++p_ < end_ && *p_ == '\n') ++p_;
    } else if (!Reference(text_)) {
      return false;
    }
    run = p_;
  }
  if (copied) {
    text_.append(run, p_);
    // The handler gets nothing for an empty run.
    if (!text_.empty()) handler_.Text(text_);
  } else if (p_ != run) {
    handler_.Text(std::string_view(run, static_cast<size_t>(p_ - run)));
  }
  return true;
}

bool Scanner::StartTag() {
  const char* tagBegin = p_;
  // Any element after the root is closed is a second root.
  if (rootDone_) return Fail(p_, "ルート要素の後に別の要素があります (ルート要素は1つだけです)");
  ++p_;
  std::string_view name;
  if (!RequireName(name, "< の後の要素名が正しくありません")) return false;
  attributes_.clear();
  bool selfClosing = false;
  // A '>' straight after the name skips the attribute reader and leaves attributes_ empty.
  if (p_ < end_ && *p_ == '>') {
    ++p_;  // most tags have no attributes
  } else if (!Attributes(tagBegin, name, selfClosing)) {
    return false;
  }
  // This is set only after the whole start tag has been read.
  rootSeen_ = true;
  const size_t begin = Offset(tagBegin), end = Offset(p_);
  handler_.StartElement(name, attributes_, begin, end, selfClosing);
  if (selfClosing) {
    handler_.EndElement(name, begin, end);
    // A self-closing root completes the document's only element.
    if (open_.empty()) rootDone_ = true;
  } else {
    // The name's position in the input is kept so EndTag can compare bytes and Run can name an
    // unclosed element.
    open_.push_back({Offset(name.data()), name.size()});
  }
  return true;
}

// The rest of a start tag after its name, through its '>'.
bool Scanner::Attributes(const char* tagBegin, std::string_view name, bool& selfClosing) {
  decoded_.clear();
  values_.clear();
  for (;;) {
    const bool spaced = SkipSpace();
    if (p_ == end_) return Fail(tagBegin, "タグ <", name, " が閉じられていません");
    if (*p_ == '>') {
      ++p_;
      break;
    }
    if (*p_ == '/') {
      if (end_ - p_ >= 2 && p_[1] == '>') {
        p_ += 2;
        selfClosing = true;
        break;
      }
      return Fail(p_, "タグ <", name, " の / の後に > がありません");
    }
    std::string_view attribute;
    if (!RequireName(attribute, "タグ <", name, " の中に属性名として正しくない文字があります")) return false;
    // spaced was measured before the name, so <a b="1"c="2"> fails at c.
    if (!spaced) return Fail(attribute.data(), "タグ <", name, " の属性の前に空白が必要です");
    if (IsDuplicate(attribute)) return Fail(attribute.data(), "属性 ", attribute, " が重複しています");
    SkipSpace();
    if (p_ == end_ || *p_ != '=') return Fail(p_, "属性 ", attribute, " の後に = がありません");
    ++p_;
    SkipSpace();
    if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) {
      return Fail(p_, "属性 ", attribute, " の値が引用符で囲まれていません");
    }
    if (!AttributeValue(name, attribute)) return false;
  }
  // Views into values_ are taken only now, after the last append, since earlier appends may have
  // moved its buffer.
  for (const Decoded& d : decoded_) attributes_[d.attribute].value = std::string_view(values_).substr(d.offset, d.length);
  return true;
}

// At the opening quote; adds the attribute with its normalised value.
bool Scanner::AttributeValue(std::string_view element, std::string_view name) {
  const char* quote = p_++;
  const char* run = p_;
  const size_t offset = values_.size();
  bool copied = false;
  for (;;) {
    if (!Advance(kValue)) return false;
    if (p_ == end_) return Fail(quote, "タグ <", element, " の属性 ", name, " の値が閉じられていません");
    const char c = *p_;
    // Only the quote kind that opened the value ends it; the other kind is ordinary content.
    if (c == *quote) break;
    if (c == '"' || c == '\'') {
      ++p_;
      continue;
    }
    if (c == '<') return Fail(p_, "属性 ", name, " の値に < は使えません (&lt; と書きます)");
    copied = true;
    values_.append(run, p_);
    if (c == '&') {
      if (!Reference(values_)) return false;
    } else {
      // Tab, LF and CR each become one space, and CRLF is a single space, so "a\r\nb" becomes "a
      // b".
      values_ += ' ';
      if (*p_++ == '\r' && p_ < end_ && *p_ == '\n') ++p_;
    }
    run = p_;
  }
  if (copied) {
    values_.append(run, p_);
    decoded_.push_back({attributes_.size(), offset, values_.size() - offset});
    attributes_.push_back({name, {}});
  } else {
    // An unchanged value is a view into the input, and values_ is left untouched.
    attributes_.push_back({name, std::string_view(run, static_cast<size_t>(p_ - run))});
  }
  // This steps past the closing quote.
  ++p_;
  return true;
}

// Whether a start tag already has the attribute; a hash set keeps a tag with very many
// attributes linear.
bool Scanner::IsDuplicate(std::string_view name) {
  constexpr size_t kFew = 16;
  const size_t count = attributes_.size();
  if (count < kFew) {
    for (const XmlAttribute& a : attributes_) {
      if (a.name == name) return true;
    }
    return false;
  }
  // At exactly sixteen, the set is rebuilt from the current tag's names, since attributes_ is
  // cleared for each tag. After that, each new name is checked and added in one insert.
  if (count == kFew) {
    attributeNames_.clear();
    for (const XmlAttribute& a : attributes_) attributeNames_.insert(a.name);
  }
  return !attributeNames_.insert(name).second;
}

inline bool Scanner::EndTag() {
  const char* tagBegin = p_;
  if (!open_.empty()) {
    // The open element's name was checked when it started: matching its bytes and then a
    // byte that cannot go on a name is enough.
    const Open open = open_.back();
    const char* name = p_ + 2;
    // The check that more than the name's length remains guarantees that name[open.length] exists.
    // SameBytes applies its own bound to its wider reads.
    if (static_cast<size_t>(end_ - name) > open.length &&
        SameBytes(name, begin_ + open.offset, open.length, end_) && name[open.length] == '>') {
      p_ = name + open.length + 1;
      open_.pop_back();
      handler_.EndElement(std::string_view(name, open.length), Offset(tagBegin), Offset(p_));
      if (open_.empty()) rootDone_ = true;
      return true;
    }
  }
  // Any space before '>', a mismatch, or an end tag with nothing open goes to the slow path, which
  // names the fault.
  return EndTagSlow();
}

// An end tag with white space before its '>', or a faulty one.
bool Scanner::EndTagSlow() {
  const char* tagBegin = p_;
  p_ += 2;
  std::string_view name;
  if (!RequireName(name, "</ の後の要素名が正しくありません")) return false;
  SkipSpace();
  if (p_ == end_ || *p_ != '>') return Fail(p_, "終了タグ </", name, " が > で閉じられていません");
  ++p_;
  // This is reached for an end tag outside the root, because Run dispatches here even when open_
  // is empty.
  if (open_.empty()) return Fail(tagBegin, "終了タグ </", name, "> に対応する開始タグがありません");
  const Open open = open_.back();
  const std::string_view expected(begin_ + open.offset, open.length);
  if (name != expected) {
    return Fail(tagBegin, "終了タグ </", name, "> が開始タグ <", expected, "> と対応していません");
  }
  open_.pop_back();
  handler_.EndElement(name, Offset(tagBegin), Offset(p_));
  if (open_.empty()) rootDone_ = true;
  return true;
}

bool Scanner::Comment() {
  const char* begin = p_;
  p_ += 4;
  for (;;) {
    if (!Advance(kDash)) return false;
    if (p_ == end_) return Fail(begin, "コメントが閉じられていません");
    // A '-' followed by another '-' must begin "-->", so "<!-- a--b -->" is refused.
    if (end_ - p_ >= 2 && p_[1] == '-') {
      if (end_ - p_ >= 3 && p_[2] == '>') {
        p_ += 3;
        return true;
      }
      return Fail(p_, "コメントの中に -- は使えません");
    }
    ++p_;
  }
}

bool Scanner::ProcessingInstruction() {
  const char* begin = p_;
  p_ += 2;
  std::string_view target;
  if (!RequireName(target, "<? の後の処理命令名が正しくありません")) return false;
  // The target "xml" is reserved in any letter case. Only lowercase "xml" at the document start is
  // the declaration.
  if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l') {
    if (target == "xml") {
      // begin equals start_ only when the declaration is the very first thing after any byte order
      // mark.
      if (begin == start_) return XmlDeclaration();
      return Fail(begin, "XML 宣言は文書の先頭にしか置けません");
    }
    return Fail(target.data(), "処理命令名 ", target, " は使えません");
  }
  if (At("?>")) {
    p_ += 2;
    return true;
  }
  // A target followed by content needs white space in between, so "<?pi?>" is fine but "<?pi-x"
  // ends the name and then lacks the space.
  if (!SkipSpace()) return Fail(p_, "処理命令名 ", target, " の後に空白が必要です");
  for (;;) {
    if (!Advance(kQuestion)) return false;
    if (p_ == end_) return Fail(begin, "処理命令が閉じられていません");
    // Each '?' is consumed, and the instruction ends only when the next byte is '>'.
    if (++p_ < end_ && *p_ == '>') {
      ++p_;
      return true;
    }
  }
}

// After "<?xml": version, then encoding and standalone if present, in that order.
bool Scanner::XmlDeclaration() {
  auto keyword = [this](std::string_view word) {
    if (!At(word)) return false;
    p_ += word.size();
    return true;
  };
  const bool spaced = SkipSpace();
  if (!spaced || !keyword("version")) return Fail(p_, "XML 宣言に version がありません");
  std::string_view value;
  if (!DeclarationValue("version", value)) return false;
  // The version must be "1." followed by at least one digit, so "1.0" and "1.10" pass while "1."
  // and "2.0" fail.
  bool number = value.size() > 2 && value.substr(0, 2) == "1.";
  for (size_t i = 2; number && i < value.size(); ++i) number = value[i] >= '0' && value[i] <= '9';
  if (!number) return Fail(value.data(), "XML 宣言の version が正しくありません");

  if (SkipSpace() && keyword("encoding")) {
    if (!DeclarationValue("encoding", value)) return false;
    // The encoding name must start with a letter, because ':' and '_' are excluded as first bytes.
    // After that, letters, digits, '.', '-' and '_' may follow.
    bool name = !value.empty() && (Class(value[0]) & kNameStart) && value[0] != ':' && value[0] != '_';
    for (size_t i = 1; name && i < value.size(); ++i) name = (Class(value[i]) & kNameChar) || value[i] == '_';
    if (!name) return Fail(value.data(), "XML 宣言の encoding が正しくありません");
    SkipSpace();
  }
  // The white space before standalone may already have been skipped after the version or the
  // encoding, so the byte before p_ is tested instead.
  if (p_ > begin_ && (Class(p_[-1]) & kSpace) && keyword("standalone")) {
    if (!DeclarationValue("standalone", value)) return false;
    if (value != "yes" && value != "no") return Fail(value.data(), "XML 宣言の standalone は yes か no です");
    SkipSpace();
  }
  if (!At("?>")) return Fail(p_, "XML 宣言が正しくありません (version, encoding, standalone の順に書き ?> で閉じます)");
  p_ += 2;
  return true;
}

// = and a quoted value made of the characters the declaration's values may hold.
bool Scanner::DeclarationValue(std::string_view what, std::string_view& value) {
  SkipSpace();
  if (p_ == end_ || *p_ != '=') return Fail(p_, "XML 宣言の ", what, " の後に = がありません");
  ++p_;
  SkipSpace();
  if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) {
    return Fail(p_, "XML 宣言の ", what, " の値が引用符で囲まれていません");
  }
  const char quote = *p_++;
  const char* from = p_;
  while (p_ < end_ && ((Class(*p_) & kNameChar) || *p_ == '_') && *p_ != ':') ++p_;
  if (p_ == end_ || *p_ != quote) return Fail(p_, "XML 宣言の ", what, " の値が正しくありません");
  value = std::string_view(from, static_cast<size_t>(p_ - from));
  ++p_;
  return true;
}

bool Scanner::CData() {
  const char* begin = p_;
  // CDATA is allowed only inside the root element.
  if (open_.empty()) return Fail(p_, "CDATA セクションはルート要素の中にしか置けません");
  p_ += 9;
  const char* run = p_;
  bool copied = false;
  for (;;) {
    if (!Advance(kCdata)) return false;
    if (p_ == end_) return Fail(begin, "CDATA セクションが閉じられていません");
    if (*p_ == ']') {
      // Only "]]>" ends the section; a single ']' is content.
      if (end_ - p_ >= 3 && p_[1] == ']' && p_[2] == '>') break;
      ++p_;
      continue;
    }
    if (!copied) {
      text_.clear();
      copied = true;
    }
    text_.append(run, p_);
    // CR and CRLF become LF inside CDATA as well.
    text_ += '\n';
    if (++p_ < end_ && *p_ == '\n') ++p_;
    run = p_;
  }
  if (copied) {
    text_.append(run, p_);
    handler_.Text(text_);
  } else if (p_ != run) {
    handler_.Text(std::string_view(run, static_cast<size_t>(p_ - run)));
  }
  // This steps past "]]>".
  p_ += 3;
  return true;
}

// Checked for its form and skipped; only the general entities' names are kept.
bool Scanner::Doctype() {
  const char* begin = p_;
  if (rootSeen_) return Fail(begin, "DOCTYPE はルート要素の前にしか置けません");
  if (doctypeSeen_) return Fail(begin, "DOCTYPE が2つあります");
  doctypeSeen_ = true;
  p_ += 9;
  if (!SkipSpace()) return Fail(p_, "DOCTYPE の後に空白が必要です");
  std::string_view name;
  if (!RequireName(name, "DOCTYPE の文書型名が正しくありません")) return false;
  // An external identifier is read only when white space comes before it.
  if (SkipSpace() && (At("SYSTEM") || At("PUBLIC"))) {
    if (!ExternalId()) return false;
    SkipSpace();
  }
  if (p_ < end_ && *p_ == '[') {
    ++p_;
    if (!InternalSubset(begin)) return false;
    SkipSpace();
  }
  if (p_ == end_) return Fail(begin, "DOCTYPE が閉じられていません");
  if (*p_ != '>') return Fail(p_, "DOCTYPE が正しくありません");
  ++p_;
  return true;
}

bool Scanner::InternalSubset(const char* doctype) {
  for (;;) {
    SkipSpace();
    if (p_ == end_) return Fail(doctype, "DOCTYPE が閉じられていません");
    bool ok;
    if (*p_ == ']') {
      ++p_;
      return true;
    } else if (*p_ == '%') {
      const char* percent = p_++;
      std::string_view name;
      const NameResult result = ReadName(name);
      if (result == NameResult::kFault) return false;
      ok = result == NameResult::kOk && p_ < end_ && *p_ == ';';
      if (!ok) return Fail(percent, "パラメータ実体参照が正しくありません");
      ++p_;
    } else if (At("<!--")) {
      ok = Comment();
    } else if (At("<?")) {
      ok = ProcessingInstruction();
    } else if (At("<!ENTITY")) {
      ok = EntityDeclaration();
    } else if (At("<!ELEMENT") || At("<!ATTLIST") || At("<!NOTATION")) {
      // The keyword's letters after "<!" are skipped. The rest is checked only for white space
      // after the keyword, for its literals, and for stray '<'.
      const char* declaration = p_;
      p_ += 2;
      while (p_ < end_ && (Class(*p_) & kNameStart)) ++p_;
      if (!SkipSpace()) return Fail(p_, "宣言の名前の後に空白が必要です");
      ok = DeclarationRest(declaration);
    } else {
      return Fail(p_, "DOCTYPE の内部サブセットに正しくない記述があります");
    }
    if (!ok) return false;
  }
}

bool Scanner::EntityDeclaration() {
  const char* declaration = p_;
  p_ += 8;
  if (!SkipSpace()) return Fail(p_, "<!ENTITY の後に空白が必要です");
  bool parameter = false;
  if (p_ < end_ && *p_ == '%') {
    ++p_;
    if (!SkipSpace()) return Fail(p_, "<!ENTITY % の後に空白が必要です");
    parameter = true;
  }
  std::string_view name;
  if (!RequireName(name, "実体名が正しくありません")) return false;
  if (!SkipSpace()) return Fail(p_, "実体名 ", name, " の後に空白が必要です");
  // Only general entities are recorded, since only they can be referenced in content, and only for
  // the message in Reference.
  if (!parameter) entities_.insert(name);
  // For an external entity only its identifier is checked; no replacement text is read.
  if (At("SYSTEM") || At("PUBLIC")) return ExternalId() && DeclarationRest(declaration);

  std::string_view content;
  if (!Literal(content)) return false;
  // The value is never expanded, but what it says must still be well-formed.
  const char* after = p_;
  // p_ is moved into the literal so CharReference and ReadName can check it. Because they still
  // bound their reads by end_, valueEnd is tested separately. p_ is restored to after the literal
  // once the check is done.
  p_ = content.data();
  const char* const valueEnd = p_ + content.size();
  while (p_ < valueEnd) {
    if (*p_ == '%') return Fail(p_, "内部サブセットの宣言の中ではパラメータ実体を参照できません");
    if (*p_ != '&') {
      ++p_;
      continue;
    }
    const char* amp = p_++;
    if (p_ < valueEnd && *p_ == '#') {
      scratch_.clear();
      // The decoded character goes to scratch_ and is discarded; only the reference's validity
      // matters.
      if (!CharReference(amp, scratch_)) return false;
      continue;
    }
    std::string_view referenced;
    const NameResult result = ReadName(referenced);
    if (result == NameResult::kFault) return false;
    if (result == NameResult::kMissing || p_ >= valueEnd || *p_ != ';') {
      return Fail(amp, "実体 ", name, " の値の中の & が参照になっていません");
    }
    ++p_;
  }
  p_ = after;
  return DeclarationRest(declaration);
}

// The rest of a markup declaration up to its '>': literals are skipped whole, so they may
// hold '>'.
bool Scanner::DeclarationRest(const char* declaration) {
  for (;;) {
    if (!Advance(kDecl)) return false;
    if (p_ == end_) return Fail(declaration, "宣言が閉じられていません");
    if (*p_ == '>') {
      ++p_;
      return true;
    }
    // A '<' outside a literal means the declaration was never closed.
    if (*p_ == '<') return Fail(p_, "宣言の中に < があります");
    std::string_view content;
    if (!Literal(content)) return false;
  }
}

// At SYSTEM or PUBLIC.
bool Scanner::ExternalId() {
  const bool isPublic = At("PUBLIC");
  p_ += 6;
  if (!SkipSpace()) return Fail(p_, "SYSTEM や PUBLIC の後に空白が必要です");
  std::string_view content;
  if (isPublic) {
    if (!Literal(content)) return false;
    // Each public identifier byte is checked in turn. Since content views the input, &c gives the
    // offending byte's position.
    for (const char& c : content) {
      if (!IsPubidChar(c)) return Fail(&c, "公開識別子に使えない文字があります");
    }
    if (!SkipSpace()) return Fail(p_, "公開識別子の後に空白とシステム識別子が必要です");
  }
  return Literal(content);
}

// A quoted literal; content is what lies between the quotes.
bool Scanner::Literal(std::string_view& content) {
  if (p_ == end_ || (*p_ != '"' && *p_ != '\'')) return Fail(p_, "引用符で囲まれた値が必要です");
  const char* quote = p_++;
  for (;;) {
    if (!Advance(kQuote)) return false;
    if (p_ == end_) return Fail(quote, "引用符が閉じられていません");
    // Only the quote kind that opened the literal closes it; the other kind is content.
    if (*p_++ == *quote) break;
  }
  // The content excludes both quotes.
  content = std::string_view(quote + 1, static_cast<size_t>(p_ - 1 - (quote + 1)));
  return true;
}

}  // namespace

bool ScanXml(std::string_view text, XmlHandler& handler, XmlFault& fault) {
  Scanner scanner(text, handler, fault);
  if (scanner.Run()) return true;
  const char* start = scanner.DocumentStart();
  // Line and column are counted from the document start, past any byte order mark.
  Locate(text, start ? static_cast<size_t>(start - text.data()) : 0, fault);
  return false;
}
