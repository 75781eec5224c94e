/*
 * Drives the TLxDrawIf drawing functions against a RecordingSurface, which records each surface
 * call as a text line that Drawn reads and then clears. The line calls add OriginX/OriginY to
 * their points. While ClipOn is set, they also clip each segment to the Clip rectangle, which is
 * in surface coordinates, keep the uncut end in LastX/LastY and update PenAtLast. Texts and
 * settings are shifted but never clipped. The fixture's fields carry over from one call to the
 * next, so each expectation in a sequence holds only after the calls before it in the same test.
 */
#include "lib/Lxdrawif.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/drawing/RecordingSurface.h"

namespace {

using Lines = std::vector<std::string>;

// Used to make segment differences span more than 32 bits and to push shifted coordinates past the
// int32 limits.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct Point {
  int32_t x, y;
};

// Edges are inclusive: a point with x equal to right or y equal to bottom counts as inside, as the
// corner-to-corner case shows.
struct Rect {
  int32_t left, top, right, bottom;
};

constexpr Rect kSquare{0, 0, 100, 100};

class DrawIfTest : public ::testing::Test {
 protected:
  // Sets only the clip fields. LastX, LastY and PenAtLast keep whatever earlier calls left in
  // them.
  void ClipTo(const Rect& r) {
    drawIf.ClipOn = true;
    drawIf.ClipLeft = r.left;
    drawIf.ClipTop = r.top;
    drawIf.ClipRight = r.right;
    drawIf.ClipBottom = r.bottom;
  }
  // The lines recorded since the last call.
  Lines Drawn() {
    // Clearing after each read makes every check see only the calls made since the previous Drawn.
    Lines lines = surface.Lines();
    surface.Clear();
    return lines;
  }

  RecordingSurface surface;
  // surface is declared before drawIf, so it is constructed first and destroyed last, and the
  // pointer stays valid for the fixture's whole life.
  TLxDrawIf drawIf{.Surface = &surface};
};

// One segment, MoveTo from then LineTo to, origin 0. The last point always becomes
// the uncut new point.
struct SegmentCase {
  const char* what;
  Rect clip;
  Point from, to;
  // Holds only what LineTo records, because the MoveTo before it is checked to record nothing.
  Lines drawn;
  // The expected PenAtLast after LineTo: true in these cases only when the end of the segment was
  // cut.
  bool penAtLast;
};

TEST_F(DrawIfTest, ClippingDrawsOnlyThePartOfEachSegmentInsideTheRectangle) {
  // Cut points are interpolated along the segment. From (50,50) to (150,53), the cut at x 100
  // gives y = 50 + 3·50/100 = 51.5, kept as 51. In the steep case, (50,kMin) to (60,kMax) reaches
  // y 0 and y 100 just past its midpoint, at x ≈ 55.0, so both ends get x 55. From (-100,50) to
  // (50,-100), the cut at x 0 gives y = -50, above the top, so nothing is drawn.
  const SegmentCase cases[] = {
      {"start cut at the left edge", kSquare, {-50, 50}, {50, 50}, {"MoveTo 0 50", "LineTo 50 50"}, false},
      {"end cut at the right edge", kSquare, {50, 50}, {150, 50}, {"MoveTo 50 50", "LineTo 100 50"}, true},
      {"drawn leftwards, start cut at the right edge", kSquare, {150, 50}, {50, 50},
       {"MoveTo 100 50", "LineTo 50 50"}, false},
      {"drawn leftwards, end cut at the left edge", kSquare, {50, 50}, {-50, 50},
       {"MoveTo 50 50", "LineTo 0 50"}, true},
      {"diagonal cut at two corners", kSquare, {-10, -10}, {110, 110},
       {"MoveTo 0 0", "LineTo 100 100"}, true},
      {"downwards through top and bottom", kSquare, {50, -50}, {50, 150},
       {"MoveTo 50 0", "LineTo 50 100"}, true},
      {"upwards through bottom and top", kSquare, {50, 150}, {50, -50},
       {"MoveTo 50 100", "LineTo 50 0"}, true},
      {"inside", kSquare, {10, 20}, {30, 40}, {"MoveTo 10 20", "LineTo 30 40"}, false},
      {"from corner to corner: edges are inside, nothing cut", kSquare, {0, 0}, {100, 100},
       {"MoveTo 0 0", "LineTo 100 100"}, false},
      {"from edge to edge", kSquare, {0, 50}, {100, 50}, {"MoveTo 0 50", "LineTo 100 50"}, false},

      {"on the left edge", kSquare, {0, 10}, {0, 90}, {}, false},
      {"on the right edge", kSquare, {100, 10}, {100, 90}, {}, false},
      {"on the top edge", kSquare, {10, 0}, {90, 0}, {}, false},
      {"on the bottom edge", kSquare, {10, 100}, {90, 100}, {}, false},
      {"left of the rectangle, touching its edge", kSquare, {-20, 50}, {0, 50}, {}, false},
      {"right of the rectangle", kSquare, {120, 10}, {101, 90}, {}, false},
      {"above the rectangle", kSquare, {-10, -1}, {110, -5}, {}, false},
      {"below the rectangle", kSquare, {-10, 101}, {110, 300}, {}, false},

      // Interpolations truncate towards zero, not downwards.
      {"cut y 51.5 becomes 51", kSquare, {50, 50}, {150, 53}, {"MoveTo 50 50", "LineTo 100 51"}, true},
      {"cut x 51.5 becomes 51", kSquare, {50, 50}, {53, 150}, {"MoveTo 50 50", "LineTo 51 100"}, true},
      {"cut y -51.5 becomes -51", {-100, -100, 0, 0}, {-50, -50}, {50, -53},
       {"MoveTo -50 -50", "LineTo 0 -51"}, true},

      // Differences between these span more than 32 bits.
      {"horizontal across the whole int32 range", kSquare, {kMin, 50}, {kMax, 50},
       {"MoveTo 0 50", "LineTo 100 50"}, true},
      {"diagonal across the whole int32 range", kSquare, {kMin, kMin}, {kMax, kMax},
       {"MoveTo 0 0", "LineTo 100 100"}, true},
      {"steep across the whole int32 range", kSquare, {50, kMin}, {60, kMax},
       {"MoveTo 55 0", "LineTo 55 100"}, true},

      // Segments that pass outside a corner: after the cut at a side both ends lie above
      // or below the rectangle, and nothing is drawn.
      {"past the top-left corner", kSquare, {-100, 50}, {50, -100}, {}, false},
      {"past the bottom-right corner", kSquare, {50, 160}, {200, 10}, {}, false},
      {"cut at the left leaves both ends at y 5, above the top", {0, 10, 100, 100}, {-1000, 11},
       {10, 5}, {}, false},
      {"cut at the left leaves both ends at y -5, below the bottom", {0, -100, 100, -10},
       {-1000, -11}, {10, -5}, {}, false},

      // Empty and degenerate rectangles.
      {"left edge right of the right edge", {100, 0, 0, 100}, {-50, 50}, {150, 50}, {}, false},
      {"top edge below the bottom edge", {0, 100, 100, 0}, {50, -50}, {50, 150}, {}, false},
      {"zero width: a crossing line leaves one point", {0, 0, 0, 100}, {-10, 50}, {10, 50},
       {"MoveTo 0 50", "LineTo 0 50"}, true},
      {"zero width: a line along it is on its edge", {0, 0, 0, 100}, {0, 10}, {0, 90}, {}, false},
      {"zero height: a crossing line leaves one point", {0, 50, 100, 50}, {50, 0}, {50, 100},
       {"MoveTo 50 50", "LineTo 50 50"}, true},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClipTo(c.clip);
    // Each case starts with MoveTo, which sets LastX/LastY and clears PenAtLast, so no state from
    // the previous case reaches its LineTo.
    MoveTo(drawIf, c.from.x, c.from.y);
    EXPECT_EQ(Drawn(), Lines{});
    LineTo(drawIf, c.to.x, c.to.y);
    EXPECT_EQ(Drawn(), c.drawn);
    // LastX/LastY hold the requested end even when the surface's pen stopped at a cut point.
    EXPECT_EQ(drawIf.LastX, c.to.x);
    EXPECT_EQ(drawIf.LastY, c.to.y);
    EXPECT_EQ(drawIf.PenAtLast, c.penAtLast);
  }
}

TEST_F(DrawIfTest, AfterAnEndWasCutTheNextDrawnSegmentStartsWithAMove) {
  ClipTo(kSquare);
  // Set by hand so that the check below shows MoveTo clearing it.
  drawIf.PenAtLast = true;
  MoveTo(drawIf, 50, 50);
  EXPECT_EQ(Drawn(), Lines{});
  EXPECT_FALSE(drawIf.PenAtLast);

  LineTo(drawIf, 150, 50);
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 50 50", "LineTo 100 50"}));
  EXPECT_TRUE(drawIf.PenAtLast);

  LineTo(drawIf, 150, 80);  // outside: rejected
  EXPECT_EQ(Drawn(), Lines{});
  EXPECT_EQ(drawIf.LastX, 150);
  EXPECT_EQ(drawIf.LastY, 80);
  // Although the rejected segment draws nothing, PenAtLast is left set from the cut before it.
  EXPECT_TRUE(drawIf.PenAtLast);

  LineTo(drawIf, 50, 80);  // start cut; the end is inside and leaves PenAtLast alone
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 100 80", "LineTo 50 80"}));
  EXPECT_TRUE(drawIf.PenAtLast);

  LineTo(drawIf, 60, 90);
  // No MoveTo is recorded, because the surface's pen already stands at (50,80), where the previous
  // segment ended uncut.
  EXPECT_EQ(Drawn(), Lines{"LineTo 60 90"});
}

TEST_F(DrawIfTest, ALineThatDrawsNothingButEndsOnTheBorderMakesTheNextOneMoveFirst) {
  ClipTo(kSquare);
  MoveTo(drawIf, 50, 50);
  LineTo(drawIf, 150, 50);  // the surface's pen stops at (100, 50)
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 50 50", "LineTo 100 50"}));
  LineTo(drawIf, 100, 60);  // back onto the right edge, outside all the way
  EXPECT_EQ(Drawn(), Lines{});
  // Cleared even though nothing was drawn, because the line ended on the border rather than beyond
  // it.
  EXPECT_FALSE(drawIf.PenAtLast);
  LineTo(drawIf, 50, 60);  // not from (100, 50)
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 100 60", "LineTo 50 60"}));

  // Along an edge, from a point reached without a cut.
  LineTo(drawIf, 150, 60);
  LineTo(drawIf, 100, 60);
  // Discards whatever these two calls record. Only the state they leave matters: the last point is
  // (100,60), reached without a cut.
  Drawn();
  LineTo(drawIf, 100, 90);
  EXPECT_EQ(Drawn(), Lines{});
  LineTo(drawIf, 50, 90);
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 100 90", "LineTo 50 90"}));
}

TEST_F(DrawIfTest, ClippingRectangleIsInSurfaceCoordinates) {
  drawIf.OriginX = 1000;
  drawIf.OriginY = 200;
  ClipTo({1000, 200, 1100, 300});
  // The segment runs from x 950 to 1050 in surface coordinates. The clip's left edge at 1000 cuts
  // its start.
  HorzLine(drawIf, -50, 50, 100);
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 1000 250", "LineTo 1050 250"}));
  EXPECT_EQ(drawIf.LastX, 1050);
  EXPECT_EQ(drawIf.LastY, 250);
  // Runs from y 350 down to 150 in surface coordinates and is cut to 300..200. Its end was cut, so
  // PenAtLast is set.
  VertLine(drawIf, 10, 150, -200);
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 1010 300", "LineTo 1010 200"}));
  EXPECT_TRUE(drawIf.PenAtLast);
}

TEST_F(DrawIfTest, WithClippingOffLinesGoStraightToTheSurfaceAndTheClippingFieldsStay) {
  drawIf.OriginX = 1000;
  drawIf.OriginY = 200;
  ClipTo({0, 0, 1, 1});  // would reject everything below
  // Clipping is switched off after ClipTo, so the clip edges stay set but are never applied.
  drawIf.ClipOn = false;
  drawIf.LastX = 7;
  drawIf.LastY = 8;
  drawIf.PenAtLast = true;

  VertLine(drawIf, 5, 10, -100);
  HorzLine(drawIf, -5, 0, 20);
  MoveTo(drawIf, 1, 2);
  LineTo(drawIf, -3, -4);
  // Every line call records its own MoveTo with the origin added. HorzLine(-5, 0, 20) runs from
  // 995 to 1015.
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 1005 210", "LineTo 1005 110", "MoveTo 995 200",
                            "LineTo 1015 200", "MoveTo 1001 202", "LineTo 997 196"}));
  // With clipping off, none of the three fields is touched by the line calls above.
  EXPECT_EQ(drawIf.LastX, 7);
  EXPECT_EQ(drawIf.LastY, 8);
  EXPECT_TRUE(drawIf.PenAtLast);
}

TEST_F(DrawIfTest, TextsAreShiftedButNeverClippedAndSettingsPassUnchanged) {
  drawIf.OriginX = 1000;
  drawIf.OriginY = 200;
  ClipTo({0, 0, 1, 1});
  // Only the position is shifted: 1500+1000 = 2500 and -400+200 = -200. The clip rectangle, which
  // covers almost nothing, is ignored.
  TextOut(drawIf, 1500, -400, 0x12, u"自然電位");
  // The width of 3000 passes unchanged. Only x and y receive the origin.
  TextOutWidth(drawIf, -2000, 400, 3000, 0x24, u"見かけ比抵抗");
  SetLineWeight(drawIf, 0);
  SetColor(drawIf, 0x808080);
  SetDrawMode(drawIf, 1);
  EXPECT_EQ(Drawn(), (Lines{"TextOut 2500 -200 0x12 \"自然電位\"",
                            "TextOutWidth -1000 600 3000 0x24 \"見かけ比抵抗\"", "SetLineWeight 0",
                            "SetColor 0x808080", "SetDrawMode 1"}));
}

TEST_F(DrawIfTest, ShiftedCoordinatesBeyondInt32AreHeldAtTheLimit) {
  drawIf.OriginX = kMax;
  drawIf.OriginY = kMin;
  // 10+kMax and -10+kMin overflow int32 and are held at kMax and kMin. The LineTo sums, -10+kMax
  // and 10+kMin, still fit.
  MoveTo(drawIf, 10, -10);
  LineTo(drawIf, -10, 10);
  TextOut(drawIf, 1, -1, 0x11, u"");
  TextOutWidth(drawIf, 1, -1, 5, 0x11, u"");
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 2147483647 -2147483648", "LineTo 2147483637 -2147483638",
                            "TextOut 2147483647 -2147483648 0x11 \"\"",
                            "TextOutWidth 2147483647 -2147483648 5 0x11 \"\""}));

  // The end of a line is computed before the origin is added, so only the sum saturates.
  drawIf.OriginX = -100;
  drawIf.OriginY = 100;
  // The end is (kMax-5)+200 before the origin is added. Adding -100 gives kMax+95, which is held
  // at kMax, while the start kMax-105 = 2147483542 fits.
  HorzLine(drawIf, kMax - 5, 0, 200);
  VertLine(drawIf, 0, kMin + 5, -200);
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 2147483542 100", "LineTo 2147483647 100",
                            "MoveTo -100 -2147483543", "LineTo -100 -2147483648"}));

  // With clipping the held point is also the one remembered.
  drawIf.OriginX = 2000000000;
  drawIf.OriginY = 0;
  ClipTo({kMax - 100, 0, kMax, 100});
  // The start is 147483500+2000000000 = 2147483500, cut to the left edge kMax-100 = 2147483547.
  // The end, 2147484500, exceeds kMax and is held there.
  HorzLine(drawIf, 147483500, 50, 1000);
  EXPECT_EQ(Drawn(), (Lines{"MoveTo 2147483547 50", "LineTo 2147483647 50"}));
  EXPECT_EQ(drawIf.LastX, kMax);
}

}  // namespace
