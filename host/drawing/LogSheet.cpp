/*
 * Lays boreholes out side by side on one sheet and draws them. LayoutSheet builds a panel per
 * borehole, gives every panel the tallest header and the same span of sheet depths, and sets each
 * panel's x and drop. After that, the sheet's getters read only the front panel, which then stands
 * for all of them. A sheet depth becomes a panel's own depth by subtracting the panel's drop,
 * which ShowDepths does for each panel.
 */
#include "host/drawing/LogSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "host/drawing/Units.h"

int32_t LogSheet::Width() const {
  if (panels.empty()) return 0;
  // Panels are placed left to right, so the last one's right edge is the sheet's width. The sum is
  // taken in 64 bits and capped.
  const int64_t right = static_cast<int64_t>(panels.back().left) + panels.back().layout.Width();
  return static_cast<int32_t>(std::min<int64_t>(right, std::numeric_limits<int32_t>::max()));
}

int32_t LogSheet::HeaderHeight() const { return panels.empty() ? 0 : panels.front().layout.headerHeight; }
int32_t LogSheet::Height() const { return panels.empty() ? 0 : panels.front().layout.Height(); }
int32_t LogSheet::PageHeight() const { return panels.empty() ? 0 : panels.front().layout.PageHeight(); }
// An empty sheet reports 1000 units per metre, the layout's own default.
int32_t LogSheet::UnitsPerMetre() const { return panels.empty() ? 1000 : panels.front().layout.unitsPerMetre; }
int32_t LogSheet::TopDepth() const {
  return panels.empty() ? 0 : panels.front().layout.topDepth + panels.front().drop;
}
int32_t LogSheet::BottomDepth() const {
  return panels.empty() ? 0 : panels.front().layout.bottomDepth + panels.front().drop;
}

void LogSheet::ShowDepths(int32_t top, int32_t bottom) {
  // E.g. with a panel dropped 2 m, the sheet's depth 0 is that panel's own depth −2 m.
  for (Panel& panel : panels) panel.layout.ShowDepths(top - panel.drop, bottom - panel.drop);
}

void LogSheet::SetUnitsPerMetre(int32_t unitsPerMetre) {
  // The widths stay: only the bodies' lengths follow the scale.
  for (Panel& panel : panels) {
    // The scale is held between 10 and 100000 units per metre, and each panel's current depths are
    // shown again under it.
    panel.layout.unitsPerMetre = std::clamp(unitsPerMetre, 10, 100000);
    panel.layout.ShowDepths(panel.layout.topDepth, panel.layout.bottomDepth);
  }
}

const LogSheet::Panel* LogSheet::PanelAt(int32_t x) const {
  for (const Panel& panel : panels) {
    // A panel owns its left edge but not its right, so an x on a boundary belongs to the panel on
    // the right. The sum is taken in 64 bits to stay clear of overflow.
    if (x >= panel.left && x < static_cast<int64_t>(panel.left) + panel.layout.Width()) return &panel;
  }
  return nullptr;
}

LogSheet LayoutSheet(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes, int32_t unitsPerMetre,
                     const BoreholeGeology& geology, Hang hang) {
  // Beyond ten kilometres apart no two collars can be; the bound keeps the sums in range.
  constexpr int64_t kFarthest = 10000LL * kDepthUnitsPerMetre;
  LogSheet sheet;
  int32_t header = 0;
  for (TBoringLogData* borehole : boreholes) {
    LogSheet::Panel panel{borehole, LayoutLog(viewer, borehole, unitsPerMetre, hang == Hang::Elevation), 0};
    if (const auto found = geology.boreholes.find(borehole); found != geology.boreholes.end()) {
      AddGeology(panel.layout, found->second, geology.columns);
      // A borehole may have a null geology entry, which gives no collar.
      const std::optional<double> collar = found->second ? found->second->collarElevation : std::nullopt;
      if (hang == Hang::Elevation && collar && std::isfinite(*collar)) {
        // Clamped to ±10 km, two collars differ by at most 20 km, which is 2e9 TDepth units and
        // still fits the int32 drop.
        panel.layout.collarElevation =
            std::llround(std::clamp(*collar * kDepthUnitsPerMetre, -1.0 * kFarthest, 1.0 * kFarthest));
        sheet.topElevation = std::max(sheet.topElevation.value_or(INT64_MIN), *panel.layout.collarElevation);
      }
    }
    header = std::max(header, panel.layout.headerHeight);
    // Saved before the depths are widened below, so it keeps where the borehole's own log ends.
    panel.logBottom = panel.layout.bottomDepth;
    sheet.panels.push_back(std::move(panel));
  }
  int64_t bottom = 0;
  for (LogSheet::Panel& panel : sheet.panels) {
    // A borehole without an elevation keeps a drop of 0 and hangs from the sheet's top. E.g.
    // collars at 52.3 m and 50.1 m give the lower borehole a drop of 2.2 m.
    if (panel.layout.collarElevation) panel.drop = static_cast<int32_t>(*sheet.topElevation - *panel.layout.collarElevation);
    bottom = std::max(bottom, static_cast<int64_t>(panel.layout.bottomDepth) + panel.drop);
  }
  bottom = std::min<int64_t>(bottom, std::numeric_limits<int32_t>::max());
  int64_t left = 0;
  for (LogSheet::Panel& panel : sheet.panels) {
    // The tallest header is known only after the first pass, so it is applied here. Every panel
    // then shows the sheet depths from 0 to the deepest panel's bottom, in its own depths minus
    // its drop.
    panel.layout.headerHeight = header;
    panel.layout.ShowDepths(-panel.drop, static_cast<int32_t>(bottom - panel.drop));
    panel.left = static_cast<int32_t>(std::min<int64_t>(left, std::numeric_limits<int32_t>::max()));
    left += panel.layout.Width();
  }
  return sheet;
}

void DrawSheet(const LogSheet& sheet, ViewerAddon& viewer, QPainter& painter, PainterSurface::Lines lines,
               const DrawProgress& progress) {
  for (size_t i = 0; i < sheet.panels.size(); ++i) {
    // Progress is reported before each panel, with the count of panels already done.
    if (progress) progress(i, sheet.panels.size());
    const LogSheet::Panel& panel = sheet.panels[i];
    painter.save();
    painter.translate(panel.left, 0);
    {
      // The surface ends before DrawGeology paints straight on the painter. save and restore keep
      // each panel's translation from adding to the next one's.
      PainterSurface surface(painter, lines);
      DrawLog(panel.layout, viewer, panel.borehole, surface);
    }
    DrawGeology(panel.layout, painter);
    painter.restore();
  }
}
