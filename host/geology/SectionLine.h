#pragma once

#include <optional>
#include <vector>

#include "host/geology/GeodeticPosition.h"
#include "host/geology/Room.h"

// Boreholes in the order of a section, placed along the line from the first to the last
// borehole that has a position: each at its distance along the line from the first
// (metres, on the ellipsoid by PROJ's azimuthal equidistant projection about the first),
// one off the line projected onto it with its distance from it (positive to the right,
// looking along the line). A borehole without a position stands spacing metres after
// the one before it (before the first positioned one when it comes first).

// The farthest two boreholes of a section may lie apart.
inline constexpr double kFarthestStation = 50000;

struct Station {
  double distance = 0;    // along the line, metres from the first positioned borehole
  double offset = 0;      // from the line, metres; 0 for one without a position
  bool positioned = false;
  // Where it stands on a plan: metres east and north of the first positioned borehole.
  double east = 0, north = 0;
};

// Raises PositionError when boreholes without a position have no spacing, when the two
// that define the line stand at one place, or when any two lie farther apart than
// kFarthestStation.
std::vector<Station> PlaceOnLine(const std::vector<std::optional<GeoPoint>>& positions,
                                 std::optional<double> spacing);
