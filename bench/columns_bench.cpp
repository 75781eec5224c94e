// The body of the resistivity column: one log of 1,000,000 readings drawn through a
// clipping TLxDrawIf onto a surface that does nothing, beside the same number of bare
// calls of that surface.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/NullSurface.h"
#include "bench/RatioReporter.h"
#include "hostapi/Additionaldatastore.h"
#include "hostapi/Drawlogcommon.h"
#include "lib/Lxdrawsurface.h"
#include "logdata/Datakinds.h"
#include "logdata/Resistradatas.h"
#include "viewer/Logcolumns.h"
#include "viewer/Resistrasettingdata.h"
#include "viewer/Viewercodes.h"
#include "viewer/Viewerdata.h"

namespace {

constexpr int32_t kReadings = 1000000;
constexpr int32_t kWidth = 4000;
constexpr int32_t kHeaderHeight = 2000;
constexpr uint32_t kResistivityColumn = kViewerVersionCode + 1;

class Store : public TAdditionalDataStore {
 public:
  explicit Store(TResistraDatas* logs) : Logs(logs) {}
  TBasicAdditionalData* FindData(const String& name) override {
    return name == kDataKindNames[kResistraKind] ? Logs : nullptr;
  }
  TResistraDatas* Logs;
};

// One drawing unit per centimetre below the header.
class Context : public TColumnDrawContext {
 public:
  int32_t DepthToY(const TDepth& depth, int32_t) override { return HeaderHeight + depth.Value / 1000; }
  int32_t ChooseLength(int32_t normal, int32_t) override { return normal; }
};

// A reading every centimetre, 50.0 to 349.9 Ω-m: every segment lies inside the column,
// so each reading reaches the surface as one call.
TResistraDatas& Logs() {
  static TResistraDatas logs(kDataKindNames[kResistraKind], kResistraCode);
  if (logs.Logs.empty()) {
    TResistraData log;
    log.Name = u"ロング";
    for (int32_t i = 0; i < kReadings; ++i) {
      TResistraLog reading;
      reading.Depth = TDepth(i * 1000);
      reading.Resistivity.Value = 500 + i % 3000;
      log.Datas.push_back(reading);
    }
    logs.Logs.push_back(log);
  }
  return logs;
}

struct Column {
  Column() : store(&Logs()) {
    borehole.AdditionalDataStore = &store;
    context.HeaderHeight = kHeaderHeight;
    context.BodyLength = kReadings;
    context.DrawIf.Surface = &surface;
    context.DrawIf.ClipOn = true;
    context.DrawIf.ClipLeft = 0;
    context.DrawIf.ClipTop = 0;
    context.DrawIf.ClipRight = kWidth;
    context.DrawIf.ClipBottom = kHeaderHeight + kReadings;
  }
  NullSurface surface;
  Context context;
  Store store;
  TBoringLogData borehole;
};

Column& TheColumn() {
  static Column column;
  return column;
}

// Counts the calls that reach it.
class CountingSurface : public NullSurface {
 public:
  void MoveTo(int32_t, int32_t) override { ++Calls; }
  void LineTo(int32_t, int32_t) override { ++Calls; }
  void SetColor(int32_t) override { ++Calls; }
  long Calls = 0;
};

// The surface calls of one body: the colour before and after, and per segment a move
// to its start and a line to its end, since with clipping on every segment whose end
// was not cut starts with a move.
constexpr long kBodyCalls = 2 + 2L * (kReadings - 1);

// Baseline: the same calls, made directly.
void BM_BareSurfaceCalls(benchmark::State& state) {
  TLxDrawSurface* surface = &TheColumn().surface;
  for (auto _ : state) {
    benchmark::DoNotOptimize(surface);
    surface->SetColor(0);
    for (int32_t i = 1; i < kReadings; ++i) {
      surface->MoveTo((i - 1) % kWidth, kHeaderHeight + i - 1);
      surface->LineTo(i % kWidth, kHeaderHeight + i);
    }
    surface->SetColor(0);
  }
}

void BM_DrawResistivityColumn(benchmark::State& state) {
  Column& column = TheColumn();
  SetCurrentData(&column.borehole);
  for (auto _ : state) benchmark::DoNotOptimize(DrawColumn(kResistivityColumn, &column.context, kWidth));
  SetCurrentData(nullptr);
}

BENCHMARK(BM_BareSurfaceCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawResistivityColumn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The data, and the logarithmic scale up to 1000 Ω-m from the header, outside every
  // timed loop.
  GetSettingData()->MaxResistivity = 1000;
  Column& column = TheColumn();
  SetCurrentData(&column.borehole);
  DrawColumnHeader(kResistivityColumn, &column.context, kWidth);
  // The baseline is fair only while the body makes as many calls.
  CountingSurface counting;
  column.context.DrawIf.Surface = &counting;
  DrawColumn(kResistivityColumn, &column.context, kWidth);
  column.context.DrawIf.Surface = &column.surface;
  SetCurrentData(nullptr);
  if (counting.Calls != kBodyCalls) {
    std::fprintf(stderr, "the body made %ld surface calls, the baseline %ld\n", counting.Calls, kBodyCalls);
    return 1;
  }
  return RunWithRatios(argc, argv, {{"BM_DrawResistivityColumn", "BM_BareSurfaceCalls"}});
}
