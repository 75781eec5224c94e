#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "host/drawing/Room.h"
#include "lib/Lxdrawsurface.h"

// What goes into one cell of a title block, given its row, its column and its corners.
using DrawTitleCell =
    std::function<void(size_t row, size_t column, int32_t left, int32_t top, int32_t right, int32_t bottom)>;

// Draws the grid of a title block, width × height with its top left corner at left, top:
// two rows of cells whose widths are the given shares of width, framed and ruled in the
// surface's current pen; then each cell by drawCell, clipped to the cell, so that
// nothing of its text leaves it.
void DrawTitleGrid(TLxDrawSurface& surface, std::span<const double> shares, int32_t left, int32_t top, int32_t width,
                   int32_t height, const DrawTitleCell& drawCell);
