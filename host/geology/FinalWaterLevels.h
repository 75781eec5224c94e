#pragma once

#include <vector>

#include "host/geology/BedBorehole.h"
#include "host/geology/Room.h"

// The water levels a column shows when a hole was measured many times (daily, before and
// after each day's drilling): of each kind (BedWaterLevel::kind; the levels without one
// are one kind), the one measured after the drilling was completed (its drilling status
// says 終了 or 完了), else the last one measured: by date (its numbers in order), then by
// the file's order. The levels chosen keep the file's order.
std::vector<BedWaterLevel> FinalWaterLevels(const std::vector<BedWaterLevel>& levels);
