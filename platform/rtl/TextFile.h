#pragma once

#include <vector>

#include "platform/rtl/Rtlapi.h"
#include "platform/rtl/String.h"

// Loads a text file into its lines. A byte-order mark selects UTF-8, UTF-16 LE or
// UTF-16 BE; without one the bytes are in the ANSI code page. Lines end with CR LF, CR
// or LF; a final line break adds no empty line. Bytes that do not decode become U+FFFD.
// Raises EFOpenError when the file cannot be opened or read.
RTL_API std::vector<String> LoadTextFileLines(const String& path);

// The same decoding and splitting, for bytes already in memory.
RTL_API std::vector<String> DecodeTextLines(std::string_view bytes);

// The ANSI code page used for files without a byte-order mark; 932 unless set.
RTL_API void SetAnsiCodePage(unsigned codePage);
RTL_API unsigned GetAnsiCodePage();
