/*
 * Rules a two-row title-block grid and hands each cell, clipped to its bounds, to a caller's
 * drawing callback, column by column from the left.
 */
#include "host/drawing/TitleGrid.h"

void DrawTitleGrid(TLxDrawSurface& surface, std::span<const double> shares, int32_t left, int32_t top, int32_t width,
                   int32_t height, const DrawTitleCell& drawCell) {
  // The row height is truncated: a height of 1400 gives two rows of 700, and an odd 1401 leaves
  // one unit below the second row, still inside the frame.
  const int32_t row = height / 2;
  surface.Rectangle(left, top, left + width, top + height);
  surface.MoveTo(left, top + row);
  surface.LineTo(left + width, top + row);
  // Keeping the running edge as a double stops rounding from building up: thirds of width 1000
  // from left 0 give edges 0, 333 and 666.
  double x = left;
  for (size_t column = 0; column < shares.size(); ++column) {
    const auto cellLeft = static_cast<int32_t>(x);
    const auto cellRight = static_cast<int32_t>(x + width * shares[column]);
    if (column > 0) {
      surface.MoveTo(cellLeft, top);
      surface.LineTo(cellLeft, top + height);
    }
    for (size_t r = 0; r < 2; ++r) {
      const int32_t rowTop = top + static_cast<int32_t>(r) * row;
      surface.SetClipRect(cellLeft, rowTop, cellRight, rowTop + row);
      drawCell(r, column, cellLeft, rowTop, cellRight, rowTop + row);
      // Reset after each cell, so that the next cell's clip does not inherit this one.
      surface.ResetClipRect();
    }
    x += width * shares[column];
  }
}
