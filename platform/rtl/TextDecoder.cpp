#include "platform/rtl/TextDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/rtl/LegacyJapanese.h"
#include "platform/rtl/TextCodec.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;
// The ANSI code page of files without a byte-order mark. EUC-JP is read as EucJpMs,
// with the vendor characters of code page 932 (① in row 13), mapped as that code page
// maps them (～ U+FF5E, not 〜 U+301C).
constexpr TCharset kAnsiCodePage = TCharset::Cp932;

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

bool DecodeUtf8(std::string_view bytes, TUndecodable undecodable, TPieceBuffer& out) {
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
      const size_t len = Utf8SequenceLength(p + i, n - i);
      if (len == 0) {
        if (undecodable == TUndecodable::Stop) {
          out.Commit(written);
          return false;
        }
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
  return true;
}

bool IsSurrogate(char16_t c) { return (c & 0xF800) == 0xD800; }

bool DecodeUtf16(std::string_view bytes, bool bigEndian, TUndecodable undecodable, TPieceBuffer& out) {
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
      } else if (undecodable == TUndecodable::Stop) {
        out.Commit(written);
        return false;
      } else {
        dst[written++] = kReplacement;  // an unpaired surrogate
        ++i;
      }
    }
    out.Commit(written);
  }
  if (bytes.size() % 2 == 0) return true;
  if (undecodable == TUndecodable::Stop) return false;
  out.Push(kReplacement);  // a dangling half unit
  return true;
}

// How a stretch of bytes went through the converter.
enum class TConverted { Whole, CutOff, Stopped };

// The converter writes straight into the piece buffer, as much as fits at a time.
// CutOff: the bytes end inside a sequence, marked once; Stopped: at the first
// sequence that does not decode, with TUndecodable::Stop.
TConverted Convert(const TCharsetConverter& convert, std::string_view bytes, TUndecodable undecodable,
                   TPieceBuffer& out) {
  static_assert(std::endian::native == std::endian::little, "UTF-16LE is written into char16_t as it is");
  const char* in = bytes.data();
  size_t inLeft = bytes.size();
  while (true) {
    const size_t room = TPieceBuffer::Capacity() / 2;
    char* outPtr = reinterpret_cast<char*>(out.Reserve(room));
    char* const start = outPtr;
    size_t outLeft = room * sizeof(char16_t);
    const TConvertStep step = convert.Step(in, inLeft, outPtr, outLeft);
    out.Commit(static_cast<size_t>(outPtr - start) / sizeof(char16_t));
    if (step == TConvertStep::Done) return TConverted::Whole;
    if (step == TConvertStep::OutputFull) continue;
    // Invalid: an undecodable byte; Incomplete: a sequence cut off by the end of the file.
    if (undecodable == TUndecodable::Stop) return TConverted::Stopped;
    out.Push(kReplacement);
    if (step == TConvertStep::Incomplete) return TConverted::CutOff;
    if (inLeft == 0) return TConverted::Whole;
    ++in;
    --inLeft;
  }
}

// True when the code page reads every byte below 0x80 as that character.
bool KeepsAscii(const TCharsetConverter& convert) {
  std::array<char, 128> ascii;
  std::array<char16_t, 128> decoded{};
  for (size_t b = 0; b < ascii.size(); ++b) ascii[b] = static_cast<char>(b);
  const char* in = ascii.data();
  size_t inLeft = ascii.size();
  char* outPtr = reinterpret_cast<char*>(decoded.data());
  size_t outLeft = sizeof decoded;
  if (convert.Step(in, inLeft, outPtr, outLeft) != TConvertStep::Done || inLeft != 0 || outLeft != 0) return false;
  for (size_t b = 0; b < decoded.size(); ++b) {
    if (decoded[b] != b) return false;
  }
  return true;
}

// Decodes 8-bit text in a code page.
bool DecodeCodePage(TCharset charset, std::string_view bytes, TUndecodable undecodable, TPieceBuffer& out) {
  const TCharsetConverter cd(TCharset::Utf16Le, charset);
  if (!KeepsAscii(cd)) return Convert(cd, bytes, undecodable, out) != TConverted::Stopped;
  // Runs of ASCII are widened here and only the rest goes through the converter, which costs
  // some ten times as much a byte. In code page 932 and EUC-JP a byte below 0x80 never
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
    switch (Convert(cd, bytes.substr(i, end - i), undecodable, out)) {
      case TConverted::Whole: break;
      case TConverted::CutOff: return true;
      case TConverted::Stopped: return false;
    }
    i = end;
  }
  return true;
}

// Without a mark, a first line with zero bytes in it is UTF-16; the side the zeros
// are on more often tells the byte order.
std::optional<TTextEncoding> MarklessUtf16(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto lineEnd = [](unsigned b) { return b == '\n' || b == '\r'; };
  size_t zeroFirst = 0, zeroSecond = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned a = p[i], b = p[i + 1];
    zeroFirst += a == 0;
    zeroSecond += b == 0;
    if (zeroFirst + zeroSecond == 0) {
      if (lineEnd(a) || lineEnd(b)) break;  // 8-bit text: the first line ended without a zero byte
      continue;
    }
    const bool unitEnd = (lineEnd(a) && b == 0) || (a == 0 && lineEnd(b));
    if (!unitEnd) continue;
    // CR LF counts as one line end, so that both its zeros are counted.
    const bool crLf = i + 3 < bytes.size() && (a == '\r' ? p[i + 2] == '\n' && p[i + 3] == 0
                                                          : b == '\r' && p[i + 2] == 0 && p[i + 3] == '\n');
    if (crLf) (a == 0 ? zeroFirst : zeroSecond) += 1;
    break;
  }
  if (zeroSecond > zeroFirst) return TTextEncoding::Utf16Le;
  if (zeroFirst > zeroSecond) return TTextEncoding::Utf16Be;
  return std::nullopt;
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
    const size_t len = Utf8SequenceLength(p + i, n - i);
    if (len == 0) return false;
    multiByte = true;
    i += len;
  }
  return multiByte;
}

std::optional<TDetectedEncoding> DetectEncodingFromStart(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return TDetectedEncoding{TTextEncoding::Utf8, 3};
  if (bytes.starts_with("\xFF\xFE")) return TDetectedEncoding{TTextEncoding::Utf16Le, 2};
  if (bytes.starts_with("\xFE\xFF")) return TDetectedEncoding{TTextEncoding::Utf16Be, 2};
  if (const std::optional<TTextEncoding> utf16 = MarklessUtf16(bytes)) return TDetectedEncoding{*utf16, 0};
  return std::nullopt;
}

TDetectedEncoding DetectTextEncoding(std::string_view bytes) {
  if (const std::optional<TDetectedEncoding> fromStart = DetectEncodingFromStart(bytes)) return *fromStart;
  // ASCII reads the same in every encoding left; only what follows it can tell them apart.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::string_view rest = bytes.substr(AsciiRun(p, bytes.size()));
  if (rest.empty()) return {TTextEncoding::Ansi, 0};
  if (IsMultiByteUtf8(rest)) return {TTextEncoding::Utf8, 0};
  switch (GuessLegacyJapanese(rest)) {
    case TLegacyJapanese::EucJp: return {TTextEncoding::EucJp, 0};
    case TLegacyJapanese::Either: return {TTextEncoding::Ansi, 0, true};
    case TLegacyJapanese::ShiftJis: break;
  }
  return {TTextEncoding::Ansi, 0};
}

bool DecodeText(std::string_view bytes, const TDetectedEncoding& encoding, TUndecodable undecodable,
                const std::function<void(std::u16string_view)>& sink) {
  const std::string_view text = bytes.substr(std::min(encoding.MarkLength, bytes.size()));
  TPieceBuffer out(sink);
  bool whole = true;
  switch (encoding.Encoding) {
    case TTextEncoding::Utf8: whole = DecodeUtf8(text, undecodable, out); break;
    case TTextEncoding::Utf16Le: whole = DecodeUtf16(text, false, undecodable, out); break;
    case TTextEncoding::Utf16Be: whole = DecodeUtf16(text, true, undecodable, out); break;
    case TTextEncoding::Ansi: whole = DecodeCodePage(kAnsiCodePage, text, undecodable, out); break;
    case TTextEncoding::EucJp: whole = DecodeCodePage(TCharset::EucJpMs, text, undecodable, out); break;
  }
  out.Flush();
  return whole;
}

void DecodeText(std::string_view bytes, const std::function<void(std::u16string_view)>& sink) {
  DecodeText(bytes, DetectTextEncoding(bytes), TUndecodable::Replace, sink);
}
