#pragma once

#include <cstdint>

#include "viewer/Layer.h"

class TColumnDrawContext;
struct TColumnInfo;

// The viewer's log columns behind the exports get_column_count, get_column,
// draw_column_header and draw_column, whose contracts boundary/Addonexports.h states.

inline constexpr int32_t kColumnCount = 2;

void GetColumn(uint32_t code, TColumnInfo* info);
int32_t DrawColumnHeader(uint32_t code, TColumnDrawContext* context, int32_t width);
int32_t DrawColumn(uint32_t code, TColumnDrawContext* context, int32_t width);
