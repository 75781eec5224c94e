#pragma once

#include <QPainter>
#include <QSizeF>
#include <cstdint>
#include <functional>

#include "host/drawing/PainterSurface.h"
#include "host/drawing/Room.h"
#include "host/drawing/SectionLayout.h"

// Draws a section, or a part of it, as a page shows it: from the left, an elevation
// scale, the boreholes' panels with the ground line and the correlation lines behind
// them, an elevation scale again; under the bodies the distance along the line, with
// each borehole's distance and its offset from the line. The panels are drawn as the
// log sheet draws them: the viewer's columns through its exports, the geology beside.

// The layers of a section as a CAD drawing keeps them apart.
enum class SectionLayer {
  Boreholes,    // ボーリング: the columnar sections
  Boundaries,   // 地層境界: layer boundaries and the ground line
  Correlation,  // 対比線
  Logs,         // 検層: the log panels (depth axis, the viewer's columns)
  Texts,        // 文字 (a device that keeps layers puts every text here)
  Frame,        // 図枠: scales, frames, the title block
};
// Told which layer what is drawn next belongs to.
using LayerSwitch = std::function<void(SectionLayer)>;

// A part of the section: the sheet's x from left to right, its depths (TDepth values
// of the sheet) from top to bottom.
struct SectionWindow {
  int32_t left = 0;
  int32_t right = 0;
  int32_t topDepth = 0;
  int32_t bottomDepth = 0;
};

inline constexpr int32_t kElevationScaleWidth = 1600;
inline constexpr int32_t kDistanceScaleHeight = 1700;

SectionWindow WholeSection(const Section& section);
// A window's size as drawn, the scales at its sides and the distances below included.
QSizeF WindowSize(const Section& section, const SectionWindow& window);

// Draws the window with its top left corner at the painter's origin. Raises what the
// viewer raises.
void DrawSectionWindow(const Section& section, const SectionWindow& window, ViewerAddon& viewer, QPainter& painter,
                       PainterSurface::Lines lines = PainterSurface::Lines::Thinned, const LayerSwitch& layer = {});
