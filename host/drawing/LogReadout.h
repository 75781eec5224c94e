#pragma once

#include <QString>
#include <cstdint>

#include "host/drawing/Room.h"
#include "host/geology/BedBorehole.h"
#include "hostapi/Boringlogdata.h"

// What a borehole's curves read at a depth (TDepth value), for the status bar: the
// borehole's name, then the spontaneous potential in mV and each resistivity log by
// name in Ω-m, each the value of the reading nearest to the depth. A curve reads "—"
// where it has no reading: no data, a depth outside its readings, or a missing value
// at the nearest reading. With namesDepth the depth follows the name ("—" above the
// collar), for boreholes that are read at one elevation and so at depths of their own.
QString ReadOut(TBoringLogData* borehole, int64_t depthValue, bool namesDepth = false);

// What a borehole's geology reads at a depth, to follow its curves: the layer there and
// the N value of the test nearest to the depth, each "—" where there is none (outside the
// layers, or above the first test or below the last); for a file that gives them, the
// stratigraphic unit (地層) and the description (記事) at the depth, and every water level
// measured, with its date.
QString ReadOutGeology(const BedBorehole& geology, int64_t depthValue);

// A water level as the read-out and the readings table show it: its depth ("+0.20 m"
// above the collar), 自噴 when the file says so, and its date: "2.30 m (2019-07-02)".
QString WaterLevelText(const BedWaterLevel& level);

// A depth as the read-out shows it: "12.34 m".
QString DepthText(int64_t depthValue);
