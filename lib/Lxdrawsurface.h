#pragma once

#include <cstdint>

#include "lib/Layer.h"
#include "platform/rtl/String.h"

// The host's drawing surface, behind every TLxDrawIf. The host implements it (on a
// painter, or as a trace of the calls). Coordinates are int32 drawing units, y
// downwards. The surface keeps its pen state (position, weight, colour, mode) between
// calls.
//
// The add-ons call only MoveTo, LineTo, TextOut, TextOutWidth, SetLineWeight, SetColor
// and SetDrawMode; these keep this relative order among the virtual operations, which
// add-ons built elsewhere rely on. The host's own operations stand around them: never
// reorder, insert or remove any of them.
class TLxDrawSurface {
 public:
  TLxDrawSurface() = default;
  TLxDrawSurface(const TLxDrawSurface&) = delete;
  TLxDrawSurface& operator=(const TLxDrawSurface&) = delete;
  virtual ~TLxDrawSurface();

  // The host's: nothing outside this rectangle (edges included) is drawn until
  // ResetClipRect. Independent of a TLxDrawIf's own clipping.
  virtual void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
  virtual void ResetClipRect() = 0;

  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // A line from the pen to (x, y) in the current weight, colour and mode; the pen
  // ends at (x, y).
  virtual void LineTo(int32_t x, int32_t y) = 0;

  // The host's: the outline of a rectangle with the current pen; the pen's position
  // is left as it was.
  virtual void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;

  // align: the low hexadecimal digit places the text horizontally against x (1: it
  // begins at x, 2: centred on x, 4: it ends at x), the high digit vertically against
  // y (1: centred on y, 2: standing on y). Texts use the current colour.
  virtual void TextOut(int32_t x, int32_t y, int32_t align, const String& text) = 0;
  // As TextOut, for a text that has to fit into width; how a text that does not fit
  // is shown is the host's.
  virtual void TextOutWidth(int32_t x, int32_t y, int32_t width, int32_t align,
                            const String& text) = 0;

  // The host's: height of the following texts in drawing units. The add-ons select
  // no font and draw with whatever the host has set.
  virtual void SetFontSize(int32_t size) = 0;

  // 0 is the thinnest line the surface can draw, 1 the normal line; larger weights
  // are the host's.
  virtual void SetLineWeight(int32_t weight) = 0;
  // A VCL TColor value: 0x00BBGGRR.
  virtual void SetColor(int32_t colour) = 0;
  // 1 is plain drawing (the pen covers what lies below), the mode the add-ons set
  // before every column header; other modes are the host's.
  virtual void SetDrawMode(int32_t mode) = 0;

  // The host's: fills a rectangle (edges included) with a colour, without touching
  // the pen.
  virtual void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t colour) = 0;
};
