#include "host/logexport/Cp932Text.h"

#include <iconv.h>

#include "platform/rtl/TextDecoder.h"

namespace {

// glibc's CP932, the table the import decodes with: SHIFT_JIS would turn 0x5C into the
// yen sign and lacks the vendor characters (①) files from Windows carry.
std::optional<std::string> Convert(const std::string& utf8) {
  const iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(utf8.size() * 2 + 8, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* to = out.data();
  size_t toLeft = out.size();
  const size_t result = iconv(cd, &in, &inLeft, &to, &toLeft);
  iconv_close(cd);
  if (result == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - toLeft);
  return out;
}

}  // namespace

std::optional<std::string> EncodeCp932(const String& text) {
  std::optional<std::string> bytes = Convert(ToUtf8(text));
  if (!bytes) return std::nullopt;
  // What the import would read, through its own decoder.
  String back;
  const bool whole = DecodeText(*bytes, TDetectedEncoding{TTextEncoding::Ansi, 0}, TUndecodable::Stop,
                                [&back](std::u16string_view piece) { back.append(piece); });
  if (!whole || back != text) return std::nullopt;
  return bytes;
}
