#include "host/gui/ZoomSteps.h"

#include <iterator>

namespace {

constexpr double kLadder[] = {0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0};
// A zoom this close to a step counts as on it: 0.33 is a third, a fitted zoom may be a hair off.
constexpr double kNear = 0.005;

}  // namespace

namespace ZoomSteps {

double In(double zoom) {
  for (const double step : kLadder) {
    if (step > zoom + kNear) return step;
  }
  return kMaximum;
}

double Out(double zoom) {
  for (auto step = std::rbegin(kLadder); step != std::rend(kLadder); ++step) {
    if (*step < zoom - kNear) return *step;
  }
  return kMinimum;
}

}  // namespace ZoomSteps
