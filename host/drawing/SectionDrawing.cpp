/*
 * Draws one window of a laid-out section onto a QPainter, in drawing units. DrawSectionWindow
 * builds a Frame that maps sheet x and depths to page coordinates, and a copy of the sheet cut
 * down to the window's panels and depths. It then draws in a fixed order: the ground and
 * correlation lines clipped to the body, the panels over them, and last the elevation scales, the
 * distance ruler and the outer frame through one PainterSurface. The optional LayerSwitch is told
 * the layer before each group, so a layered device can sort what follows.
 */
#include "host/drawing/SectionDrawing.h"

#include <QPen>
#include <algorithm>
#include <cmath>

#include "host/drawing/Units.h"

namespace {

constexpr int32_t kInk = 0x000000;
constexpr double kGroundWeight = 25;       // the ground line, 0.25 mm
constexpr double kCorrelationWeight = 18;  // as a layer boundary in the column

String Text(const QString& text) { return text.toStdU16String(); }

// The window of the sheet: its depths shown, and only the panels that reach into it.
LogSheet WindowSheet(const Section& section, const SectionWindow& window) {
  LogSheet sheet = section.sheet;
  sheet.panels.clear();
  for (const LogSheet::Panel& panel : section.sheet.panels) {
    // A panel is kept when its x range overlaps the window's; touching at an edge is not enough.
    // The right edge is summed in 64 bits so a panel near the int32 limit cannot overflow.
    if (panel.left < window.right && static_cast<int64_t>(panel.left) + panel.layout.Width() > window.left) {
      sheet.panels.push_back(panel);
    }
  }
  sheet.ShowDepths(window.topDepth, window.bottomDepth);
  return sheet;
}

// Places on the drawn window, in its drawing units.
struct Frame {
  const Section& section;
  const SectionWindow& window;
  double header = 0, bodyBottom = 0, unitsPerMetre = 0;

  // bodyBottom is the header plus the window's depth span scaled to paper: at 1000 units per metre
  // (1:100), a 20 m window puts it 20000 units below the header.
  Frame(const Section& s, const SectionWindow& w)
      : section(s),
        window(w),
        header(s.sheet.HeaderHeight()),
        bodyBottom(header +
                   (static_cast<double>(w.bottomDepth) - w.topDepth) * s.sheet.UnitsPerMetre() / kDepthUnitsPerMetre),
        unitsPerMetre(s.sheet.UnitsPerMetre()) {}
  double Width() const { return static_cast<double>(window.right) - window.left; }
  // The left elevation scale takes the first kElevationScaleWidth units, so the section starts
  // there; WindowSize leaves as much again to the right of SectionRight.
  double SectionLeft() const { return kElevationScaleWidth; }
  double SectionRight() const { return kElevationScaleWidth + Width(); }
  // The x on the page of an x of the sheet.
  double X(double sheetX) const { return SectionLeft() + sheetX - window.left; }
  // The y of a depth of the sheet (TDepth value).
  double Y(double sheetDepth) const {
    return header + (sheetDepth - window.topDepth) * unitsPerMetre / kDepthUnitsPerMetre;
  }
  // The y of a depth in metres below the collar of panel i.
  double Y(size_t i, double metres) const { return Y(section.sheet.panels[i].drop + metres * kDepthUnitsPerMetre); }
};

// Where the lines between borehole i and the next end: the edges of their panels that
// face each other.
std::pair<double, double> FacingEdges(const Section& section, size_t i) {
  const LogSheet::Panel& a = section.sheet.panels[i];
  const LogSheet::Panel& b = section.sheet.panels[i + 1];
  // Panel i is the left one when its axis is not right of the next one's; the line then runs from
  // its right edge to the next panel's left edge, otherwise from its left edge to the next panel's
  // right edge. Needs i + 1 < panels.size().
  if (section.axes[i] <= section.axes[i + 1]) return {a.left + a.layout.Width(), b.left};
  return {a.left, b.left + b.layout.Width()};
}

void DrawLinesBehind(const Section& section, const Frame& at, QPainter& painter, const LayerSwitch& layer) {
  const auto pen = [](double weight, bool dashed) {
    QPen made(Qt::black);
    made.setWidthF(weight);
    // Flat caps keep each line ending exactly on the panel edges it joins.
    made.setCapStyle(Qt::FlatCap);
    if (dashed) made.setDashPattern({8, 5});  // in widths: 1.4 mm and 0.9 mm
    return made;
  };
  const size_t count = section.sheet.panels.size();
  if (layer) layer(SectionLayer::Boundaries);
  painter.setPen(pen(kGroundWeight, false));
  for (size_t i = 0; i + 1 < count; ++i) {
    const auto [from, to] = FacingEdges(section, i);
    // Overlapping panels put the facing edges in the wrong order for their side; the gap has no
    // width, so nothing is drawn there.
    if ((from < to) != (section.axes[i] <= section.axes[i + 1])) continue;  // drawn over each other
    // Both ends are at collars, so the ground line slopes between the two collar elevations.
    painter.drawLine(QPointF(at.X(from), at.Y(i, 0)), QPointF(at.X(to), at.Y(i + 1, 0)));
  }
  if (layer) layer(SectionLayer::Correlation);
  for (const CorrelationLine& line : section.correlation) {
    // The line joins panel line.left and the panel after it.
    const size_t i = line.left;
    const auto [from, to] = FacingEdges(section, i);
    if ((from < to) != (section.axes[i] <= section.axes[i + 1])) continue;
    // A pinch-out line stops in the middle of the gap, at endDepth below the collar of the
    // borehole it starts from.
    const double halfway = (from + to) / 2;
    switch (line.kind) {
      case CorrelationLine::Kind::Solid:
        painter.setPen(pen(kCorrelationWeight, false));
        // leftDepth is measured below panel i's collar, rightDepth below panel i + 1's.
        painter.drawLine(QPointF(at.X(from), at.Y(i, line.leftDepth)), QPointF(at.X(to), at.Y(i + 1, line.rightDepth)));
        break;
      case CorrelationLine::Kind::PinchesOutRight:
        painter.setPen(pen(kCorrelationWeight, true));
        painter.drawLine(QPointF(at.X(from), at.Y(i, line.leftDepth)), QPointF(at.X(halfway), at.Y(i, line.endDepth)));
        break;
      case CorrelationLine::Kind::PinchesOutLeft:
        painter.setPen(pen(kCorrelationWeight, true));
        painter.drawLine(QPointF(at.X(to), at.Y(i + 1, line.rightDepth)),
                         QPointF(at.X(halfway), at.Y(i + 1, line.endDepth)));
        break;
    }
  }
}

// The panels, as the log sheet draws them; then each layer boundary across the column
// again, on the layer of boundaries.
void DrawPanels(const LogSheet& sheet, const Frame& at, ViewerAddon& viewer, QPainter& painter,
                PainterSurface::Lines lines, const LayerSwitch& layer) {
  for (const LogSheet::Panel& panel : sheet.panels) {
    painter.save();
    // Only x is shifted, so each panel draws in its own x coordinates while the y values from
    // Frame stay page coordinates.
    painter.translate(at.X(panel.left), 0);
    if (layer) layer(SectionLayer::Logs);
    {
      // The surface lives only while the log is drawn; the geology after it is drawn straight on
      // the painter.
      PainterSurface surface(painter, lines);
      DrawLog(panel.layout, viewer, panel.borehole, surface);
    }
    if (layer) layer(SectionLayer::Boreholes);
    DrawGeology(panel.layout, painter);
    // The column's x span is in panel coordinates, which match the translated painter.
    if (const auto column = GeologyColumnSpan(panel.layout, GeologyField::Pattern)) {
      if (layer) layer(SectionLayer::Boundaries);
      const double left = column->first;
      const double right = column->second;
      QPen pen(Qt::black);
      pen.setWidthF(kCorrelationWeight);
      painter.setPen(pen);
      for (const BedLayer& bed : panel.layout.geology->layers) {
        // A bed's bottom in metres below the collar becomes a sheet depth by adding the panel's
        // drop, rounded to whole depth units.
        const int64_t depth = panel.drop + std::llround(bed.bottom * kDepthUnitsPerMetre);
        // Only boundaries strictly inside the window are drawn; one exactly at its top or bottom
        // is skipped.
        if (depth <= sheet.TopDepth() || depth >= sheet.BottomDepth()) continue;
        const double y = at.Y(static_cast<double>(depth));
        painter.drawLine(QPointF(left, y), QPointF(right, y));
      }
    }
    painter.restore();
  }
}

// Ticks every metre (every ten at small scales), labelled every one, five or ten.
void DrawElevationScales(const Section& section, const Frame& at, TLxDrawSurface& surface) {
  // Without a top elevation, the scale shows depth below the sheet top instead of elevation.
  const bool elevations = section.sheet.topElevation.has_value();
  const int64_t top = section.sheet.topElevation.value_or(0);
  const int32_t perMetre = section.sheet.UnitsPerMetre();
  const int tickStep = perMetre >= 100 ? 1 : 10;
  // At 1:100 (1000 units per metre) every metre is ticked and labelled; at 1:500 (200) labels come
  // every 5 m; at 1:2000 (50) ticks and labels every 10 m; below 20 units per metre labels come
  // every 50 m.
  const int labelStep = perMetre >= 500 ? 1 : perMetre >= 100 ? 5 : perMetre >= 20 ? 10 : 50;
  // Elevation falls as depth grows, so the value is top minus depth; both are in depth units.
  const auto valueAt = [&](int64_t sheetDepth) { return elevations ? top - sheetDepth : sheetDepth; };
  // The whole metres of the value within the window, as sheet depths.
  const int64_t first = valueAt(at.window.topDepth), last = valueAt(at.window.bottomDepth);
  // With elevations, first is the larger value, and with depths it is the smaller; max and min let
  // one loop count down either way.
  const int64_t high = std::max(first, last), low = std::min(first, last);
  const auto floorMetre = [](int64_t v) {
    // Rounds toward minus infinity where integer division rounds toward zero: a value of -1 gives
    // metre -1, not 0.
    return v >= 0 ? v / kDepthUnitsPerMetre : -((-v + kDepthUnitsPerMetre - 1) / kDepthUnitsPerMetre);
  };
  for (const bool right : {false, true}) {
    const int32_t edge = static_cast<int32_t>(right ? at.SectionRight() : at.SectionLeft());
    surface.MoveTo(edge, static_cast<int32_t>(at.header));
    surface.LineTo(edge, static_cast<int32_t>(at.bodyBottom));
    // The caption sits 300 units above the header, centred across the scale's width.
    surface.TextOutWidth(right ? edge + kElevationScaleWidth / 2 : edge - kElevationScaleWidth / 2,
                         static_cast<int32_t>(at.header) - 300, kElevationScaleWidth - 100, kTextCentredOnX,
                         elevations ? u"標高(m)" : u"深度(m)");
    // Counts down from the highest whole metre in the window; the first metre below low ends the
    // loop.
    for (int64_t metre = floorMetre(high); metre * kDepthUnitsPerMetre >= low; --metre) {
      if (metre % tickStep != 0) continue;
      // Back from the metre value to a sheet depth, to place its y.
      const int64_t sheetDepth = elevations ? top - metre * kDepthUnitsPerMetre : metre * kDepthUnitsPerMetre;
      const auto y = static_cast<int32_t>(std::lround(at.Y(static_cast<double>(sheetDepth))));
      const bool labelled = metre % labelStep == 0;
      // Labelled ticks are 2.5 mm long, the others 1.2 mm, pointing outward on each side.
      const int32_t tick = labelled ? 250 : 120;
      surface.MoveTo(edge, y);
      surface.LineTo(right ? edge + tick : edge - tick, y);
      if (!labelled) continue;
      const std::string label = std::to_string(metre);
      surface.TextOut(right ? edge + 320 : edge - 320, y, right ? kTextFromX : kTextToX,
                      String(label.begin(), label.end()));
    }
  }
}

// The step of the distance ruler: 1, 2 or 5 times a power of ten metres, a centimetre
// apart at least on paper.
double RulerStep(double unitsPerMetre) {
  // At 200 units per metre (1:500), 1 m gives 200 and 2 m gives 400, but 5 m gives 1000, so the
  // step is 5 m. The loop starts at power 1, so the step is never below 1 m.
  for (double power = 1;; power *= 10) {
    for (const double step : {1.0, 2.0, 5.0}) {
      if (step * power * unitsPerMetre >= 1000) return step * power;
    }
  }
}

void DrawDistances(const Section& section, const Frame& at, TLxDrawSurface& surface) {
  const double perMetre = section.HorizontalUnitsPerMetre();
  // The ruler runs 3.5 mm below the body, across the section's width only.
  const auto y = static_cast<int32_t>(at.bodyBottom + 350);
  const int32_t left = static_cast<int32_t>(at.SectionLeft()), right = static_cast<int32_t>(at.SectionRight());
  surface.MoveTo(left, y);
  surface.LineTo(right, y);
  surface.TextOutWidth(left / 2, y + 250, kElevationScaleWidth - 100, kTextCentredOnX, u"距離(m)");
  const double step = RulerStep(perMetre);
  // The first multiple of step at or right of the window's left edge: with window.left 4000,
  // originX 300, 200 units per metre and step 5, (3700 / 200) / 5 = 3.7 rounds up to 4, so the
  // first tick is 20 m.
  const double firstMetre = std::ceil((at.window.left - section.originX) / perMetre / step) * step;
  for (double metres = firstMetre;; metres += step) {
    const double x = at.X(section.DistanceToX(metres));
    // The half unit admits a tick that falls on the right edge up to rounding.
    if (x > at.SectionRight() + 0.5) break;
    const auto ix = static_cast<int32_t>(std::lround(x));
    surface.MoveTo(ix, y);
    surface.LineTo(ix, y + 150);
    const QString label = QString::number(metres, 'f', step < 1 ? 1 : 0);
    surface.TextOut(ix, y + 280, kTextCentredOnX, Text(label));
  }
  // Each borehole: a mark above the ruler, its name, distance and offset below.
  for (size_t i = 0; i < section.sheet.panels.size(); ++i) {
    const double x = at.X(section.axes[i]);
    if (x < at.SectionLeft() || x > at.SectionRight()) continue;
    const auto ix = static_cast<int32_t>(std::lround(x));
    // A triangle pointing down, its tip on the ruler.
    surface.MoveTo(ix - 100, y - 170);
    surface.LineTo(ix + 100, y - 170);
    surface.LineTo(ix, y);
    surface.LineTo(ix - 100, y - 170);
    const Station& station = section.stations[i];
    const TBoringLogData* borehole = section.sheet.panels[i].borehole;
    // A panel without a borehole shows only its distance.
    QString text = (borehole != nullptr ? QString::fromStdU16String(borehole->BoringName) : QString()) +
                   QStringLiteral(" ") + MetresText(station.distance) + QStringLiteral(" m");
    surface.TextOut(ix, y + 650, kTextCentredOnX, Text(text));
    // Offsets below 0.05 m would print as 0.0 and are left out; a positive offset is shown on the
    // right side of the line.
    if (station.positioned && std::abs(station.offset) >= 0.05) {
      surface.TextOut(ix, y + 1000, kTextCentredOnX,
                      Text(QStringLiteral("測線から%1 %2 m")
                               .arg(station.offset > 0 ? QStringLiteral("右") : QStringLiteral("左"))
                               .arg(std::abs(station.offset), 0, 'f', 1)));
    } else if (!station.positioned) {
      surface.TextOut(ix, y + 1000, kTextCentredOnX, u"位置なし (間隔で配置)");
    }
  }
}

}  // namespace

SectionWindow WholeSection(const Section& section) {
  // From x 0 to the farthest panel edge, over all of the sheet's depths.
  return {0, section.Right(), section.sheet.TopDepth(), section.sheet.BottomDepth()};
}

QSizeF WindowSize(const Section& section, const SectionWindow& window) {
  const Frame at(section, window);
  // The width adds a second scale width right of the section; the height adds the distance ruler's
  // band.
  return {at.SectionRight() + kElevationScaleWidth, at.bodyBottom + kDistanceScaleHeight};
}

void DrawSectionWindow(const Section& section, const SectionWindow& window, ViewerAddon& viewer, QPainter& painter,
                       PainterSurface::Lines lines, const LayerSwitch& layer) {
  const Frame at(section, window);
  const LogSheet sheet = WindowSheet(section, window);
  painter.save();
  // The outer save restores the antialiasing hint; each inner save drops its clip before the next,
  // so the two clips never stack.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.save();
  // Lines behind are kept to the body, so they never cross the panel headers.
  painter.setClipRect(QRectF(at.SectionLeft(), at.header, at.Width(), at.bodyBottom - at.header), Qt::IntersectClip);
  DrawLinesBehind(section, at, painter, layer);
  painter.restore();
  painter.save();
  // The panels' clip starts at the page top, so their headers show.
  painter.setClipRect(QRectF(at.SectionLeft(), 0, at.Width(), at.bodyBottom), Qt::IntersectClip);
  DrawPanels(sheet, at, viewer, painter, lines, layer);
  painter.restore();
  // The clips are gone by now, so the scales and ruler can draw beside and below the section.
  if (layer) layer(SectionLayer::Frame);
  {
    PainterSurface surface(painter, lines);
    surface.SetColor(kInk);
    surface.SetLineWeight(1);
    DrawElevationScales(section, at, surface);
    DrawDistances(section, at, surface);
    // The frame encloses the headers and the body, from y 0 to bodyBottom.
    surface.Rectangle(static_cast<int32_t>(at.SectionLeft()), 0, static_cast<int32_t>(at.SectionRight()),
                      static_cast<int32_t>(at.bodyBottom));
  }
  painter.restore();
}
