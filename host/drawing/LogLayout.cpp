#include "host/drawing/LogLayout.h"

#include <QString>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "host/addons/BoreholeData.h"
#include "host/drawing/OffScaleMarks.h"
#include "host/drawing/Units.h"
#include "hostapi/Columnlayout.h"
#include "lib/Lxdrawif.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

namespace {

// The host's own page colours; every column starts in the viewer's ink.
constexpr TColor kBlack = kColumnInk;
constexpr TColor kWhite = clWhite;
constexpr TColor kLightGrey = 0xD8D8D8;
constexpr int32_t kMaxColumns = 16;
constexpr int32_t kHalfLabel = 150;  // half a depth label's height, with some air
constexpr int32_t kElevationAxisWidth = 2600;  // the elevations left, the depths right
// The scale labels stand on a line 1.2 mm above the header's bottom edge, 2.3 mm high;
// the frame's right edge stops short of them and goes on at the scale's ticks.
constexpr int32_t kLabelGapTop = 420;     // above the header's bottom edge
constexpr int32_t kLabelGapBottom = 100;

// a / b rounded down, for either sign of a.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }

// The first whole metre at or below a depth.
int64_t FirstMetre(int32_t depthValue) {
  return depthValue >= 0 ? (static_cast<int64_t>(depthValue) + kDepthUnitsPerMetre - 1) / kDepthUnitsPerMetre
                         : depthValue / kDepthUnitsPerMetre;
}

int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The deepest depth with a value among the borehole's data, and its number of logs.
void Survey(TBoringLogData* borehole, int32_t& deepest, size_t& logCount) {
  deepest = 0;
  logCount = 0;
  if (borehole == nullptr || borehole->AdditionalDataStore == nullptr) return;
  auto consider = [&](const TDepth& depth) {
    if (depth.HasValue()) deepest = std::max(deepest, depth.Value);
  };
  if (const TNaturalEvLogData* potential = PotentialLog(borehole)) {
    for (const TDepthIntObject& entry : potential->Datas) consider(entry.Depth);
  }
  if (const TResistraDatas* logs = ResistivityLogs(borehole)) {
    logCount = logs->Logs.size();
    for (const TResistraData& log : logs->Logs) {
      for (const TResistraLog& reading : log.Datas) consider(reading.Depth);
    }
  }
}

}  // namespace

int32_t LogLayout::ColumnsRight() const {
  int64_t right = static_cast<int64_t>(axisWidth) + geologyWidth;
  for (const Column& column : columns) right += column.width;
  return Clamp(right);
}

int32_t LogLayout::Width() const { return Clamp(static_cast<int64_t>(ColumnsRight()) + rightMargin); }

int32_t LogLayout::DepthToY(int32_t depthValue) const {
  return Clamp(headerHeight + (static_cast<int64_t>(depthValue) - topDepth) * unitsPerMetre / kDepthUnitsPerMetre);
}

int64_t LogLayout::YToDepth(int32_t y) const {
  return topDepth + (static_cast<int64_t>(y) - headerHeight) * kDepthUnitsPerMetre / unitsPerMetre;
}

void LogLayout::ShowDepths(int32_t top, int32_t bottom) {
  topDepth = top;
  bottomDepth = std::max(top, bottom);
  bodyLength = Clamp((static_cast<int64_t>(bottomDepth) - topDepth) * unitsPerMetre / kDepthUnitsPerMetre);
}

LogLayout LayoutLog(ViewerAddon& viewer, TBoringLogData* borehole, int32_t unitsPerMetre, bool elevationAxis) {
  LogLayout layout;
  layout.elevationAxis = elevationAxis;
  if (elevationAxis) layout.axisWidth = kElevationAxisWidth;
  layout.unitsPerMetre = std::clamp(unitsPerMetre, 10, 100000);
  int32_t deepest = 0;
  size_t logCount = 0;
  Survey(borehole, deepest, logCount);
  const int64_t metres =
      deepest > 0 ? (static_cast<int64_t>(deepest) + kDepthUnitsPerMetre - 1) / kDepthUnitsPerMetre : 10;
  layout.bottomDepth = Clamp(metres * kDepthUnitsPerMetre);
  layout.bodyLength = Clamp(metres * layout.unitsPerMetre);
  // The resistivity column's legend rows must stay clear of the scale labels near the
  // header's bottom edge.
  layout.headerHeight = Clamp(std::max<int64_t>(2500, LegendHeaderHeight(std::min<size_t>(logCount, 1000))));

  const int32_t count = std::clamp(viewer.get_column_count(), 0, kMaxColumns);
  int64_t left = layout.axisWidth;
  for (int32_t i = 0; i < count; ++i) {
    LogLayout::Column column;
    column.code = (viewer.Version() & 0xFFFFFF00u) + static_cast<uint32_t>(i);
    viewer.get_column(column.code, &column.info);
    column.width = std::clamp(column.info.Width2 > 0 ? column.info.Width2 : column.info.Width1, 0, 100000);
    column.left = Clamp(left);
    left += column.width;
    layout.columns.push_back(column);
  }
  return layout;
}

LogColumnContext::LogColumnContext(const LogLayout& layout, const LogLayout::Column& column, TLxDrawSurface& surface)
    : layout_(layout) {
  HeaderHeight = layout.headerHeight;
  BodyLength = layout.bodyLength;
  DrawIf.OriginX = column.left;
  DrawIf.OriginY = 0;
  DrawIf.Surface = &surface;
  // Curves stop at the column's edges; header lines lie inside the rectangle too. The
  // rectangle reaches one unit past each edge, because a line lying exactly on an edge
  // is clipped away, and a scale line may stand on the column's right edge.
  DrawIf.ClipOn = true;
  DrawIf.ClipLeft = Clamp(static_cast<int64_t>(column.left) - 1);
  DrawIf.ClipTop = -1;
  DrawIf.ClipRight = Clamp(static_cast<int64_t>(column.left) + column.width + 1);
  DrawIf.ClipBottom = Clamp(static_cast<int64_t>(layout.Height()) + 1);
}

int32_t LogColumnContext::DepthToY(const TDepth& depth, int32_t) { return layout_.DepthToY(depth.Value); }

int32_t LogColumnContext::ChooseLength(int32_t normal, int32_t) { return normal; }

void DrawLogFrame(const LogLayout& layout, const String& boringName, TLxDrawSurface& surface) {
  const int32_t width = layout.ColumnsRight();
  const int32_t height = layout.Height();
  const int32_t header = layout.headerHeight;
  const int32_t axis = layout.axisWidth;
  surface.SetDrawMode(1);
  surface.FillRect(0, 0, layout.Width(), layout.PageHeight(), kWhite);

  // The whole metres of the axis' scales within the body, as the y of each and its
  // number. Depths start at the collar: a log hung on elevation may show the air above
  // it. Elevations fall where the collar elevation puts them.
  const auto metres = [&](bool elevation) {
    std::vector<std::pair<int32_t, int64_t>> marks;
    if (elevation) {
      const int64_t collar = *layout.collarElevation;
      for (int64_t metre = FloorDiv(collar - layout.topDepth, kDepthUnitsPerMetre);
           collar - metre * kDepthUnitsPerMetre <= layout.bottomDepth; --metre) {
        marks.emplace_back(layout.DepthToY(Clamp(collar - metre * kDepthUnitsPerMetre)), metre);
      }
    } else {
      for (int64_t metre = std::max<int64_t>(0, FirstMetre(layout.topDepth));
           metre * kDepthUnitsPerMetre <= layout.bottomDepth; ++metre) {
        marks.emplace_back(layout.DepthToY(Clamp(metre * kDepthUnitsPerMetre)), metre);
      }
    }
    return marks;
  };
  const bool elevations = layout.elevationAxis && layout.collarElevation.has_value();

  // Grid behind the curves, every metre: of elevation where the log hangs on it, so
  // that the lines run on from one borehole to the next.
  surface.SetLineWeight(0);
  surface.SetColor(kLightGrey);
  for (const auto& [y, metre] : metres(elevations)) {
    surface.MoveTo(axis, y);
    surface.LineTo(width, y);
  }

  // The borehole's name above the axis; hung on elevation, its collar elevation below
  // the name, or that it has none and so hangs on its top.
  surface.SetColor(kBlack);
  surface.SetLineWeight(1);
  surface.TextOutWidth(axis / 2, 400, axis, kTextCentredOnX, boringName);
  if (layout.elevationAxis) {
    if (elevations) {
      const QString text = QStringLiteral("孔口標高 %1 m")
                               .arg(static_cast<double>(*layout.collarElevation) / kDepthUnitsPerMetre, 0, 'f', 2);
      surface.TextOutWidth(axis / 2, 900, axis, kTextCentredOnX, text.toStdU16String());
    } else {
      surface.TextOutWidth(axis / 2, 900, axis, kTextCentredOnX, u"孔口標高なし");
      surface.TextOutWidth(axis / 2, 1300, axis, kTextCentredOnX, u"上端揃え");
    }
  }

  // Each scale: a tick every metre, a number every few; the depths at the axis' right
  // edge, the elevations at its left edge.
  const int32_t labelStep = layout.unitsPerMetre >= 500 ? 1 : layout.unitsPerMetre >= 100 ? 5 : 10;
  const auto scale = [&](bool elevation) {
    for (const auto& [y, metre] : metres(elevation)) {
      const bool labelled = metre % labelStep == 0;
      const int32_t tick = labelled ? 250 : 120;
      surface.MoveTo(elevation ? 0 : axis - tick, y);
      surface.LineTo(elevation ? tick : axis, y);
      if (!labelled) continue;
      const std::string text = std::to_string(metre);
      // The labels at the body's ends move inwards: the header's bottom line would strike
      // the first through, and the last would hang below the page.
      const int32_t labelY = height - header >= 2 * kHalfLabel ? std::clamp(y, header + kHalfLabel, height - kHalfLabel) : y;
      surface.TextOut(elevation ? 320 : axis - 320, labelY, elevation ? kTextFromX : kTextToX,
                      String(text.begin(), text.end()));
    }
  };
  scale(false);
  if (elevations) {
    scale(true);
    surface.TextOut(axis / 4, header - 300, kTextCentredOnX, u"標高(m)");
    surface.TextOut(axis * 3 / 4, header - 300, kTextCentredOnX, u"深度(m)");
  } else {
    surface.TextOut(axis / 2, header - 300, kTextCentredOnX, u"深度(m)");
  }

  // Frames: the page, the header's bottom edge, and the column borders. The right edge
  // leaves a gap for the last column's last scale label, which stands centred on it.
  surface.MoveTo(width, header - kLabelGapTop);
  surface.LineTo(width, 0);
  surface.LineTo(0, 0);
  surface.LineTo(0, height);
  surface.LineTo(width, height);
  surface.LineTo(width, header - kLabelGapBottom);
  surface.MoveTo(0, header);
  surface.LineTo(width, header);
  for (const LogLayout::Column& column : layout.columns) {
    surface.MoveTo(column.left, 0);
    surface.LineTo(column.left, height);
  }
}

bool IsResistivityColumn(const LogLayout::Column& column) { return column.info.Caption == u"見かけ比抵抗"; }

void DrawLogColumn(const LogLayout& layout, const LogLayout::Column& column, ViewerAddon& viewer,
                   TLxDrawSurface& surface) {
  LogColumnContext context(layout, column, surface);
  viewer.draw_column_header(column.code, &context, column.width);
  viewer.draw_column(column.code, &context, column.width);
}

void DrawLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, TLxDrawSurface& surface) {
  viewer.set_current_data(borehole);
  const std::optional<ResistivityRange> range = ViewerResistivityRange(viewer);
  DrawLogFrame(layout, borehole != nullptr ? borehole->BoringName : String(), surface);
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    const LogLayout::Column& column = layout.columns[i];
    // Nothing of a column may spill into its neighbours, but the last one may use the
    // margin; every column starts in black.
    const int32_t right = i + 1 == layout.columns.size() ? layout.Width() : column.left + column.width;
    surface.SetClipRect(column.left, 0, right, layout.PageHeight());
    surface.SetColor(kBlack);
    surface.SetLineWeight(1);
    LogColumnContext context(layout, column, surface);
    viewer.draw_column_header(column.code, &context, column.width);
    // Readings above the top depth shown must not run into the header.
    surface.SetClipRect(column.left, layout.headerHeight, right, layout.PageHeight());
    viewer.draw_column(column.code, &context, column.width);
    if (range && IsResistivityColumn(column)) {
      const OffScalePlace place{column.left, column.width, layout.topDepth, layout.bottomDepth,
                                [&layout](int32_t depthValue) { return layout.DepthToY(depthValue); }};
      DrawOffScaleMarks(place, borehole, *range, surface);
    }
    surface.ResetClipRect();
  }
}
