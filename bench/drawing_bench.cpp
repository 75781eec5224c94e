// A borehole of 1,000,000 readings (one resistivity log, a reading every 0.1 mm down to
// 100 m) drawn whole through the real viewer onto a 300 dpi picture, thinned beside
// segment by segment, for a smooth and a noisy series; then the size of its SVG at 1:100.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QSvgGenerator>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>
#include <memory>
#include <random>

#include "bench/NullSurface.h"
#include "bench/RatioReporter.h"
#include "host/addons/DataAddon.h"
#include "host/addons/HostBorehole.h"
#include "host/addons/ViewerAddon.h"
#include "host/drawing/LogSheet.h"
#include "logdata/Datakinds.h"
#include "logdata/Resistradatas.h"

namespace {

constexpr int kReadings = 1000000;
constexpr double kDpi = 300;

struct Borehole {
  DataAddon data{ADDON_DIR "/ResistraData.so"};
  ViewerAddon viewer{ADDON_DIR "/Resistra.so"};
  HostBorehole borehole{u"bench"};
  TBasicAdditionalData* object = nullptr;
  LogSheet sheet;

  explicit Borehole(bool noisy) {
    data.create_data(kResistraCode, &object);
    auto* logs = dynamic_cast<TResistraDatas*>(object);
    TResistraData log;
    log.Name = u"ロング";
    std::mt19937 random(1);
    std::uniform_int_distribution<int> noise(-200, 200);
    for (int i = 0; i < kReadings; ++i) {
      TResistraLog reading;
      reading.Depth = TDepth(i * 10);  // 0.1 mm
      // 10 to 90 Ω-m: inside the scale, so the curve is never cut.
      reading.Resistivity.Value = 500 + static_cast<int>(200 * std::sin(i / 20000.0)) + (noisy ? noise(random) : 0);
      log.Datas.push_back(reading);
    }
    logs->Logs.push_back(log);
    borehole.Register(kDataKindNames[kResistraKind], object);
    sheet = LayoutSheet(viewer, {&borehole}, 1000);
  }
  ~Borehole() { data.destroy_data(&object); }
};

Borehole& Smooth() {
  static Borehole borehole(false);
  return borehole;
}
Borehole& Noisy() {
  static Borehole borehole(true);
  return borehole;
}

void Draw(benchmark::State& state, Borehole& borehole, PainterSurface::Lines lines) {
  const double scale = kDpi / 2540.0;
  QImage image(static_cast<int>(borehole.sheet.Width() * scale) + 1,
               static_cast<int>(borehole.sheet.PageHeight() * scale) + 1, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    DrawSheet(borehole.sheet, borehole.viewer, painter, lines);
  }
}

// The lines the viewer sends for the curve, kept to be sent again: the drawing of the
// readings alone, without the viewer's own work or the page around it.
class LineRecorder : public NullSurface {
 public:
  struct Call {
    bool line;
    int32_t x, y;
  };
  void MoveTo(int32_t x, int32_t y) override {
    if (x == pen_.x && y == pen_.y) {
      run_.push_back({false, x, y});  // the clipping drawer's move before each segment
      return;
    }
    EndRun();
    pen_ = {false, x, y};
    run_.push_back(pen_);
  }
  void LineTo(int32_t x, int32_t y) override {
    pen_ = {true, x, y};
    run_.push_back(pen_);
    ++lines_;
  }
  // The grid and frame lines, one segment each, are left out: they cost the same
  // however the curve is drawn.
  void EndRun() {
    if (lines_ > 1) calls.insert(calls.end(), run_.begin(), run_.end());
    run_.clear();
    lines_ = 0;
  }
  std::vector<Call> calls;

 private:
  Call pen_{false, 0, 0};
  std::vector<Call> run_;
  int lines_ = 0;
};

const std::vector<LineRecorder::Call>& Calls(Borehole& borehole) {
  static std::map<Borehole*, LineRecorder> recorded;
  LineRecorder& recorder = recorded[&borehole];
  if (recorder.calls.empty()) {
    DrawLog(borehole.sheet.panels[0].layout, borehole.viewer, &borehole.borehole, recorder);
    recorder.EndRun();
  }
  return recorder.calls;
}

// Through the interface, as the viewer calls.
[[gnu::noinline]] void Send(const std::vector<LineRecorder::Call>& calls, TLxDrawSurface& surface) {
  for (const LineRecorder::Call& call : calls) {
    if (call.line) surface.LineTo(call.x, call.y);
    else surface.MoveTo(call.x, call.y);
  }
}

void Replay(benchmark::State& state, Borehole& borehole, PainterSurface::Lines lines) {
  const auto& calls = Calls(borehole);
  const double scale = kDpi / 2540.0;
  QImage image(static_cast<int>(borehole.sheet.Width() * scale) + 1,
               static_cast<int>(borehole.sheet.PageHeight() * scale) + 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.scale(scale, scale);
    PainterSurface surface(painter, lines);
    Send(calls, surface);
  }
  state.counters["calls"] = static_cast<double>(calls.size());
}

// The floor under both: reading the recorded calls and making them, onto nothing.
void BM_NoisyCurveCallsAlone(benchmark::State& state) {
  const auto& calls = Calls(Noisy());
  NullSurface surface;
  for (auto _ : state) Send(calls, surface);
}

void BM_SmoothCurveSegments(benchmark::State& state) { Replay(state, Smooth(), PainterSurface::Lines::EachSegment); }
void BM_SmoothCurveThinned(benchmark::State& state) { Replay(state, Smooth(), PainterSurface::Lines::Thinned); }
void BM_NoisyCurveSegments(benchmark::State& state) { Replay(state, Noisy(), PainterSurface::Lines::EachSegment); }
void BM_NoisyCurveThinned(benchmark::State& state) { Replay(state, Noisy(), PainterSurface::Lines::Thinned); }
BENCHMARK(BM_SmoothCurveSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothCurveThinned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoisyCurveSegments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NoisyCurveThinned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoisyCurveCallsAlone)->Unit(benchmark::kMillisecond);

// What the viewer itself costs: the same calls onto a surface that does nothing.
void BM_SmoothViewerOnly(benchmark::State& state) {
  NullSurface surface;
  for (auto _ : state) DrawLog(Smooth().sheet.panels[0].layout, Smooth().viewer, &Smooth().borehole, surface);
}
BENCHMARK(BM_SmoothViewerOnly)->Unit(benchmark::kMillisecond);

void BM_SmoothSegments(benchmark::State& state) { Draw(state, Smooth(), PainterSurface::Lines::EachSegment); }
void BM_SmoothThinned(benchmark::State& state) { Draw(state, Smooth(), PainterSurface::Lines::Thinned); }
void BM_NoisySegments(benchmark::State& state) { Draw(state, Noisy(), PainterSurface::Lines::EachSegment); }
void BM_NoisyThinned(benchmark::State& state) { Draw(state, Noisy(), PainterSurface::Lines::Thinned); }

BENCHMARK(BM_SmoothSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmoothThinned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoisySegments)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NoisyThinned)->Unit(benchmark::kMillisecond);

// The SVG at 1:100 as the export writes it (96 dpi).
qsizetype SvgBytes(Borehole& borehole, PainterSurface::Lines lines) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setResolution(96);
  const double scale = 96 / 2540.0;
  generator.setSize(QSize(static_cast<int>(borehole.sheet.Width() * scale) + 1,
                          static_cast<int>(borehole.sheet.PageHeight() * scale) + 1));
  QPainter painter(&generator);
  painter.scale(scale, scale);
  DrawSheet(borehole.sheet, borehole.viewer, painter, lines);
  painter.end();
  return bytes.size();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Smooth();  // made before any timing
  Noisy();
  const int status = RunWithRatios(argc, argv, {{"BM_SmoothCurveSegments", "BM_SmoothCurveThinned"},
                                                {"BM_NoisyCurveSegments", "BM_NoisyCurveThinned"},
                                                {"BM_NoisyCurveThinned", "BM_NoisyCurveCallsAlone"},
                                                {"BM_SmoothSegments", "BM_SmoothThinned"},
                                                {"BM_NoisySegments", "BM_NoisyThinned"},
                                                {"BM_SmoothThinned", "BM_SmoothViewerOnly"}});
  for (auto [name, borehole] : {std::pair{"smooth", &Smooth()}, std::pair{"noisy", &Noisy()}}) {
    std::printf("SVG at 1:100, %s: %.2f MB thinned, %.2f MB segment by segment\n", name,
                SvgBytes(*borehole, PainterSurface::Lines::Thinned) / 1e6,
                SvgBytes(*borehole, PainterSurface::Lines::EachSegment) / 1e6);
  }
  return status;
}
