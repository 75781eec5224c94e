#pragma once

#include <string>
#include <vector>

#include "host/drawing/Room.h"
#include "lib/Lxdrawsurface.h"

// A drawing surface that draws nothing and writes every call as one line of text, in
// surface coordinates, in call order. The same format serves tests and traces, so it
// stays stable:
//
//   <operation> <arguments in declaration order>
//
// - one space between fields, none at the end; the operation is the surface
//   operation's name (MoveTo, LineTo, TextOut, ...);
// - coordinates, widths, sizes, weights and modes in decimal: -12, 2147483647;
// - alignment codes as "0x" and at least two upper-case hexadecimal digits: 0x12;
// - colours as "0x" and at least six upper-case hexadecimal digits of the value taken
//   as unsigned 32 bits: 0x808080, 0xFF00000F;
// - texts in double quotes, UTF-8, with \" \\ \n \r \t escaped and every other
//   character below U+0020, U+007F and any unpaired surrogate written as \uXXXX
//   (upper-case hexadecimal), so a line never breaks and every text reads back exactly.
//
// For example:
//   SetDrawMode 1
//   TextOutWidth 1500 400 3000 0x12 "自然電位"
//   MoveTo 0 800
//   LineTo 3000 800
//   SetColor 0x808080
//   FillRect 0 0 100 20 0xFFFFFF
class RecordingSurface : public TLxDrawSurface {
 public:
  void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void ResetClipRect() override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void TextOut(int32_t x, int32_t y, int32_t align, const String& text) override;
  void TextOutWidth(int32_t x, int32_t y, int32_t width, int32_t align,
                    const String& text) override;
  void SetFontSize(int32_t size) override;
  void SetLineWeight(int32_t weight) override;
  void SetColor(int32_t colour) override;
  void SetDrawMode(int32_t mode) override;
  void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                int32_t colour) override;

  // The lines recorded so far, oldest first, without line ends.
  const std::vector<std::string>& Lines() const { return Recorded; }
  // The lines recorded so far, each ended by "\n".
  std::string Text() const;
  void Clear() { Recorded.clear(); }

  // The field forms above, for writers of the same format.
  static std::string FormatAlign(int32_t align);
  static std::string FormatColour(int32_t colour);
  static std::string FormatText(const String& text);

 private:
  std::vector<std::string> Recorded;
};
