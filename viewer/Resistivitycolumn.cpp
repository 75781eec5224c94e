#include "viewer/Resistivitycolumn.h"

#include <cmath>
#include <iterator>

#include "hostapi/Columnlayout.h"
#include "hostapi/Drawlogcommon.h"
#include "platform/rtl/IntConvert.h"
#include "viewer/Columndrawing.h"
#include "viewer/Resistrasettingdata.h"
#include "viewer/Viewerdata.h"

double ResistivityScale = 0;

namespace {

// The logarithmic scale's left edge.
const long double kLog10Of09 = std::log10(0.9L);

int32_t LogX(long double r) {
  return TruncToInt32((std::log10(r) - kLog10Of09) * static_cast<long double>(ResistivityScale));
}

int32_t LinearX(long double v) { return TruncToInt32(v * static_cast<long double>(ResistivityScale)); }

// H plus by, where H comes from the host.
int32_t BelowHeader(const TColumnDrawContext& context, int64_t by) {
  return ClampToInt32(context.HeaderHeight + by);
}

void DrawLegend(TColumnDrawContext& context, int32_t width, const TResistraDatas& logs) {
  TLxDrawIf& d = context.DrawIf;
  const int32_t lx = context.ChooseLength(1000, 1500);
  const int32_t ly = context.ChooseLength(kLegendTop, kLegendTopLarge);
  const int32_t textX = ClampToInt32(int64_t{lx} + 500);
  const int32_t textWidth = ClampToInt32(int64_t{width} - 600 - lx);
  for (size_t i = 0; i < logs.Logs.size(); ++i) {
    const int32_t y = ClampToInt32(ly + kLegendRowHeight * static_cast<int64_t>(i));
    SetColor(d, ResistivityLogColour(i));
    HorzLine(d, lx, y, 400);
    TextOutWidth(d, textX, y, textWidth, 0x11, logs.Logs[i].Name);
  }
  SetColor(d, kColumnInk);
}

// Decades from 1 up to max, each labelled, with its tick and black grid line, and grey
// lines at 2 to 10 times the decade up to the first one beyond max or the right edge.
void DrawLogScale(TColumnDrawContext& context, int32_t width, int32_t max) {
  TLxDrawIf& d = context.DrawIf;
  const int32_t h = context.HeaderHeight;
  ResistivityScale = static_cast<double>(width / (std::log10(static_cast<long double>(max)) - kLog10Of09));
  // 64 bits: the decade after 10^9, and 10 times 10^9, do not fit in 32.
  for (int64_t decade = 1; decade <= max; decade *= 10) {
    const int32_t x = LogX(static_cast<long double>(decade));
    TextOut(d, x, BelowHeader(context, -120), 0x22, IntToStr(decade));
    SetLineWeight(d, 1);
    SetColor(d, kColumnInk);
    VertLine(d, x, h, -100);
    VertLine(d, x, h, context.BodyLength);
    SetLineWeight(d, 0);
    SetColor(d, kColumnGrid);
    for (int64_t k = 2; k <= 10; ++k) {
      const int64_t v = k * decade;
      const int32_t xk = LogX(static_cast<long double>(v));
      if (xk > width) break;
      VertLine(d, xk, h, context.BodyLength);
      if (v > max) break;
    }
  }
}

struct TLinearSteps {
  int32_t Tick;
  int32_t Label;
};

TLinearSteps LinearSteps(int32_t max) {
  if (max <= 5) return {1, 1};
  if (max <= 10) return {1, 2};
  if (max <= 20) return {5, 5};
  if (max <= 50) return {5, 10};
  if (max <= 100) return {10, 20};
  if (max <= 200) return {50, 50};
  if (max <= 500) return {50, 100};
  if (max <= 1000) return {100, 200};
  if (max <= 2000) return {500, 500};
  if (max <= 10000) return {1000, 1000};
  // Beyond the table its 1-2-5 pattern goes on a decade at a time, so that a large
  // maximum draws some ten ticks instead of one per 1000 Ω-m.
  int32_t decade = 10000;
  while (max > 10 * static_cast<int64_t>(decade)) decade *= 10;
  if (max <= 2 * static_cast<int64_t>(decade)) return {decade / 2, decade / 2};
  if (max <= 5 * static_cast<int64_t>(decade)) return {decade / 2, decade};
  return {decade, 2 * decade};
}

// A tick at every tick step up to max; at multiples of the label step also a label
// and a black grid line, after which the plain ticks are grey.
void DrawLinearScale(TColumnDrawContext& context, int32_t width, int32_t max) {
  TLxDrawIf& d = context.DrawIf;
  const int32_t h = context.HeaderHeight;
  ResistivityScale = static_cast<double>(static_cast<long double>(width) / max);
  const TLinearSteps steps = LinearSteps(max);
  // 64 bits: near the top of the int32 range the tick after the last one overflows.
  for (int64_t v = steps.Tick; v <= max; v += steps.Tick) {
    const int32_t x = LinearX(static_cast<long double>(v));
    if (v % steps.Label != 0) {
      VertLine(d, x, h, -100);
      continue;
    }
    TextOutWidth(d, x, BelowHeader(context, -120), 250, v == max ? 0x24 : 0x22, IntToStr(v));
    SetLineWeight(d, 1);
    SetColor(d, kColumnInk);
    VertLine(d, x, h, -100);
    VertLine(d, x, h, context.BodyLength);
    SetColor(d, kColumnGrid);
    SetLineWeight(d, 0);
  }
}

}  // namespace

int32_t ResistivityLogColour(size_t index) { return kLogColours[index % std::size(kLogColours)]; }

void DrawResistivityHeader(TColumnDrawContext& context, int32_t width) {
  TLxDrawIf& d = context.DrawIf;
  const int32_t half = width / 2;
  TextOutWidth(d, half, 400, width, 0x12, kResistivityCaption);
  HorzLine(d, 0, 800, width);

  const TResistraDatas* logs = GetResistraDatas(GetCurrentData());
  if (logs == nullptr) return;
  DrawLegend(context, width, *logs);
  TextOut(d, half, BelowHeader(context, -int64_t{context.ChooseLength(500, 800)}), 0x12, u"Ω-m");

  const TResistraSettingData* settings = GetSettingData();
  const int32_t max = settings->MaxResistivity;
  if (max <= 0) return;
  if (settings->ShowLog) {
    DrawLogScale(context, width, max);
  } else {
    DrawLinearScale(context, width, max);
  }
  SetLineWeight(d, 1);
  SetColor(d, kColumnInk);
}

int32_t DrawResistivityColumn(TColumnDrawContext& context) {
  const TResistraDatas* logs = GetResistraDatas(GetCurrentData());
  if (logs == nullptr) return 0;
  TLxDrawIf& d = context.DrawIf;
  const bool logarithmic = GetSettingData()->ShowLog;
  for (size_t i = 0; i < logs->Logs.size(); ++i) {
    SetColor(d, ResistivityLogColour(i));
    bool penDown = false;
    for (const TResistraLog& reading : logs->Logs[i].Datas) {
      if (reading.Resistivity.Value <= 0) {  // NO_VALUE included
        penDown = false;
        continue;
      }
      const int32_t y = context.DepthToY(reading.Depth, 1);
      const long double r = reading.Resistivity.GetFloat();
      const int32_t x = logarithmic ? LogX(r) : LinearX(r);
      if (penDown) {
        LineTo(d, x, y);
      } else {
        MoveTo(d, x, y);
        penDown = true;
      }
    }
  }
  SetColor(d, kColumnInk);
  return 1;
}
