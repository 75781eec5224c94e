#pragma once

#include <cstdint>

#include "logdata/Layer.h"

// The data add-on's interface code; its low byte selects the data kind.
inline constexpr uint32_t kDataVersionCode = 0x1000100;
inline constexpr uint32_t kCodeMask = 0xFFFFFF00;

inline constexpr uint32_t kNaturalEvKind = 0;
inline constexpr uint32_t kResistraKind = 1;
inline constexpr uint32_t kDataKindCount = 2;

inline constexpr uint32_t kNaturalEvCode = kDataVersionCode + kNaturalEvKind;  // 0x1000100
inline constexpr uint32_t kResistraCode = kDataVersionCode + kResistraKind;    // 0x1000101

// Kind names, indexed by kind; the key under which the host stores each object.
inline constexpr const char16_t* kDataKindNames[kDataKindCount] = {u"NATURAL_EV_DATA", u"RS_LOGGING_DATA"};
