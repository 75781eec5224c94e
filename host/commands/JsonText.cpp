#include "host/commands/JsonText.h"

namespace {

// Gives the lower-case hex digit of a value from 0 to 15: 11 gives 'b'.
char Hex(unsigned digit) { return static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10); }

void AppendEscape(std::string& json, char16_t unit) {
  json += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) json += Hex((unit >> shift) & 0xF);
}

// Only called for code points of 0x80 and above, so the one-byte form is never needed: U+00E9
// gives C3 A9, and U+3042 gives E3 81 82.
void AppendUtf8(std::string& json, char32_t code) {
  if (code < 0x800) {
    json += static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    json += static_cast<char>(0xE0 | (code >> 12));
    json += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    json += static_cast<char>(0xF0 | (code >> 18));
    json += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    json += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  json += static_cast<char>(0x80 | (code & 0x3F));
}

}  // namespace

void AppendJsonString(std::string& json, std::u16string_view text) {
  json += '"';
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0x80) {
      const bool high = unit >= 0xD800 && unit < 0xDC00;
      if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        // The high unit minus 0xD800 gives the top ten bits and the low unit minus 0xDC00 the
        // bottom ten: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(json, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
        ++i;
      } else if (unit >= 0xD800 && unit < 0xE000) {
        AppendEscape(json, unit);
      } else {
        AppendUtf8(json, unit);
      }
      continue;
    }
    switch (unit) {
      case u'"': json += "\\\""; break;
      case u'\\': json += "\\\\"; break;
      case u'\b': json += "\\b"; break;
      case u'\f': json += "\\f"; break;
      case u'\n': json += "\\n"; break;
      case u'\r': json += "\\r"; break;
      case u'\t': json += "\\t"; break;
      default:
        if (unit < 0x20) {
          json += "\\u00";
          json += Hex(unit >> 4);
          json += Hex(unit & 0xF);
        } else {
          json += static_cast<char>(unit);
        }
    }
  }
  json += '"';
}
