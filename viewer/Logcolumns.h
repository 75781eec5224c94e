#pragma once

#include <cstdint>

class TColumnDrawContext;
struct TColumnInfo;

// The viewer's log columns as the host asks for them. A code is the viewer's version
// code with the column in its low byte: 0 spontaneous potential, 1 apparent
// resistivity. width is the column's width W in drawing units.

inline constexpr int32_t kColumnCount = 2;

// Fills all four fields for column 0 or 1 of a viewer code; leaves info untouched
// for any other code.
void GetColumn(uint32_t code, TColumnInfo* info);

// 0 for a code that is not the viewer's. Otherwise sets drawing mode 1, then draws the
// header of column 0 or 1 and answers 1, or answers 0 for any other column.
int32_t DrawColumnHeader(uint32_t code, TColumnDrawContext* context, int32_t width);

// The body of column 0 or 1 of a viewer code: 1 when drawn, 0 when the current
// borehole has no data of that kind, and 0 for any other code. Column 1 ignores width.
int32_t DrawColumn(uint32_t code, TColumnDrawContext* context, int32_t width);
