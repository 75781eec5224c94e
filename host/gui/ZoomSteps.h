#pragma once

#include "host/gui/Room.h"

// The zoom steps of 拡大 and 縮小: a ladder that holds 100 %, so that stepping from any
// zoom, a fitted one included, meets true size again.
namespace ZoomSteps {

// The smallest and largest zoom the view takes.
inline constexpr double kMinimum = 0.1;
inline constexpr double kMaximum = 8.0;

// The next step above zoom, or kMaximum.
double In(double zoom);
// The next step below zoom, or kMinimum.
double Out(double zoom);

}  // namespace ZoomSteps
