// The clipping LineTo of TLxDrawIf on arbitrary origins, rectangles and points: every
// line that reaches the surface starts and ends inside the clipping rectangle and lies
// on the segment asked for; a segment wholly inside is drawn whole; LastX and LastY are
// the unclipped point.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "fuzz/Require.h"
#include "lib/Lxdrawif.h"
#include "lib/Lxdrawsurface.h"

namespace {

struct Point {
  int32_t x;
  int32_t y;
  bool operator==(const Point&) const = default;
};

// Each interpolation truncates (less than one unit) and the later cuts start from the
// earlier, truncated points: four cuts stay within four units of the true line.
constexpr long double kSlack = 4.0L;

// Checks each line against the segment being drawn and the rectangle.
class CheckingSurface : public TLxDrawSurface {
 public:
  void SetClipRect(int32_t, int32_t, int32_t, int32_t) override {}
  void ResetClipRect() override {}
  void MoveTo(int32_t x, int32_t y) override { pen = {x, y}; }
  void LineTo(int32_t x, int32_t y) override {
    const Point end{x, y};
    if (clipping) {
      FUZZ_REQUIRE(Inside(end) && OnSegment(end));
      if (penKnown) FUZZ_REQUIRE(Inside(pen) && OnSegment(pen));
    }
    lines.push_back({pen, end});
    pen = end;
  }
  void Rectangle(int32_t, int32_t, int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, int32_t, const String&) override {}
  void TextOutWidth(int32_t, int32_t, int32_t, int32_t, const String&) override {}
  void SetFontSize(int32_t) override {}
  void SetLineWeight(int32_t) override {}
  void SetColor(int32_t) override {}
  void SetDrawMode(int32_t) override {}
  void FillRect(int32_t, int32_t, int32_t, int32_t, int32_t) override {}

  bool Inside(Point p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }

  // Within kSlack of the segment from from to to.
  bool OnSegment(Point p) const {
    const long double dx = static_cast<long double>(to.x) - from.x;
    const long double dy = static_cast<long double>(to.y) - from.y;
    const long double px = static_cast<long double>(p.x) - from.x;
    const long double py = static_cast<long double>(p.y) - from.y;
    const long double length2 = dx * dx + dy * dy;
    if (length2 == 0) return std::hypot(px, py) <= kSlack;
    const long double along = std::clamp((px * dx + py * dy) / length2, 0.0L, 1.0L);
    return std::hypot(px - along * dx, py - along * dy) <= kSlack;
  }

  bool clipping = false;
  // Lines begin with a move; before the first one the pen is wherever the host left it.
  bool penKnown = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  Point from{0, 0}, to{0, 0};  // the segment of the current LineTo, unclipped
  Point pen{0, 0};
  std::vector<std::pair<Point, Point>> lines;
};

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// A coordinate: mostly near the rectangle, sometimes anywhere in the int32 range.
int32_t Coordinate(FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeIntegral<int32_t>();
  return input.ConsumeIntegralInRange<int32_t>(-300, 300);
}

bool OnOneEdge(Point a, Point b, const CheckingSurface& s) {
  return (a.x == b.x && (a.x == s.left || a.x == s.right)) || (a.y == b.y && (a.y == s.top || a.y == s.bottom));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  CheckingSurface surface;
  TLxDrawIf drawIf;
  drawIf.Surface = &surface;
  drawIf.OriginX = Coordinate(input);
  drawIf.OriginY = Coordinate(input);
  drawIf.ClipOn = input.ConsumeIntegralInRange(0, 7) != 0;
  drawIf.ClipLeft = surface.left = Coordinate(input);
  drawIf.ClipTop = surface.top = Coordinate(input);
  drawIf.ClipRight = surface.right = Coordinate(input);
  drawIf.ClipBottom = surface.bottom = Coordinate(input);
  drawIf.LastX = Coordinate(input);  // whatever the host left there
  drawIf.LastY = Coordinate(input);
  drawIf.PenAtLast = input.ConsumeBool();
  surface.clipping = drawIf.ClipOn;
  surface.pen = {Coordinate(input), Coordinate(input)};
  bool moved = false;

  while (input.remaining_bytes() > 0) {
    const int operation = input.ConsumeIntegralInRange(0, 3);
    const int32_t x = Coordinate(input);
    const int32_t y = Coordinate(input);
    const int32_t length = operation >= 2 ? Coordinate(input) : 0;
    Point start{Saturate(int64_t{x} + drawIf.OriginX), Saturate(int64_t{y} + drawIf.OriginY)};
    Point end = start;
    if (operation == 2) end.x = Saturate(int64_t{x} + length + drawIf.OriginX);
    if (operation == 3) end.y = Saturate(int64_t{y} + length + drawIf.OriginY);
    surface.lines.clear();
    if (operation == 0) {
      MoveTo(drawIf, x, y);
      moved = true;
      if (drawIf.ClipOn) {
        FUZZ_REQUIRE((Point{drawIf.LastX, drawIf.LastY} == start) && !drawIf.PenAtLast);
        FUZZ_REQUIRE(surface.lines.empty());
      } else {
        FUZZ_REQUIRE(surface.pen == start);
      }
      continue;
    }
    if (operation == 1) start = {drawIf.LastX, drawIf.LastY};
    surface.penKnown = moved || operation != 1;
    moved = surface.penKnown;
    surface.from = start;
    surface.to = end;
    switch (operation) {
      case 1: LineTo(drawIf, x, y); break;
      case 2: HorzLine(drawIf, x, y, length); break;
      default: VertLine(drawIf, x, y, length); break;
    }
    if (!drawIf.ClipOn) {
      FUZZ_REQUIRE(surface.lines.size() == 1 && surface.lines[0].second == end);
      continue;
    }
    FUZZ_REQUIRE((Point{drawIf.LastX, drawIf.LastY} == end));
    FUZZ_REQUIRE(surface.lines.size() <= 1);
    // A segment inside the rectangle is drawn as it is, unless it runs along an edge.
    if (moved && surface.Inside(start) && surface.Inside(end) && !OnOneEdge(start, end, surface)) {
      FUZZ_REQUIRE(surface.lines.size() == 1);
      FUZZ_REQUIRE(surface.lines[0].first == start && surface.lines[0].second == end);
    }
  }
  return 0;
}
