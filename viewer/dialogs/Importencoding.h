#pragma once

#include <cstdint>
#include <string_view>

#include "platform/rtl/String.h"
#include "platform/rtl/TextDecoder.h"
#include "viewer/Layer.h"

// What the user is told when the text of a CSV or LAS file cannot be read. The file's
// encoding is the one DetectTextEncoding tells, and the readers decode it with
// TUndecodable::Stop: a file is read as written or not at all.

// The message for a file without a byte-order mark that reads as well in Shift_JIS as
// in EUC-JP (held in bytes): its first name, that is its first field with other than
// ASCII in it, both ways.
String AmbiguousEncodingMessage(const String& path, std::string_view bytes);

// The message for line line of the file at path holding bytes that do not decode in
// encoding, or an unpaired UTF-16 surrogate.
String UndecodableMessage(const String& path, int32_t line, TTextEncoding encoding);
