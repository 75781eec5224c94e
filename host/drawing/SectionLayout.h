#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogSheet.h"
#include "host/drawing/Room.h"
#include "host/drawing/Units.h"
#include "host/geology/Correlation.h"
#include "host/geology/SectionLine.h"

// A geological section across boreholes: each borehole's log sheet panel (its depth
// axis, geology and the logs asked for) stands with its columnar section at the
// borehole's distance along the line (SectionLine.h) at the horizontal scale, hung on
// its collar elevation at the vertical scale; one without an elevation hangs on the
// highest collar, and says so in its header. Neighbours' units are joined
// (Correlation.h). Drawing units are 0.01 mm, as on the log sheet.

// The logs beside each column.
enum class SectionLogs { None, Resistivity, Both };

struct SectionOptions {
  int32_t horizontalScale = 500;  // 1:N
  int32_t verticalScale = 100;    // 1:N; divides 100000 (whole drawing units per metre)
  SectionLogs logs = SectionLogs::Resistivity;
  std::optional<double> spacing;  // metres between boreholes without a position
  bool correlation = true;
  std::set<QString> unjoined;  // units (CorrelationUnit::key) not joined
  // The geology's columns beside each borehole; the column of its layers always.
  GeologyColumns columns = GeologyColumns::ForSection();
};

struct Section {
  // The panels at their places (their left edges from 0), hung on elevation; the
  // panels' order is the boreholes'.
  LogSheet sheet;
  std::vector<Station> stations;  // by panel
  std::vector<int32_t> axes;      // by panel: the x of the borehole on the sheet
  std::vector<CorrelationLine> correlation;
  int32_t horizontalScale = 500;
  int32_t verticalScale = 100;
  double originX = 0;  // the x of distance 0 along the line
  // What the user should know of the layout, one line each: boreholes off the line,
  // without an elevation, drawn over each other.
  std::vector<std::string> notes;

  // Drawing units per metre of distance along the line.
  double HorizontalUnitsPerMetre() const {
    return static_cast<double>(kDrawingUnitsPerMetreAtFullSize) / horizontalScale;
  }
  double DistanceToX(double metres) const { return originX + metres * HorizontalUnitsPerMetre(); }
  // The right edge of the panel that reaches farthest right.
  int32_t Right() const;
  // "縮尺 横 1/500 縦 1/100 (縦倍率 5 倍)"
  QString ScaleText() const;
};

// The section through the boreholes, in their order. Raises PositionError (host/geology)
// for a position that cannot be used, naming the borehole, and PageError for a vertical
// scale that is not a whole number of drawing units per metre or a line too long for the
// drawing's coordinates at the horizontal scale (naming the largest scale that works).
Section LayoutSection(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes,
                      const BoreholeGeology& geology, const SectionOptions& options);
