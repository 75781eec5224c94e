#pragma once

#include <cstdint>

#include "logdata/Datakinds.h"
#include "viewer/Layer.h"

// The viewer's interface code; its low byte selects a column (0 spontaneous potential,
// 1 apparent resistivity) or the menu entry (0).
inline constexpr uint32_t kViewerVersionCode = 0x2000200;

// True when code's upper three bytes are the viewer's, whatever its low byte.
inline constexpr bool IsViewerCode(uint32_t code) { return (code & kCodeMask) == kViewerVersionCode; }

// The column or menu entry a viewer code selects: its low byte.
inline constexpr uint32_t ViewerIndex(uint32_t code) { return code & ~kCodeMask; }
