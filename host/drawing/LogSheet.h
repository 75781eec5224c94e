#pragma once

#include <QPainter>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogLayout.h"
#include "host/drawing/PainterSurface.h"
#include "host/drawing/Room.h"

// Boreholes side by side at one depth scale: every log spans the same depths and has
// the same header height, so that a depth lies at one height across the sheet and the
// headers line up. Each log keeps its own depth axis with its name and its right margin,
// which parts it from the next. One borehole makes a sheet of one log.
struct LogSheet {
  struct Panel {
    TBoringLogData* borehole = nullptr;
    LogLayout layout;
    int32_t left = 0;
  };
  std::vector<Panel> panels;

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
  // The panel at x, or null.
  const Panel* PanelAt(int32_t x) const;
};

// The boreholes side by side, each with its geology when geology has any for it.
LogSheet LayoutSheet(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes, int32_t unitsPerMetre,
                     const BoreholeGeology& geology = {});

// Told how far a long drawing has come (logs or pages done, of all); it may raise to
// stop the drawing.
using DrawProgress = std::function<void(size_t done, size_t total)>;

// Draws the sheet on a painter whose transform maps drawing units onto its device.
// Raises what the viewer raises.
void DrawSheet(const LogSheet& sheet, ViewerAddon& viewer, QPainter& painter,
               PainterSurface::Lines lines = PainterSurface::Lines::Thinned, const DrawProgress& progress = {});
