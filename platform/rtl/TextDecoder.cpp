#include "platform/rtl/TextDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// The ANSI code page of files without a byte-order mark.
constexpr unsigned ansiCodePage = 932;

// Units handed to the sink at a time; small enough to stay in the cache.
constexpr size_t kPieceUnits = 1 << 15;

// Collects decoded units and passes them on in pieces.
class TPieceBuffer {
 public:
  explicit TPieceBuffer(const std::function<void(std::u16string_view)>& sink) : sink_(sink) {}
  // Room for at least n more units, flushing first when needed.
  char16_t* Reserve(size_t n) {
    if (used_ + n > units_.size()) Flush();
    return units_.data() + used_;
  }
  void Commit(size_t n) { used_ += n; }
  void Push(char16_t c) { *Reserve(1) = c, Commit(1); }
  void Flush() {
    if (used_ != 0) sink_(std::u16string_view(units_.data(), used_));
    used_ = 0;
  }
  static constexpr size_t Capacity() { return kPieceUnits; }

 private:
  const std::function<void(std::u16string_view)>& sink_;
  std::array<char16_t, kPieceUnits> units_;
  size_t used_ = 0;
};

bool AllAscii8(const unsigned char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ULL) == 0;
}

// Count of bytes below 0x80 at the start of p[0, limit).
size_t AsciiRun(const unsigned char* p, size_t limit) {
  size_t k = 0;
  while (k + 8 <= limit && AllAscii8(p + k)) k += 8;
  while (k < limit && p[k] < 0x80) ++k;
  return k;
}

// A plain loop the compiler turns into vector code.
void Widen(const unsigned char* from, size_t count, char16_t* to) {
  for (size_t k = 0; k < count; ++k) to[k] = from[k];
}

// Length of the well-formed sequence at p (2 to 4), 0 when there is none; p[0] >= 0x80.
size_t SequenceLength(const unsigned char* p, size_t left) {
  const unsigned b = p[0];
  const auto cont = [&](size_t k) { return k < left && (p[k] & 0xC0) == 0x80; };
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    if (!cont(1) || !cont(2)) return 0;
    if (b == 0xE0 && p[1] < 0xA0) return 0;   // overlong
    if (b == 0xED && p[1] >= 0xA0) return 0;  // surrogate
    return 3;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if (b == 0xF0 && p[1] < 0x90) return 0;   // overlong
    if (b == 0xF4 && p[1] >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

void DecodeUtf8(std::string_view bytes, TPieceBuffer& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    // Runs of ASCII are widened in place, a piece at a time.
    char16_t* dst = out.Reserve(TPieceBuffer::Capacity() / 2);
    const size_t room = TPieceBuffer::Capacity() / 2;
    size_t written = 0;
    while (written < room - 2 && i < n) {
      const size_t ascii = AsciiRun(p + i, std::min(n - i, room - 2 - written));
      if (ascii != 0) {
        Widen(p + i, ascii, dst + written);
        i += ascii, written += ascii;
        continue;
      }
      const unsigned char b = p[i];
      const size_t len = SequenceLength(p + i, n - i);
      if (len == 0) {
        // As FromUtf8: skip the lead and the continuation bytes that follow it within
        // its announced length, and mark the place once.
        size_t skip = 1;
        const size_t want = b >= 0xF0 && b <= 0xF7 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        while (skip < want && i + skip < n && (p[i + skip] & 0xC0) == 0x80) ++skip;
        dst[written++] = kReplacement;
        i += skip;
        continue;
      }
      uint32_t cp = len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3Fu);
      if (cp < 0x10000) {
        dst[written++] = static_cast<char16_t>(cp);
      } else {
        cp -= 0x10000;
        dst[written++] = static_cast<char16_t>(0xD800 + (cp >> 10));
        dst[written++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
      }
      i += len;
    }
    out.Commit(written);
  }
}

bool IsSurrogate(char16_t c) { return (c & 0xF800) == 0xD800; }

void DecodeUtf16(std::string_view bytes, bool bigEndian, TPieceBuffer& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t units = bytes.size() / 2;
  const auto unit = [&](size_t i) -> char16_t {
    return static_cast<char16_t>(bigEndian ? (p[2 * i] << 8) | p[2 * i + 1] : p[2 * i] | (p[2 * i + 1] << 8));
  };
  size_t i = 0;
  while (i < units) {
    char16_t* dst = out.Reserve(TPieceBuffer::Capacity() / 2);
    const size_t room = TPieceBuffer::Capacity() / 2;
    size_t written = 0;
    while (written < room - 1 && i < units) {
      // Units other than surrogates are taken as they are, eight at a time while they last.
      const size_t limit = std::min(units - i, room - 1 - written);
      size_t run = 0;
      for (; run + 8 <= limit; run += 8) {
        bool surrogate = false;
        for (size_t k = 0; k < 8; ++k) surrogate |= IsSurrogate(unit(i + run + k));
        if (surrogate) break;
      }
      while (run < limit && !IsSurrogate(unit(i + run))) ++run;
      if (run != 0) {
        if (bigEndian || std::endian::native != std::endian::little) {
          for (size_t k = 0; k < run; ++k) dst[written + k] = unit(i + k);
        } else {
          std::memcpy(dst + written, p + 2 * i, 2 * run);
        }
        i += run, written += run;
        continue;
      }
      const char16_t c = unit(i);
      if (c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
        dst[written++] = c;
        dst[written++] = unit(i + 1);
        i += 2;
      } else {
        dst[written++] = kReplacement;  // an unpaired surrogate
        ++i;
      }
    }
    out.Commit(written);
  }
  if (bytes.size() % 2 != 0) out.Push(kReplacement);  // a dangling half unit
}

// glibc's iconv converts straight into the piece buffer, as much as fits at a time.
// Answers false when the bytes end inside a sequence; then nothing after it is read.
bool ConvertAnsi(iconv_t cd, std::string_view bytes, TPieceBuffer& out) {
  static_assert(std::endian::native == std::endian::little, "UTF-16LE is written into char16_t as it is");
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (true) {
    const size_t room = TPieceBuffer::Capacity() / 2;
    char* outPtr = reinterpret_cast<char*>(out.Reserve(room));
    char* const start = outPtr;
    size_t outLeft = room * sizeof(char16_t);
    const size_t rc = iconv(cd, inLeft ? &in : nullptr, &inLeft, &outPtr, &outLeft);
    const int err = errno;
    out.Commit(static_cast<size_t>(outPtr - start) / sizeof(char16_t));
    if (rc != static_cast<size_t>(-1)) return true;
    if (err == E2BIG) continue;
    // EILSEQ: an undecodable byte; EINVAL: a sequence cut off by the end of the file.
    out.Push(kReplacement);
    if (err == EINVAL) return false;
    if (inLeft == 0) return true;
    ++in;
    --inLeft;
  }
}

// True when the code page reads every byte below 0x80 as that character.
bool KeepsAscii(iconv_t cd) {
  std::array<char, 128> ascii;
  std::array<char16_t, 128> decoded{};
  for (size_t b = 0; b < ascii.size(); ++b) ascii[b] = static_cast<char>(b);
  char* in = ascii.data();
  size_t inLeft = ascii.size();
  char* outPtr = reinterpret_cast<char*>(decoded.data());
  size_t outLeft = sizeof decoded;
  const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (rc == static_cast<size_t>(-1) || inLeft != 0 || outLeft != 0) return false;
  for (size_t b = 0; b < decoded.size(); ++b) {
    if (decoded[b] != b) return false;
  }
  return true;
}

void DecodeAnsi(std::string_view bytes, TPieceBuffer& out) {
  const std::string name = "CP" + std::to_string(ansiCodePage);
  iconv_t cd = iconv_open("UTF-16LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw EFOpenError(u"The code page " + FromUtf8(name) + u" is not available");
  }
  if (!KeepsAscii(cd)) {
    ConvertAnsi(cd, bytes, out);
    iconv_close(cd);
    return;
  }
  // Runs of ASCII are widened here and only the rest goes through iconv, which costs
  // some ten times as much a byte. In the ANSI code pages a byte below 0x80 never
  // starts a longer sequence, so a character starts right after every such byte: a
  // stretch that ends in one decodes by itself as it does within the whole text.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    for (size_t run = AsciiRun(p + i, n - i); run != 0;) {
      const size_t count = std::min(run, TPieceBuffer::Capacity() / 2);
      Widen(p + i, count, out.Reserve(count));
      out.Commit(count);
      i += count, run -= count;
    }
    if (i == n) break;
    // Up to the next two ASCII bytes in a row: the second starts a run of its own.
    size_t end = i + 1;
    while (end < n && (p[end] >= 0x80 || p[end - 1] >= 0x80)) ++end;
    if (!ConvertAnsi(cd, bytes.substr(i, end - i), out)) break;
    i = end;
  }
  iconv_close(cd);
}

}  // namespace

bool IsMultiByteUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  bool multiByte = false;
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n && AllAscii8(p + i)) {
      i += 8;
      continue;
    }
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const size_t len = SequenceLength(p + i, n - i);
    if (len == 0) return false;
    multiByte = true;
    i += len;
  }
  return multiByte;
}

TDetectedEncoding DetectTextEncoding(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {TTextEncoding::Utf8, 3};
  if (bytes.substr(0, 2) == "\xFF\xFE") return {TTextEncoding::Utf16Le, 2};
  if (bytes.substr(0, 2) == "\xFE\xFF") return {TTextEncoding::Utf16Be, 2};
  return {IsMultiByteUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Ansi, 0};
}

void DecodeText(std::string_view bytes, const std::function<void(std::u16string_view)>& sink) {
  const TDetectedEncoding detected = DetectTextEncoding(bytes);
  const std::string_view text = bytes.substr(detected.MarkLength);
  TPieceBuffer out(sink);
  switch (detected.Encoding) {
    case TTextEncoding::Utf8: DecodeUtf8(text, out); break;
    case TTextEncoding::Utf16Le: DecodeUtf16(text, false, out); break;
    case TTextEncoding::Utf16Be: DecodeUtf16(text, true, out); break;
    case TTextEncoding::Ansi: DecodeAnsi(text, out); break;
  }
  out.Flush();
}


