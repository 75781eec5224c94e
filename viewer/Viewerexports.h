#pragma once

// The viewer add-on's own exports, besides the shared ones of boundary/Addonexports.h.
// The conventions of that header hold here too. Codes: the upper three bytes must be
// those of 0x2000200; the low byte is the column (0 potential, 1 resistivity) or the
// menu entry (0).

#include <cstdint>

#include "boundary/Addonexports.h"
#include "hostapi/Boringlogdata.h"

class TLxBasicJsonArray;

inline constexpr uint32_t kViewerVersionCode = 0x2000200;

// Stores the host's borehole accessor.
ADDON_EXPORT void set_data_accesser(DataAccesser accesser);
// Stores the borehole the host has open; null for none.
ADDON_EXPORT void set_current_data(TBoringLogData* data);
// Reads the viewer's settings from the host's container. Always 1.
ADDON_EXPORT int32_t get_setting(TLxBasicJsonArray* container);
// Appends the viewer's settings object to the host's container. Always 1.
ADDON_EXPORT int32_t build_setting(TLxBasicJsonArray* container);
