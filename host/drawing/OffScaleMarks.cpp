#include "host/drawing/OffScaleMarks.h"

#include <QString>
#include <algorithm>

#include "host/addons/BoreholeData.h"
#include "host/drawing/Units.h"
#include "hostapi/Columnlayout.h"
#include "lib/Lxjsonio.h"
#include "logdata/Resistradatas.h"

namespace {

constexpr double kLogScaleLeft = 0.9;  // Ω-m at the logarithmic scale's left edge
constexpr int32_t kInset = 70;         // the first log's bar stands this far inside the edge, clear of the border
constexpr int32_t kBarStep = 70;       // each further log's bar stands further in
constexpr int32_t kBarWeight = 3;      // 0.54 mm: a bar, not a grid line
constexpr int32_t kArrow = 120;        // the arrow's length and half its spread
constexpr int32_t kRowHeight = 260;    // a value's line; one log's values below another's

enum class Side { kWithin, kLeft, kRight };

Side SideOf(const TResistraLog& reading, const ResistivityRange& range) {
  if (reading.Resistivity.Value <= 0) return Side::kWithin;  // no value: the viewer breaks its line there
  const long double value = reading.Resistivity.GetFloat();
  if (value > range.maximum) return Side::kRight;
  if (range.logarithmic && value < kLogScaleLeft) return Side::kLeft;
  return Side::kWithin;
}

}  // namespace

std::optional<ResistivityRange> ViewerResistivityRange(ViewerAddon& viewer) {
  try {
    TLxJsonObject settings;
    viewer.build_setting(&settings);
    for (const auto& object : settings.Children) {
      const auto* members = dynamic_cast<const TLxJsonObject*>(object.get());
      if (members == nullptr) continue;
      const ResistivityRange range{GetBoolean(members, u"show_log", true), GetInteger(members, u"max_resistivity", 0)};
      if (range.maximum > 0) return range;
    }
  } catch (...) {
    // Settings that cannot be read leave the column unmarked, as the viewer draws it.
  }
  return std::nullopt;
}

void DrawOffScaleMarks(const OffScalePlace& place, TBoringLogData* borehole, const ResistivityRange& range,
                       TLxDrawSurface& surface) {
  const TResistraDatas* logs = ResistivityLogs(borehole);
  if (logs == nullptr) return;
  surface.SetColor(kColumnInk);
  surface.SetLineWeight(1);
  for (size_t index = 0; index < logs->Logs.size(); ++index) {
    const auto nth = static_cast<int32_t>(std::min<size_t>(index, 8));
    const int32_t labelDrop = nth * kRowHeight;
    const int32_t inset = kInset + nth * kBarStep;
    Side runSide = Side::kWithin;
    int32_t runTop = 0, runBottom = 0;
    const auto endRun = [&] {
      if (runSide == Side::kWithin) return;
      const int32_t x = runSide == Side::kRight ? place.left + place.width - inset : place.left + inset;
      surface.SetLineWeight(kBarWeight);
      surface.MoveTo(x, runTop);
      surface.LineTo(x, std::max(runBottom, runTop + 1));
      surface.SetLineWeight(1);
      runSide = Side::kWithin;
    };
    for (const TResistraLog& reading : logs->Logs[index].Datas) {
      const Side side = SideOf(reading, range);
      const bool shown =
          reading.Depth.HasValue() && reading.Depth.Value >= place.topDepth && reading.Depth.Value <= place.bottomDepth;
      if (side != runSide || !shown) endRun();
      if (side == Side::kWithin || !shown) continue;
      const int32_t y = place.depthToY(reading.Depth.Value);
      if (runSide == Side::kWithin) {
        // A run begins: the arrow points off the scale, the value stands beside it.
        runSide = side;
        runTop = y;
        const bool right = side == Side::kRight;
        const int32_t edge = right ? place.left + place.width - inset : place.left + inset;
        const int32_t back = right ? edge - kArrow : edge + kArrow;
        surface.MoveTo(back, y - kArrow / 2);
        surface.LineTo(edge, y);
        surface.LineTo(back, y + kArrow / 2);
        const QString text = (right ? QStringLiteral("→") : QStringLiteral("←")) +
                             QString::fromStdU16String(reading.Resistivity.GetText());
        surface.TextOut(right ? back - kArrow / 2 : back + kArrow / 2, y + kRowHeight / 2 + labelDrop,
                        right ? kTextToX : kTextFromX, text.toStdU16String());
      }
      runBottom = y;
    }
    endRun();
  }
}
