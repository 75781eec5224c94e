#include "viewer/Potentialcolumn.h"

#include <algorithm>

#include "hostapi/Columnlayout.h"
#include "hostapi/Drawlogcommon.h"
#include "platform/rtl/IntConvert.h"
#include "viewer/Columndrawing.h"
#include "viewer/Viewerdata.h"

double PotentialScale = 0;
int32_t PotentialCentre = 0;

namespace {

// Start of the search for the range: without any value the smallest stays above the
// largest, and the scale falls back to a 50 mV step.
constexpr int64_t kSmallestStart = 100000000;
constexpr int64_t kLargestStart = -100000000;

}  // namespace

void DrawPotentialHeader(TColumnDrawContext& context, int32_t width) {
  TLxDrawIf& d = context.DrawIf;
  const int32_t half = width / 2;
  TextOutWidth(d, half, 400, width, 0x12, kPotentialCaption);
  HorzLine(d, 0, 800, width);

  const TNaturalEvLogData* log = GetNaturalEvLogData(GetCurrentData());
  if (log == nullptr) return;

  // 64 bits: the range of two int32 potentials, and their sum, need 33.
  int64_t smallest = kSmallestStart;
  int64_t largest = kLargestStart;
  for (const TDepthIntObject& entry : log->Datas) {
    if (entry.Value == NO_VALUE) continue;
    smallest = std::min<int64_t>(smallest, entry.Value);
    largest = std::max<int64_t>(largest, entry.Value);
  }
  const int64_t range = largest - smallest;
  const auto t = static_cast<int64_t>(0.8L * static_cast<long double>(range));

  // The bar spans step millivolts: t cut down to its leading one or two digits.
  int64_t step = 50;
  if (t < 50) {
    PotentialScale = static_cast<double>(0.4L * width / 50);
  } else {
    int64_t p = 10;
    while (t / p > 10) p *= 10;
    step = t / p * p;
    PotentialScale = static_cast<double>(0.38L * width / static_cast<long double>(range));  // range > 62
  }
  PotentialCentre = static_cast<int32_t>((smallest + largest) / 2);

  const int32_t h = context.HeaderHeight;
  auto above = [h](int32_t by) { return ClampToInt32(int64_t{h} - by); };
  TextOut(d, half, above(400), 0x12, IntToStr(step) + u"mV");
  SetLineWeight(d, 1);

  // |dx| is at most 0.2 |W|, so left and right stay well inside the int32 range and the
  // arrowheads' 100 units cannot overflow.
  const long double dx = static_cast<long double>(PotentialScale) * static_cast<long double>(step) * 0.5L;
  const int32_t right = TruncToInt32(half + dx);
  const int32_t left = TruncToInt32(half - dx);
  TextOut(d, left, above(310), 0x24, u"-");
  TextOut(d, right, above(310), 0x21, u"+");
  VertLine(d, left, above(300), 200);
  VertLine(d, right, above(300), 200);
  MoveTo(d, left + 100, above(300));
  LineTo(d, left, above(200));
  LineTo(d, left + 100, above(100));
  MoveTo(d, right - 100, above(300));
  LineTo(d, right, above(200));
  LineTo(d, right - 100, above(100));
  MoveTo(d, left, above(200));
  LineTo(d, right, above(200));

  SetColor(d, kColumnGrid);
  VertLine(d, half, h, context.BodyLength);
  SetColor(d, kColumnInk);
}

int32_t DrawPotentialColumn(TColumnDrawContext& context, int32_t width) {
  const TNaturalEvLogData* log = GetNaturalEvLogData(GetCurrentData());
  if (log == nullptr) return 0;
  TLxDrawIf& d = context.DrawIf;
  const int32_t half = width / 2;
  bool penDown = false;
  for (const TDepthIntObject& entry : log->Datas) {
    if (entry.Value == NO_VALUE) {
      penDown = false;
      continue;
    }
    const int32_t y = context.DepthToY(entry.Depth, 1);
    // The centre may stem from another borehole's header: the difference needs 33 bits.
    const long double offset = static_cast<long double>(int64_t{entry.Value} - PotentialCentre);
    const int32_t x = TruncToInt32(offset * static_cast<long double>(PotentialScale) + half);
    if (penDown) {
      LineTo(d, x, y);
    } else {
      MoveTo(d, x, y);
      penDown = true;
    }
  }
  return 1;
}
