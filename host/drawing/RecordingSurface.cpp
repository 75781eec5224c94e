/*
 * Turns each surface call into one line of text added to Recorded, and draws nothing. Every method
 * builds its line from the operation's name and shared formatters: Ints for decimal fields,
 * FormatAlign and FormatColour for hexadecimal codes, FormatText for quoted texts. Text joins the
 * lines in call order.
 */
#include "host/drawing/RecordingSurface.h"

#include <cstdio>
#include <initializer_list>

namespace {

// The width only pads: 5 with two digits gives "0x05", while 0xFF00000F keeps all eight digits.
// The buffer holds "0x", eight digits and the terminator.
std::string Hex(uint32_t value, int minDigits) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%0*X", minDigits, value);
  return buffer;
}

// Each value is preceded by its own space, so "MoveTo" + Ints({0, 800}) gives "MoveTo 0 800" with
// no trailing space; an empty list adds nothing.
std::string Ints(std::initializer_list<int32_t> values) {
  std::string s;
  for (int32_t v : values) s += " " + std::to_string(v);
  return s;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::string RecordingSurface::FormatAlign(int32_t align) {
  return Hex(static_cast<uint32_t>(align), 2);
}

std::string RecordingSurface::FormatColour(int32_t colour) {
  return Hex(static_cast<uint32_t>(colour), 6);
}

std::string RecordingSurface::FormatText(const String& text) {
  std::string out = "\"";
  // Characters that need no escape go to ToUtf8 a whole run at a time, and the run is cut only
  // where an escape must be written.
  size_t plainFrom = 0;  // start of the run of characters that need no escape
  auto flush = [&](size_t to) {
    out += ToUtf8(std::u16string_view(text).substr(plainFrom, to - plainFrom));
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;  // a valid pair stays in the plain run
      continue;
    }
    std::string escape;
    switch (c) {
      case u'"': escape = "\\\""; break;
      case u'\\': escape = "\\\\"; break;
      case u'\n': escape = "\\n"; break;
      case u'\r': escape = "\\r"; break;
      case u'\t': escape = "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F || IsHighSurrogate(c) || IsLowSurrogate(c)) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
          escape = buffer;
        }
    }
    if (escape.empty()) continue;
    // For u"a\"b", "a" is flushed, then \" is written, and plainFrom moves to 2; the final flush
    // adds "b", giving "a\"b" in quotes.
    flush(i);
    out += escape;
    plainFrom = i + 1;
  }
  flush(text.size());
  return out + "\"";
}

std::string RecordingSurface::Text() const {
  std::string s;
  // Each line is ended by "\n"; with nothing recorded the result is empty.
  for (const std::string& line : Recorded) s += line + "\n";
  return s;
}

void RecordingSurface::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Recorded.push_back("SetClipRect" + Ints({left, top, right, bottom}));
}

void RecordingSurface::ResetClipRect() { Recorded.push_back("ResetClipRect"); }

void RecordingSurface::MoveTo(int32_t x, int32_t y) { Recorded.push_back("MoveTo" + Ints({x, y})); }

void RecordingSurface::LineTo(int32_t x, int32_t y) { Recorded.push_back("LineTo" + Ints({x, y})); }

void RecordingSurface::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Recorded.push_back("Rectangle" + Ints({left, top, right, bottom}));
}

void RecordingSurface::TextOut(int32_t x, int32_t y, int32_t align, const String& text) {
  Recorded.push_back("TextOut" + Ints({x, y}) + " " + FormatAlign(align) + " " + FormatText(text));
}

void RecordingSurface::TextOutWidth(int32_t x, int32_t y, int32_t width, int32_t align,
                                    const String& text) {
  Recorded.push_back("TextOutWidth" + Ints({x, y, width}) + " " + FormatAlign(align) + " " +
                   FormatText(text));
}

void RecordingSurface::SetFontSize(int32_t size) { Recorded.push_back("SetFontSize" + Ints({size})); }

void RecordingSurface::SetLineWeight(int32_t weight) {
  Recorded.push_back("SetLineWeight" + Ints({weight}));
}

void RecordingSurface::SetColor(int32_t colour) {
  Recorded.push_back("SetColor " + FormatColour(colour));
}

void RecordingSurface::SetDrawMode(int32_t mode) { Recorded.push_back("SetDrawMode" + Ints({mode})); }

void RecordingSurface::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t colour) {
  Recorded.push_back("FillRect" + Ints({left, top, right, bottom}) + " " + FormatColour(colour));
}
