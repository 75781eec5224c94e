#pragma once

#include <optional>
#include <stdexcept>

#include "host/geology/BedBorehole.h"
#include "host/geology/Room.h"

// A BED file's position (degrees, minutes and seconds in the datum its 測地系 names) as
// latitude and longitude of JGD2011, converted by PROJ. The codes: 0 日本測地系 (Tokyo,
// by PROJ's Helmert transformation, about a metre off the national grid), 1 世界測地系
// JGD2000, 2 JGD2011; written with leading zeros as well ("02").

// A position that cannot be used; the message is for the user.
class PositionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Degrees, north and east of JGD2011.
struct GeoPoint {
  double latitude = 0;
  double longitude = 0;
};

// The position, or none when the file gives no part of it. Raises PositionError when
// it is given in part (degrees without their minutes, no 測地系), out of range (minutes
// or seconds from 60, a latitude beyond 90° or longitude beyond 180°, a negative part),
// or in a datum the host does not know.
std::optional<GeoPoint> Jgd2011Position(const BedPosition& position);
