#pragma once

#include <cstddef>
#include <cstdint>

#include "hostapi/Layer.h"
#include "platform/vcl/UITypes.h"

// Facts of the log columns that the host and the viewer must agree on. The host sizes
// the header before any column draws into it and hands every column a surface already
// set to the ink, so it has to know how far the viewer's legend reaches and which
// colour the viewer starts and ends in.

// Colours (VCL TColor values). Every column starts and ends in the ink.
inline constexpr TColor kColumnInk = clBlack;   // captions, rules, scales
inline constexpr TColor kColumnGrid = clGray;   // grid and centre lines
// The resistivity logs' curves and legend rows, by a log's position modulo 4.
inline constexpr TColor kLogColours[] = {clBlack, clBlue, clRed, clGreen};

// The resistivity column's legend: one row per log, the first this far below the
// header's top (for the host's normal and large text sizes), each next one a row
// further down.
inline constexpr int32_t kLegendTop = 1300;
inline constexpr int32_t kLegendTopLarge = 1800;
inline constexpr int32_t kLegendRowHeight = 300;
// Room the header keeps below the last legend row for the scale labels along its
// bottom edge; the header grows by kLegendRowHeight for every row.
inline constexpr int32_t kLegendClearance = 900;

// The header height the legend rows of logCount logs need (normal text size): the
// bottom of the last row plus the clearance.
inline constexpr int64_t LegendHeaderHeight(size_t logCount) {
  return kLegendTop + kLegendRowHeight * (static_cast<int64_t>(logCount) - 1) + kLegendClearance;
}
