#pragma once

// What the XML scanner knows of bytes and characters: a class per byte for its loops,
// the searches they run, UTF-8 decoding and encoding, and XML 1.0's character and name
// ranges. Only the scanner's files include this.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "host/projectfile/Room.h"

namespace xmlscan {

// What a byte means to the loops below; each loop stops at the classes it must look at.
enum : uint16_t {
  kSpace = 1 << 0,      // S
  kNameStart = 1 << 1,  // ASCII NameStartChar
  kNameChar = 1 << 2,   // ASCII NameChar
  kOther = 1 << 3,      // non-ASCII (to be decoded) or a control XML forbids: every loop stops here
  kText = 1 << 4,       // ends plain character data
  kValue = 1 << 5,      // ends a plain attribute value
  kDash = 1 << 6,       // comment content
  kQuestion = 1 << 7,   // processing instruction content
  kCdata = 1 << 8,      // CDATA content
  kQuote = 1 << 9,      // literal content
  kNameEnd = 1 << 10,   // not an ASCII NameChar: ends a name or needs decoding
};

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
    if (c == '<' || c == '&' || c == ']' || c == '\r') k |= kText;
    if (c == '<' || c == '&' || c == '\'' || c == '"' || c == '\t' || c == '\n' || c == '\r') k |= kValue;
    if (c == '-') k |= kDash;
    if (c == '?') k |= kQuestion;
    if (c == ']' || c == '\r') k |= kCdata;
    if (c == '\'' || c == '"') k |= kQuote;
    t[static_cast<size_t>(c)] = k;
  }
  return t;
}

inline constexpr std::array<uint16_t, 256> kClasses = MakeClasses();

inline uint16_t Class(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// The first byte from p on with a class in stop, or end; unrolled, as runs are short and
// the loop is most of the scan.
inline const char* Find(const char* p, const char* end, uint16_t stop) {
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
    const int mask = _mm_movemask_epi8(stop);
    if (mask != 0) return p + std::countr_zero(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  return Find(p, end, kText | kOther);
}

// Whether the n bytes at a and at b are equal, b lying before a in the same text that ends
// at end. Compares eight bytes at a time, reading up to eight bytes past a + n where the text
// allows, since a library memcmp call costs more than the short names it compares.
inline bool SameBytes(const char* a, const char* b, size_t n, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    if (static_cast<size_t>(end - a) >= 8) {
      uint64_t x, y;
      if (n <= 8) {
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        const uint64_t mask = n == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
        return ((x ^ y) & mask) == 0;
      }
      size_t i = 0;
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
  return std::memcmp(a, b, n) == 0;
}

// Decodes the character starting with a byte >= 0x80; returns its length, or 0 when the
// bytes are not UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
inline int DecodeUtf8(const char* at, const char* end, char32_t& cp) {
  const auto* p = reinterpret_cast<const unsigned char*>(at);
  const ptrdiff_t left = end - at;
  const unsigned c = p[0];
  auto tail = [&](int i) { return (p[i] & 0xC0) == 0x80; };
  if (c < 0xC2) return 0;
  if (c < 0xE0) {
    if (left < 2 || !tail(1)) return 0;
    cp = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
    return 2;
  }
  if (c < 0xF0) {
    if (left < 3) return 0;
    const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    if (p[1] < lo || p[1] > hi || !tail(2)) return 0;
    cp = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
    return 3;
  }
  if (c < 0xF5) {
    if (left < 4) return 0;
    const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (p[1] < lo || p[1] > hi || !tail(2) || !tail(3)) return 0;
    cp = ((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
    return 4;
  }
  return 0;
}

inline bool IsXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

inline bool IsNameStartChar(char32_t c) {
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

inline bool IsNameChar(char32_t c) {
  return IsNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

inline bool IsPubidChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char p : std::string_view(" \r\n-'()+,./:=?;!*#@$_%")) {
    if (c == p) return true;
  }
  return false;
}

inline void AppendUtf8(std::string& out, uint32_t c) {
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

inline std::string CodePoint(uint32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", c);
  return buffer;
}

// A name or token as a message shows it: a hostile file's megabyte-long name is cut short.
inline std::string Shown(std::string_view s) {
  constexpr size_t kMax = 64;
  if (s.size() <= kMax) return std::string(s);
  size_t cut = kMax;
  while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
  return std::string(s.substr(0, cut)) + "…";
}

}  // namespace xmlscan
