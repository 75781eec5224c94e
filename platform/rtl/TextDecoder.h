#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// Ansi is the ANSI code page (932, Shift_JIS); EucJp is EUC-JP as Unix tools write it
// (with the vendor characters that code page 932 has, such as ①).
enum class TTextEncoding { Utf8, Utf16Le, Utf16Be, Ansi, EucJp };

// How a text file's bytes are to be read, and how many bytes of mark to skip.
//
// A byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE. Without one:
// - a first line that holds zero bytes is UTF-16 (no 8-bit text has a NUL there): little
//   endian when more of its pairs of bytes, the line end included, have the zero second
//   (as ASCII and Latin-1 letters, commas and line ends have), big endian when more have
//   it first; with as many of each, the file is taken for 8-bit text;
// - bytes that are valid UTF-8 and hold at least one multi-byte sequence are UTF-8;
// - bytes that are EUC-JP but not Shift_JIS, or read more plausibly as EUC-JP, are
//   EUC-JP (GuessLegacyJapanese says how);
// - everything else is in the ANSI code page (pure ASCII reads the same either way).
struct TDetectedEncoding {
  TTextEncoding Encoding;
  size_t MarkLength;
  // The bytes read as plausibly in EUC-JP as in the ANSI code page; Encoding is Ansi
  // then. A reader that must not guess refuses such a file.
  bool Ambiguous = false;
};
RTL_API TDetectedEncoding DetectTextEncoding(std::string_view bytes);

// What the start of the bytes alone tells: a byte-order mark, or UTF-16 without one.
// Nothing for 8-bit text without a mark.
RTL_API std::optional<TDetectedEncoding> DetectEncodingFromStart(std::string_view bytes);

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or values
// beyond U+10FFFF) and hold at least one multi-byte sequence.
RTL_API bool IsMultiByteUtf8(std::string_view bytes);

// What decoding does with bytes that do not decode, an unpaired UTF-16 surrogate and a
// last odd byte of UTF-16: put U+FFFD in their place and go on, or stop there.
enum class TUndecodable { Replace, Stop };

// Decodes bytes (mark included) in encoding and hands the text to sink in pieces of at
// most a few ten thousand units, in order; a piece may end anywhere, also inside a line
// or between the halves of a surrogate pair. Answers false when it stopped at bytes that
// do not decode (only with TUndecodable::Stop): the text before them has gone to sink.
// Raises EFOpenError when the code page is not available.
RTL_API bool DecodeText(std::string_view bytes, const TDetectedEncoding& encoding, TUndecodable undecodable,
                        const std::function<void(std::u16string_view)>& sink);

// The same in the encoding DetectTextEncoding tells; bytes that do not decode become
// U+FFFD, and the whole text is decoded.
RTL_API void DecodeText(std::string_view bytes, const std::function<void(std::u16string_view)>& sink);
