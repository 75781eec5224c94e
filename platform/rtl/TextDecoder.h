#pragma once

#include <functional>
#include <string_view>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

enum class TTextEncoding { Utf8, Utf16Le, Utf16Be, Ansi };

// How a text file's bytes are to be read, and how many bytes of mark to skip. A
// byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE. Without one, bytes that are
// valid UTF-8 and hold at least one multi-byte sequence are UTF-8; everything else is
// in the ANSI code page (pure ASCII reads the same either way).
struct TDetectedEncoding {
  TTextEncoding Encoding;
  size_t MarkLength;
};
RTL_API TDetectedEncoding DetectTextEncoding(std::string_view bytes);

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or values
// beyond U+10FFFF) and hold at least one multi-byte sequence.
RTL_API bool IsMultiByteUtf8(std::string_view bytes);

// Decodes bytes (mark included) and hands the text to sink in pieces of at most a
// few ten thousand units, in order; a piece may end anywhere, also inside a line or
// between the halves of a surrogate pair. Bytes that do not decode become U+FFFD.
// Raises EFOpenError when the ANSI code page is not available.
RTL_API void DecodeText(std::string_view bytes, const std::function<void(std::u16string_view)>& sink);
