#include "lib/Lxdrawif.h"

#include <limits>

#include "lib/Lxdrawsurface.h"

namespace {

constexpr int32_t kMinInt32 = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxInt32 = std::numeric_limits<int32_t>::max();

int32_t Saturate(int64_t v) {
  if (v < kMinInt32) return kMinInt32;
  if (v > kMaxInt32) return kMaxInt32;
  return static_cast<int32_t>(v);
}

// Callers compute in 64 bits, so that neither a length nor the origin can overflow.
int32_t ShiftX(const TLxDrawIf& drawIf, int64_t x) { return Saturate(x + drawIf.OriginX); }
int32_t ShiftY(const TLxDrawIf& drawIf, int64_t y) { return Saturate(y + drawIf.OriginY); }

// A point of the segment being clipped; Start tells whether it stems from the last
// point or from the new one.
struct TClipPoint {
  int32_t X;
  int32_t Y;
  bool Start;
};

// The coordinate at edge on the line from base to other, where k is the coordinate
// that edge measures and v the one wanted: trunc(baseV + (otherV - baseV) *
// (edge - baseK) / (otherK - baseK)), in extended precision. Callers guarantee
// otherK != baseK and edge between the two, so the result lies between baseV and
// otherV; the saturation only guards targets with a narrower long double.
int32_t CutAt(int32_t baseV, int32_t otherV, int32_t baseK, int32_t otherK, int32_t edge) {
  const long double dv = static_cast<long double>(int64_t{otherV} - baseV);
  const long double dk = static_cast<long double>(int64_t{otherK} - baseK);
  const long double de = static_cast<long double>(int64_t{edge} - baseK);
  const long double v = static_cast<long double>(baseV) + dv * de / dk;
  if (v <= kMinInt32) return kMinInt32;
  if (v >= kMaxInt32) return kMaxInt32;
  return static_cast<int32_t>(v);  // truncates towards zero
}

// The part inside the clipping rectangle of the segment from the last point to
// (x1, y1), both in surface coordinates.
void ClippedLineTo(TLxDrawIf& d, int32_t x1, int32_t y1) {
  const int32_t l = d.ClipLeft, t = d.ClipTop, r = d.ClipRight, b = d.ClipBottom;
  const TClipPoint p0{d.LastX, d.LastY, true};
  const TClipPoint p1{x1, y1, false};

  // An inverted rectangle holds no point; without this test the cuts below would
  // draw the part of the line between its swapped edges.
  bool rejected = r < l || b < t;
  TClipPoint a = p0.X > p1.X ? p1 : p0;  // the left one
  TClipPoint c = p0.X > p1.X ? p0 : p1;
  rejected = rejected || c.X <= l || a.X >= r || (p0.Y <= t && p1.Y <= t) ||
             (p0.Y >= b && p1.Y >= b);

  bool moveNeeded = !d.PenAtLast;
  bool endCut = false;
  auto markCut = [&](const TClipPoint& p) { (p.Start ? moveNeeded : endCut) = true; };

  if (!rejected) {
    if (a.X < l) {
      a = {l, CutAt(a.Y, c.Y, a.X, c.X, l), a.Start};
      markCut(a);
    }
    if (c.X > r) {
      c = {r, CutAt(c.Y, a.Y, c.X, a.X, r), c.Start};
      markCut(c);
    }
    // The cuts at the sides may leave a segment that passes above or below a corner.
    // Test again: the cuts at the top and bottom would otherwise extrapolate outside
    // the rectangle, or divide by zero when both points now share a y.
    rejected = (a.Y <= t && c.Y <= t) || (a.Y >= b && c.Y >= b);
  }
  if (!rejected) {
    TClipPoint u = c.Y < a.Y ? c : a;  // the upper one
    TClipPoint dn = c.Y < a.Y ? a : c;
    if (u.Y < t) {
      u = {CutAt(u.X, dn.X, u.Y, dn.Y, t), t, u.Start};
      markCut(u);
    }
    if (dn.Y > b) {
      dn = {CutAt(dn.X, u.X, dn.Y, u.Y, b), b, dn.Start};
      markCut(dn);
    }
    const TClipPoint& s = u.Start ? u : dn;
    const TClipPoint& e = u.Start ? dn : u;
    if (moveNeeded) d.Surface->MoveTo(s.X, s.Y);
    d.Surface->LineTo(e.X, e.Y);
    if (endCut) d.PenAtLast = true;
  } else if (l <= x1 && x1 <= r && t <= y1 && y1 <= b) {
    // A rejected segment can end on the border, and the next segment then starts
    // there uncut; the surface's pen is elsewhere, so that segment must move first.
    d.PenAtLast = false;
  }
  d.LastX = x1;
  d.LastY = y1;
}

void MoveToShifted(TLxDrawIf& d, int32_t x, int32_t y) {
  if (!d.ClipOn) {
    d.Surface->MoveTo(x, y);
    return;
  }
  d.LastX = x;
  d.LastY = y;
  d.PenAtLast = false;
}

void LineToShifted(TLxDrawIf& d, int32_t x, int32_t y) {
  if (!d.ClipOn) {
    d.Surface->LineTo(x, y);
    return;
  }
  ClippedLineTo(d, x, y);
}

}  // namespace

void MoveTo(TLxDrawIf& drawIf, int32_t x, int32_t y) {
  MoveToShifted(drawIf, ShiftX(drawIf, x), ShiftY(drawIf, y));
}

void LineTo(TLxDrawIf& drawIf, int32_t x, int32_t y) {
  LineToShifted(drawIf, ShiftX(drawIf, x), ShiftY(drawIf, y));
}

void HorzLine(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t length) {
  MoveTo(drawIf, x, y);
  LineToShifted(drawIf, ShiftX(drawIf, int64_t{x} + length), ShiftY(drawIf, y));
}

void VertLine(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t length) {
  MoveTo(drawIf, x, y);
  LineToShifted(drawIf, ShiftX(drawIf, x), ShiftY(drawIf, int64_t{y} + length));
}

void TextOut(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t align, const String& text) {
  drawIf.Surface->TextOut(ShiftX(drawIf, x), ShiftY(drawIf, y), align, text);
}

void TextOutWidth(TLxDrawIf& drawIf, int32_t x, int32_t y, int32_t width, int32_t align,
                  const String& text) {
  drawIf.Surface->TextOutWidth(ShiftX(drawIf, x), ShiftY(drawIf, y), width, align, text);
}

void SetLineWeight(TLxDrawIf& drawIf, int32_t weight) { drawIf.Surface->SetLineWeight(weight); }

void SetColor(TLxDrawIf& drawIf, int32_t colour) { drawIf.Surface->SetColor(colour); }

void SetDrawMode(TLxDrawIf& drawIf, int32_t mode) { drawIf.Surface->SetDrawMode(mode); }
