/*
 * Builds a Section from boreholes. Their positions are projected onto the line by PlaceOnLine, and
 * their panels are laid out as one log sheet hung on elevation. Each panel is then trimmed to the
 * logs asked for and moved so its soil column's centre stands at the borehole's distance. The x
 * origin is shifted so the leftmost panel starts at 0, the result is checked against the 32-bit
 * coordinate range, and notes are gathered for boreholes off the line, without an elevation or
 * overlapping a neighbour; correlation lines come last, when asked for.
 */
#include "host/drawing/SectionLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/drawing/LogPages.h"
#include "host/drawing/Units.h"
#include "host/geology/GeodeticPosition.h"

namespace {

std::string Name(const TBoringLogData* borehole) {
  return borehole != nullptr ? QString::fromStdU16String(borehole->BoringName).toStdString() : std::string();
}

// Keeps the viewer columns asked for, each at its first (narrower) width: a section has
// many boreholes side by side.
void KeepLogs(LogLayout& layout, SectionLogs logs) {
  std::vector<LogLayout::Column> kept;
  // Kept columns are packed again from the right of the depth axis and geology, closing the gaps
  // left by dropped ones.
  int32_t left = layout.axisWidth + layout.geologyWidth;
  for (LogLayout::Column column : layout.columns) {
    const bool resistivity = IsResistivityColumn(column);
    if (logs == SectionLogs::None || (logs == SectionLogs::Resistivity && !resistivity)) continue;
    // A Width1 of zero or less keeps the column's own width.
    if (column.info.Width1 > 0) column.width = std::min(column.width, column.info.Width1);
    column.left = left;
    left += column.width;
    kept.push_back(column);
  }
  layout.columns = std::move(kept);
}

// Drawing coordinates are 32-bit, and pages and frames are laid around the section: a
// line too long for its horizontal scale is refused, naming the first borehole beyond
// the range and the largest scale at which the whole line fits.
void RefuseBeyondCoordinates(const Section& section, const std::vector<TBoringLogData*>& boreholes) {
  // Half the int32 range, leaving room for the pages and frames laid around the section.
  constexpr double kMostUnits = std::numeric_limits<int32_t>::max() / 2.0;
  double nearest = HUGE_VAL, farthest = -HUGE_VAL, widest = 0;
  const TBoringLogData* beyond = nullptr;
  for (size_t i = 0; i < section.sheet.panels.size(); ++i) {
    const LogSheet::Panel& panel = section.sheet.panels[i];
    const double distance = section.stations[i].distance;
    nearest = std::min(nearest, distance);
    farthest = std::max(farthest, distance);
    widest = std::max(widest, static_cast<double>(panel.layout.Width()));
    const double right = section.DistanceToX(distance) + panel.layout.Width();
    // Only the first borehole whose right edge passes the limit is named.
    if (beyond == nullptr && right > kMostUnits) beyond = boreholes[i];
  }
  if (beyond == nullptr) return;
  // The distance span over the room left after two panel widths: a 20000 m span is 2e9 units at
  // full size, over about 1.07e9, giving 1.86, rounded up to 1/2.
  const double fits = std::ceil((farthest - nearest) * kDrawingUnitsPerMetreAtFullSize / (kMostUnits - 2 * widest));
  throw PageError("ボーリング " + Name(beyond) + " は横の縮尺 1/" + std::to_string(section.horizontalScale) +
                  " では図面の範囲を超えます。この測線で使える最も大きい横の縮尺は 1/" +
                  std::to_string(static_cast<int64_t>(fits)) + " です");
}

}  // namespace

int32_t Section::Right() const {
  int64_t right = 0;
  for (const LogSheet::Panel& panel : sheet.panels) {
    right = std::max(right, static_cast<int64_t>(panel.left) + panel.layout.Width());
  }
  // Clamped to the int32 range; a sheet without panels gives 0.
  return static_cast<int32_t>(std::min<int64_t>(right, std::numeric_limits<int32_t>::max()));
}

QString Section::ScaleText() const {
  const double exaggeration = static_cast<double>(horizontalScale) / verticalScale;
  const QString times = exaggeration == std::floor(exaggeration) ? QString::number(exaggeration, 'f', 0)
                                                                  : QString::number(exaggeration, 'g', 3);
  return QStringLiteral("縮尺 横 1/%1 縦 1/%2 (縦倍率 %3 倍)").arg(horizontalScale).arg(verticalScale).arg(times);
}

Section LayoutSection(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes,
                      const BoreholeGeology& geology, const SectionOptions& options) {
  // The sheet needs a whole number of at least 10 units per metre of depth, which gives the
  // panels' vertical scale.
  if (options.verticalScale <= 0 || kDepthUnitsPerMetre % options.verticalScale != 0 ||
      kDepthUnitsPerMetre / options.verticalScale < 10) {
    throw PageError(QStringLiteral("縦の縮尺 1/%1 は使えません (1/50, 1/100, 1/200, 1/250, 1/500, 1/1000 など、"
                                   "100000 を割り切る 10000 までの数にしてください)")
                        .arg(options.verticalScale)
                        .toStdString());
  }
  Section section;
  // A horizontal scale below 1 becomes 1, so HorizontalUnitsPerMetre never divides by zero or a
  // negative.
  section.horizontalScale = std::max(1, options.horizontalScale);
  section.verticalScale = options.verticalScale;

  std::vector<std::optional<GeoPoint>> positions;
  std::vector<const BedBorehole*> geologies;
  for (TBoringLogData* borehole : boreholes) {
    const auto found = geology.boreholes.find(borehole);
    // A borehole missing from the geology has no bed and no position.
    const BedBorehole* bed = found != geology.boreholes.end() ? found->second.get() : nullptr;
    geologies.push_back(bed);
    try {
      positions.push_back(bed != nullptr ? Jgd2011Position(bed->position) : std::nullopt);
    } catch (const PositionError& error) {
      // The error is raised again with the borehole's name in front.
      throw PositionError("ボーリング " + Name(borehole) + " の位置: " + error.what());
    }
  }
  section.stations = PlaceOnLine(positions, options.spacing);

  // The borehole stands where its column is: that column is always drawn.
  BoreholeGeology drawn{geology.boreholes, options.columns};
  drawn.columns.Show(GeologyField::Pattern, true);
  section.sheet = LayoutSheet(viewer, boreholes, kDepthUnitsPerMetre / options.verticalScale, drawn, Hang::Elevation);
  double leftmost = HUGE_VAL;
  for (size_t i = 0; i < section.sheet.panels.size(); ++i) {
    LogSheet::Panel& panel = section.sheet.panels[i];
    KeepLogs(panel.layout, options.logs);
    const double x = section.stations[i].distance * section.HorizontalUnitsPerMetre();
    // The leftmost panel edge, when each soil column's centre stands at its distance from an
    // origin of 0.
    leftmost = std::min(leftmost, x - SoilColumnCentre(panel.layout));
  }
  // For example, distances 0 and 30 m at 200 units per metre with column centres at 2500 give
  // leftmost -2500; originX becomes 2500, the axes 2500 and 8500, and the panel lefts 0 and 6000.
  section.originX = -leftmost;
  // The check runs before the axes are rounded to int32, so an out-of-range x is never stored.
  RefuseBeyondCoordinates(section, boreholes);
  for (size_t i = 0; i < section.sheet.panels.size(); ++i) {
    LogSheet::Panel& panel = section.sheet.panels[i];
    const auto axis = static_cast<int32_t>(std::lround(section.DistanceToX(section.stations[i].distance)));
    section.axes.push_back(axis);
    panel.left = axis - SoilColumnCentre(panel.layout);
  }

  for (size_t i = 0; i < boreholes.size(); ++i) {
    const std::string name = Name(boreholes[i]);
    const Station& station = section.stations[i];
    if (!station.positioned) {
      section.notes.push_back("ボーリング " + name + " は位置がないため、前のボーリングから " +
                              QString::number(*options.spacing, 'f', 1).toStdString() + " m の所に置きました");
    } else if (std::abs(station.offset) >= 0.05) {
      section.notes.push_back("ボーリング " + name + " は測線から" + (station.offset > 0 ? "右" : "左") + "に " +
                              QString::number(std::abs(station.offset), 'f', 1).toStdString() +
                              " m 離れています (測線に投影しました)");
    }
    // Only when the sheet hangs on elevation at all, that is, some borehole has one.
    if (!section.sheet.panels[i].layout.collarElevation && section.sheet.topElevation) {
      section.notes.push_back("ボーリング " + name + " は孔口標高がないため、最も高い孔口に揃えました");
    }
  }
  for (size_t i = 0; i + 1 < section.sheet.panels.size(); ++i) {
    const LogSheet::Panel& a = section.sheet.panels[i];
    const LogSheet::Panel& b = section.sheet.panels[i + 1];
    // The pair is ordered by x, since panel order follows the boreholes and not their places.
    const LogSheet::Panel& left = a.left <= b.left ? a : b;
    const LogSheet::Panel& right = a.left <= b.left ? b : a;
    if (static_cast<int64_t>(left.left) + left.layout.Width() > right.left) {
      section.notes.push_back("ボーリング " + Name(a.borehole) + " と " + Name(b.borehole) +
                              " の柱状図が重なります (横の縮尺を大きくするか、--logs で検層を減らしてください)");
    }
  }
  if (options.correlation) section.correlation = Correlate(geologies, options.unjoined);
  return section;
}
