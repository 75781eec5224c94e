#pragma once

// Which string each layer speaks, and where text changes hands:
// - platform/rtl/, lib/, hostapi/, logdata/, boundary/ and the add-ons (dataplugin/,
//   viewer/): String (UTF-16), the type of the host's API; platform/vcl/ turns it into
//   QString inside the widgets it wraps;
// - host/files/ and host/projectfile/: std::string, UTF-8 text and native paths; a
//   project file is decoded to UTF-8 once, when it is read (TextEncoding);
// - host/geology/: std::string in UTF-8 for what the boring exchange data say, QString
//   where it meets Qt (the pairing file, positions);
// - host/addons/ and host/logexport/: String towards the add-ons and in the curves,
//   std::string towards files and messages;
// - host/drawing/, host/commands/ and the window (host/gui/): QString, turned into String
//   (toStdU16String) at the drawing surface and the add-ons' calls.
// Bytes in a code page (932, EUC-JP, Latin-1) are converted here and nowhere else.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// The character sets the program reads and writes. Cp932 is Shift_JIS as Windows writes
// it (byte 0x5C the backslash, vendor characters such as ①); ShiftJis is the standard
// table, which lacks them. EucJpMs is EUC-JP with code page 932's vendor characters and
// mappings (～ U+FF5E), EucJp the plain table.
enum class TCharset { Utf8, Utf16Le, Utf16Be, Cp932, ShiftJis, EucJp, EucJpMs, Latin1, Ascii };

// The set's name as glibc knows it ("CP932"), for iconv and for messages.
RTL_API const char* CharsetName(TCharset charset);

// How one conversion step ended: all input converted, output full, bytes that do not
// convert at in, or input ending inside a sequence at in.
enum class TConvertStep { Done, OutputFull, Invalid, Incomplete };

// A conversion from one character set to another (glibc's iconv). Stateless sets only,
// so that any piece of text converts as it does within the whole.
class RTL_API TCharsetConverter {
 public:
  // Raises EFOpenError when the system cannot convert between the two.
  TCharsetConverter(TCharset to, TCharset from);
  ~TCharsetConverter();
  TCharsetConverter(const TCharsetConverter&) = delete;
  TCharsetConverter& operator=(const TCharsetConverter&) = delete;

  // Converts from in into out as far as both go, advancing in and out.
  TConvertStep Step(const char*& in, size_t& inLeft, char*& out, size_t& outLeft) const;
  // All of bytes; nothing when something in them does not convert, with *stoppedAt (when
  // given) set to its offset in bytes.
  std::optional<std::string> ConvertAll(std::string_view bytes, size_t* stoppedAt = nullptr) const;

 private:
  void* cd_;
};

// Length of the well-formed UTF-8 sequence of two to four bytes at p, 0 when there is
// none (overlong forms, surrogates and values beyond U+10FFFF are not). REQUIRES: p[0] >= 0x80.
inline size_t Utf8SequenceLength(const unsigned char* p, size_t left) {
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

// True when bytes are well-formed UTF-8 (pure ASCII included).
RTL_API bool IsUtf8(std::string_view bytes);

// bytes in charset as UTF-8. Each byte that does not decode, and a sequence cut off by
// the end, becomes one U+FFFD, and decoding goes on after it.
RTL_API std::string DecodeToUtf8(std::string_view bytes, TCharset charset);

// What to write for a character (in UTF-8) that the target set lacks, in UTF-8.
using TSubstitute = std::function<std::string(std::string_view character)>;

// utf8 in charset. A character the set lacks is written as substitute says; nothing when
// there is no substitute or what it says does not convert either.
RTL_API std::optional<std::string> EncodeUtf8(std::string_view utf8, TCharset charset,
                                              const TSubstitute& substitute = nullptr);
// The same for UTF-16 text.
RTL_API std::optional<std::string> EncodeText(const String& text, TCharset charset,
                                              const TSubstitute& substitute = nullptr);
