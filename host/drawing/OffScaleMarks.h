#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/addons/ViewerAddon.h"
#include "host/drawing/Room.h"
#include "hostapi/Boringlogdata.h"
#include "lib/Lxdrawsurface.h"

// A resistivity reading beyond the resistivity column's scale (above its maximum, or on
// the logarithmic scale below its left edge at 0.9 Ω-m) leaves the column with the
// viewer's curve, and would leave no trace on paper. The host marks it at the column's
// edge, over the viewer's drawing: a bar along the edge for each run of such readings of
// a log, an arrow where the run starts, and the reading's value there ("→152" at the
// right edge, "←0.5" at the left). A run that starts above the depths shown is marked
// at the top of what is shown.

// The resistivity column's scale as the viewer's settings give it.
struct ResistivityRange {
  bool logarithmic = true;
  int32_t maximum = 100;  // Ω-m at the right edge
};

// The viewer's current scale, read through its settings export; none when the
// viewer draws no scale (a maximum of 0 or below) or its settings cannot be read.
std::optional<ResistivityRange> ViewerResistivityRange(ViewerAddon& viewer);

// Where a column's marks go: its edges, the depths shown (TDepth values) and where
// the log's layout draws a depth.
struct OffScalePlace {
  int32_t left = 0;
  int32_t width = 0;
  int32_t topDepth = 0;
  int32_t bottomDepth = 0;
  std::function<int32_t(int32_t depthValue)> depthToY;
};

// Marks the readings of the borehole's resistivity logs beyond range, over the column,
// within the depths shown.
void DrawOffScaleMarks(const OffScalePlace& place, TBoringLogData* borehole, const ResistivityRange& range,
                       TLxDrawSurface& surface);
