#pragma once

#include <cstdint>
#include <limits>

#include "viewer/Layer.h"

// What the two log columns share besides the colours of hostapi/Columnlayout.h: the
// guarded conversions into int32 drawing units. Positions are worked out in 64 bits or in
// extended precision, so that values from the host or the data cannot overflow; a
// result beyond the int32 range is held at the nearest limit and stays on its side.

inline int32_t ClampToInt32(int64_t v) {
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// v truncated towards zero.
inline int32_t TruncToInt32(long double v) {
  // Written so that a NaN, too, ends at a limit instead of in an undefined conversion.
  if (!(v > std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (!(v < std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}
