/*
 * Checks that RecordingSurface, used as a TLxDrawSurface, turns each drawing call into one text
 * line. The first test makes one call per case on a single surface and compares the whole recorded
 * list after each call. The second checks how FormatText quotes and escapes strings. The third
 * checks that Text joins the lines and that Clear starts the list over.
 */
#include "host/drawing/RecordingSurface.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// Pairs one call on the surface with the exact line that call must add.
struct CallCase {
  std::function<void(TLxDrawSurface&)> call;
  const char* line;
};

TEST(RecordingSurface, WritesEveryOperationAsOneLineWithItsArgumentsInOrder) {
  // The cases cover both ends of the int32 range, attributes padded to two hex digits (1 gives
  // 0x01), colours padded to six, and a negative colour written as its 32-bit pattern: -16777201
  // is 0xFF00000F.
  const CallCase cases[] = {
      {[](TLxDrawSurface& s) { s.SetClipRect(-1, 2, 300, 4000); }, "SetClipRect -1 2 300 4000"},
      {[](TLxDrawSurface& s) { s.ResetClipRect(); }, "ResetClipRect"},
      {[](TLxDrawSurface& s) { s.MoveTo(0, -50); }, "MoveTo 0 -50"},
      {[](TLxDrawSurface& s) { s.LineTo(2147483647, -2147483647 - 1); },
       "LineTo 2147483647 -2147483648"},
      {[](TLxDrawSurface& s) { s.Rectangle(1, 2, 3, 4); }, "Rectangle 1 2 3 4"},
      {[](TLxDrawSurface& s) { s.TextOut(1500, 400, 0x12, u"自然電位"); },
       "TextOut 1500 400 0x12 \"自然電位\""},
      {[](TLxDrawSurface& s) { s.TextOut(0, 0, 1, u"x"); }, "TextOut 0 0 0x01 \"x\""},
      {[](TLxDrawSurface& s) { s.TextOutWidth(4000, 680, 250, 0x24, u"100"); },
       "TextOutWidth 4000 680 250 0x24 \"100\""},
      {[](TLxDrawSurface& s) { s.SetFontSize(120); }, "SetFontSize 120"},
      {[](TLxDrawSurface& s) { s.SetLineWeight(0); }, "SetLineWeight 0"},
      {[](TLxDrawSurface& s) { s.SetColor(0x808080); }, "SetColor 0x808080"},
      {[](TLxDrawSurface& s) { s.SetColor(0); }, "SetColor 0x000000"},
      {[](TLxDrawSurface& s) { s.SetColor(0xFF0000); }, "SetColor 0xFF0000"},
      // VCL system colours are negative as int32.
      {[](TLxDrawSurface& s) { s.SetColor(-16777201); }, "SetColor 0xFF00000F"},
      {[](TLxDrawSurface& s) { s.SetDrawMode(1); }, "SetDrawMode 1"},
      {[](TLxDrawSurface& s) { s.FillRect(0, 0, 100, 20, 0xFFFFFF); }, "FillRect 0 0 100 20 0xFFFFFF"},
  };
  RecordingSurface surface;
  Lines expected;
  // One surface serves all cases, and the whole list is compared after each call, so a call that
  // changed, reordered or dropped an earlier line also fails.
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.line);
    c.call(surface);
    expected.push_back(c.line);
    EXPECT_EQ(surface.Lines(), expected);
  }
}

TEST(RecordingSurface, TextIsQuotedAndEscapedSoThatEveryLineReadsBackExactly) {
  const struct {
    String text;
    const char* formatted;
  } cases[] = {
      {u"", R"("")"},
      {u"見かけ比抵抗 Ω-m", R"("見かけ比抵抗 Ω-m")"},
      {u"a\"b\\c", R"("a\"b\\c")"},
      {u"1\n2\r3\t4", R"("1\n2\r3\t4")"},
      {u"\x01\x1F\x7F ~", R"("\u0001\u001F\u007F ~")"},
      {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},  // a surrogate pair is one character
      {String(u"a") + char16_t{0xD800} + u"b", R"("a\uD800b")"},
      {String(u"a") + char16_t{0xDC00}, R"("a\uDC00")"},
      {String(1, char16_t{0xDBFF}), R"("\uDBFF")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formatted);
    EXPECT_EQ(RecordingSurface::FormatText(c.text), c.formatted);
  }
}

TEST(RecordingSurface, TextJoinsTheLinesAndClearStartsAfresh) {
  RecordingSurface surface;
  surface.MoveTo(1, 2);
  surface.TextOut(3, 4, 0x22, u"a\nb");
  EXPECT_EQ(surface.Text(), "MoveTo 1 2\nTextOut 3 4 0x22 \"a\\nb\"\n");
  surface.Clear();
  EXPECT_TRUE(surface.Lines().empty());
  surface.SetDrawMode(1);
  EXPECT_EQ(surface.Lines(), Lines{"SetDrawMode 1"});
}

}  // namespace
