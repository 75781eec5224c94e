#pragma once

#include <cstdint>

#include "lib/Layer.h"
#include "platform/rtl/String.h"

class TLxDrawSurface;

// The record through which an add-on draws into one column of the host's log. The
// host builds and fills it (the field order is shared with the host); the add-on only
// reads it, except for LastX, LastY and PenAtLast, which the clipping keeps.
//
// Coordinates are int32 drawing units, y downwards. The operations below add the
// origin to every point the caller passes; a shifted coordinate beyond the int32 range
// is held at the nearest int32 limit, so a far-away point stays on its side.
struct TLxDrawIf {
  int32_t OriginX = 0;
  int32_t OriginY = 0;
  TLxDrawSurface* Surface = nullptr;  // the host's; all output goes here
  int32_t Reserved = 0;               // the host's; not used by the add-ons
  bool ClipOn = false;                // lines are clipped here, before the surface
  // Clipping rectangle in surface coordinates (origin already added), edges included.
  // A rectangle with ClipRight < ClipLeft or ClipBottom < ClipTop holds no point.
  int32_t ClipLeft = 0;
  int32_t ClipTop = 0;
  int32_t ClipRight = 0;
  int32_t ClipBottom = 0;
  // While clipping: the last point given to MoveTo or LineTo, in surface coordinates.
  int32_t LastX = 0;
  int32_t LastY = 0;
  // While clipping: set when a line's end was cut off; cleared by MoveTo and by a
  // line that draws nothing but ends on the rectangle's border. While it is set, a
  // line whose start needs no cut continues from the surface's pen without a move.
  bool PenAtLast = false;
};

// Every operation REQUIRES: drawIf.Surface is not null. Whatever the surface raises
// passes through.

// Clipping off: moves the surface's pen. Clipping on: only remembers the point.
void MoveTo(TLxDrawIf& drawIf, int32_t x, int32_t y);
// Clipping off: a line on the surface from its pen. Clipping on: the part of the line
// from the last point to (x, y) that lies inside the clipping rectangle, if any.
void LineTo(TLxDrawIf& drawIf, int32_t x, int32_t y);
// MoveTo (x, y), then LineTo (x + length, y).
void HorzLine(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t length);
// MoveTo (x, y), then LineTo (x, y + length); a negative length draws upwards.
void VertLine(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t length);

// Texts are shifted by the origin and never clipped here. align: see TLxDrawSurface.
void TextOut(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t align, const String& text);
void TextOutWidth(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t width, int32_t align,
                  const String& text);

// Forwarded to the surface unchanged.
void SetLineWeight(TLxDrawIf& drawIf, int32_t weight);
void SetColor(TLxDrawIf& drawIf, int32_t colour);
void SetDrawMode(TLxDrawIf& drawIf, int32_t mode);
