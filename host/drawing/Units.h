#pragma once

#include <QString>
#include <cstdint>

#include "host/drawing/Room.h"

// The units the host draws and measures in. Depths and elevations are TDepth values
// (1e-5 m); the drawing surface counts in drawing units (0.01 mm on paper).

// TDepth values per metre.
inline constexpr int32_t kDepthUnitsPerMetre = 100000;
// Drawing units per inch.
inline constexpr double kDrawingUnitsPerInch = 2540.0;
// Drawing units per metre drawn at 1:1; at 1:N a metre takes this divided by N.
inline constexpr int32_t kDrawingUnitsPerMetreAtFullSize = 100000;

// A TDepth value in metres.
constexpr double DepthMetres(double depthValue) { return depthValue / kDepthUnitsPerMetre; }

// Metres as the host shows them, with two decimals: "12.30".
inline QString MetresText(double metres) { return QString::number(metres, 'f', 2); }
// A TDepth value as metres, with two decimals.
inline QString DepthValueText(double depthValue) { return MetresText(DepthMetres(depthValue)); }

// Text alignment for TLxDrawSurface::TextOut, centred on y: the text begins at x, is
// centred on x, or ends at x.
inline constexpr int32_t kTextFromX = 0x11;
inline constexpr int32_t kTextCentredOnX = 0x12;
inline constexpr int32_t kTextToX = 0x14;
