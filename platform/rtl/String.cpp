/*
 * Converts text between UTF-16 and UTF-8. Encode and Decode walk the input once, and each public
 * function passes them a lambda that decides what a malformed unit becomes. ToUtf8 and FromUtf8
 * put U+FFFD there, while the native-path pair maps each bad byte to a lone surrogate and back, so
 * that a file name survives the round trip.
 */
#include "platform/rtl/String.h"

#include <cstdint>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Picks the length by range: below 0x80 one byte, below 0x800 two, below 0x10000 three, else four.
// For example, U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Above U+FFFF the value splits into a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
// 0xD83D (0xF600 >> 10 is 0x3D) and 0xDE00.
void AppendUtf16(String& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

}  // namespace

namespace {

// UTF-16 to UTF-8; an unpaired surrogate becomes lone(its value).
template <typename Lone>
std::string Encode(std::u16string_view text, Lone lone) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one is joined, and the low unit is skipped: 0xD83D
      // 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      lone(out, c);
      continue;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// UTF-8 to UTF-16; each byte of a sequence that does not decode is handed to broken,
// with the number of bytes to skip.
template <typename Broken>
String Decode(std::string_view text, Broken broken) {
  String out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    uint32_t cp = 0;
    size_t len = 0;
    uint32_t min = 0;
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, len = 2, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, len = 3, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07, len = 4, min = 0x10000;
    } else {
      // A continuation byte or a byte from 0xF8 up cannot start a sequence.
      i += broken(out, p + i, size_t{1});
      continue;
    }
    size_t k = 1;
    // k counts the lead and the continuation bytes read, stopping early at the end or at a byte
    // that is not 10xxxxxx. broken is told k so that those bytes are not read again.
    for (; k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
    // Rejects overlong forms (C0 80 gives cp 0, below min 0x80), values past U+10FFFF (leads
    // F5-F7) and encoded surrogates.
    if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      i += broken(out, p + i, k);
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
  return out;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  return Encode(text, [](std::string& out, uint32_t) { AppendUtf8(out, kReplacement); });
}

String FromUtf8(std::string_view text) {
  // One replacement for the broken sequence; reading resynchronises on the next lead byte.
  return Decode(text, [](String& out, const unsigned char*, size_t length) {
    out.push_back(kReplacement);
    return length;
  });
}

String FromNativePath(std::string_view bytes) {
  // One byte at a time, so that each comes back as it was.
  return Decode(bytes, [](String& out, const unsigned char* at, size_t) {
    // Only bytes of 0x80 and above reach broken, so this gives U+DC80-U+DCFF, the range that
    // ToNativePath turns back into bytes.
    out.push_back(static_cast<char16_t>(0xDC00 + *at));
    return size_t{1};
  });
}

std::string ToNativePath(std::u16string_view path) {
  return Encode(path, [](std::string& out, uint32_t c) {
    if (c >= 0xDC80 && c <= 0xDCFF) {
      out.push_back(static_cast<char>(c - 0xDC00));
    } else {
      AppendUtf8(out, kReplacement);
    }
  });
}

String Trim(const String& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && text[first] <= u' ') ++first;
  while (last > first && text[last - 1] <= u' ') --last;
  return text.substr(first, last - first);
}
