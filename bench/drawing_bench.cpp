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
#include <memory>
#include <random>

#include "bench/RatioReporter.h"
#include "host/DataAddon.h"
#include "host/HostBorehole.h"
#include "host/LogSheet.h"
#include "host/ViewerAddon.h"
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
      reading.Resistivity.Value = 300 + static_cast<int>(250 * std::sin(i / 20000.0)) + (noisy ? noise(random) : 0);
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
  const int status = RunWithRatios(argc, argv, {{"BM_SmoothSegments", "BM_SmoothThinned"},
                                                {"BM_NoisySegments", "BM_NoisyThinned"}});
  for (auto [name, borehole] : {std::pair{"smooth", &Smooth()}, std::pair{"noisy", &Noisy()}}) {
    std::printf("SVG at 1:100, %s: %.2f MB thinned, %.2f MB segment by segment\n", name,
                SvgBytes(*borehole, PainterSurface::Lines::Thinned) / 1e6,
                SvgBytes(*borehole, PainterSurface::Lines::EachSegment) / 1e6);
  }
  return status;
}
