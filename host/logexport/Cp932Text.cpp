#include "host/logexport/Cp932Text.h"

#include "platform/rtl/TextCodec.h"
#include "platform/rtl/TextDecoder.h"

// CP932, the table the import decodes with.
std::optional<std::string> EncodeCp932(const String& text) {
  std::optional<std::string> bytes = EncodeText(text, TCharset::Cp932);
  if (!bytes) return std::nullopt;
  // What the import would read, through its own decoder.
  String back;
  const bool whole = DecodeText(*bytes, TDetectedEncoding{TTextEncoding::Ansi, 0}, TUndecodable::Stop,
                                [&back](std::u16string_view piece) { back.append(piece); });
  if (!whole || back != text) return std::nullopt;
  return bytes;
}
