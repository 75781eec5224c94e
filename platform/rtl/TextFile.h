#pragma once

#include <vector>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"
#include "platform/rtl/TextDecoder.h"

// Loads a text file into its lines, decoded as DetectTextEncoding says. Lines end with
// CR LF, CR or LF; a final line break adds no empty line. Bytes that do not decode
// become U+FFFD. Raises EFOpenError when the path is no regular file or cannot be read.
RTL_API std::vector<String> LoadTextFileLines(const String& path);

// The same decoding and splitting, for bytes already in memory.
RTL_API std::vector<String> DecodeTextLines(std::string_view bytes);
