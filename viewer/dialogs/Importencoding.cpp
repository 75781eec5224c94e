#include "viewer/dialogs/Importencoding.h"

#include <algorithm>

#include "platform/rtl/IntConvert.h"

namespace {

// Longest name a message quotes in full.
constexpr size_t kQuotedNameLimit = 40;

// Bytes that end a name in a CSV or LAS file. None of them is the second byte of a
// Shift_JIS or EUC-JP character, so the bytes can be cut there before decoding.
bool IsSeparator(char c) { return c == ',' || c == '\r' || c == '\n' || c == '\t' || c == ' '; }

std::string_view FirstNonAsciiField(std::string_view bytes) {
  const auto nonAscii = std::find_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  auto start = nonAscii, end = nonAscii;
  while (start != bytes.begin() && !IsSeparator(*(start - 1))) --start;
  while (end != bytes.end() && !IsSeparator(*end)) ++end;
  return bytes.substr(static_cast<size_t>(start - bytes.begin()), static_cast<size_t>(end - start));
}

String Quoted(std::string_view field, TTextEncoding encoding) {
  // Three bytes at most a character: enough for one character more than is quoted.
  String text;
  DecodeText(field.substr(0, 3 * (kQuotedNameLimit + 1)), TDetectedEncoding{encoding, 0}, TUndecodable::Replace,
             [&](std::u16string_view piece) { text.append(piece); });
  if (text.size() > kQuotedNameLimit) text.replace(kQuotedNameLimit, String::npos, u"…");
  return u"「" + text + u"」";
}

const char16_t* EncodingName(TTextEncoding encoding) {
  switch (encoding) {
    case TTextEncoding::Utf8: return u"UTF-8";
    case TTextEncoding::Utf16Le:
    case TTextEncoding::Utf16Be: return u"UTF-16";
    case TTextEncoding::Ansi: return u"Shift_JIS";
    case TTextEncoding::EucJp: return u"EUC-JP";
  }
  return u"";
}

}  // namespace

String AmbiguousEncodingMessage(const String& path, std::string_view bytes) {
  const std::string_view name = FirstNonAsciiField(bytes);
  return path + u"の文字コードがShift_JISかEUC-JPか判別できません(Shift_JISなら" + Quoted(name, TTextEncoding::Ansi) +
         u"、EUC-JPなら" + Quoted(name, TTextEncoding::EucJp) + u"になります。UTF-8で保存し直してください)";
}

String UndecodableMessage(const String& path, int32_t line, TTextEncoding encoding) {
  return path + u"の" + IntToStr(line) + u"行目に" + EncodingName(encoding) + u"として読めない文字があります";
}
