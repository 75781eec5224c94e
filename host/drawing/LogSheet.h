#pragma once

#include <QPainter>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogLayout.h"
#include "host/drawing/PainterSurface.h"
#include "host/drawing/Room.h"

// Boreholes side by side at one depth scale, every log as long and with the same header
// height, so that the headers line up. They hang on their tops, a depth at one height
// across the sheet, or on elevation, an elevation at one height: then each log is
// lowered by how far its collar lies below the highest. Each log keeps its own depth
// axis with its name and its right margin, which parts it from the next. One borehole
// makes a sheet of one log.
// The sheet's depths (TDepth values) run down from its top: a borehole's depth plus its
// panel's drop.
struct LogSheet {
  struct Panel {
    TBoringLogData* borehole = nullptr;
    LogLayout layout;
    int32_t left = 0;
    int32_t drop = 0;  // the sheet's depth at the borehole's collar
    int32_t logBottom = 0;  // where the borehole's own log ends (its depth), whatever is shown
  };
  std::vector<Panel> panels;
  // Hung on elevation: the elevation (TDepth units above the datum) at the sheet's
  // depth 0, the highest collar. None when no borehole has an elevation.
  std::optional<int64_t> topElevation;

  bool Empty() const { return panels.empty(); }
  int32_t Width() const;
  int32_t HeaderHeight() const;
  int32_t Height() const;      // the bottom of the bodies
  int32_t PageHeight() const;  // margin included
  int32_t UnitsPerMetre() const;
  int32_t TopDepth() const;
  int32_t BottomDepth() const;
  // Shows only the depths from top to bottom (TDepth values) in every log.
  void ShowDepths(int32_t top, int32_t bottom);
  // The same logs at another depth scale, the same depths shown.
  void SetUnitsPerMetre(int32_t unitsPerMetre);
  // The panel at x, or null.
  const Panel* PanelAt(int32_t x) const;
  // The elevation (TDepth units) at a depth of the sheet; hung on elevation only.
  int64_t ElevationAt(int64_t depth) const { return topElevation.value_or(0) - depth; }
};

// How boreholes side by side line up.
enum class Hang { Tops, Elevation };

// The boreholes side by side, each with its geology when geology has any for it. Hung on
// elevation, a borehole takes its collar elevation from its geology; one without stays
// on the sheet's top.
LogSheet LayoutSheet(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes, int32_t unitsPerMetre,
                     const BoreholeGeology& geology = {}, Hang hang = Hang::Tops);

// Told how far a long drawing has come (logs or pages done, of all); it may raise to
// stop the drawing.
using DrawProgress = std::function<void(size_t done, size_t total)>;

// Draws the sheet on a painter whose transform maps drawing units onto its device.
// Raises what the viewer raises.
void DrawSheet(const LogSheet& sheet, ViewerAddon& viewer, QPainter& painter,
               PainterSurface::Lines lines = PainterSurface::Lines::Thinned, const DrawProgress& progress = {});
