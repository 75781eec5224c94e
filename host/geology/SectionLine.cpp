/*
 * Places a section's boreholes on a line. The positioned ones are projected to a plane centred on
 * the first of them, then measured along and across the direction from that one to the last
 * positioned one. Boreholes without a position are stepped by the spacing from their neighbours.
 * Both the distance between every pair and the section's whole span are checked against
 * kFarthestStation, and PositionError is raised past it.
 */
#include "host/geology/SectionLine.h"

#include <proj.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

struct ContextDeleter {
  void operator()(PJ_CONTEXT* context) const { proj_context_destroy(context); }
};
struct TransformDeleter {
  void operator()(PJ* transform) const { proj_destroy(transform); }
};

struct Plane {
  double east = 0, north = 0;
};

// The points in metres east and north of the first, on GRS80 (the ellipsoid of JGD2011).
std::vector<Plane> Project(const std::vector<GeoPoint>& points) {
  // Owning the context and the transform through unique_ptr frees both on each throw below as well
  // as on return.
  const std::unique_ptr<PJ_CONTEXT, ContextDeleter> context(proj_context_create());
  // Degrees to twelve places: a millionth of a degree is a tenth of a metre.
  const std::string definition = QStringLiteral("+proj=aeqd +ellps=GRS80 +units=m +lat_0=%1 +lon_0=%2")
                                     .arg(points.front().latitude, 0, 'f', 12)
                                     .arg(points.front().longitude, 0, 'f', 12)
                                     .toStdString();
  // The azimuthal equidistant projection centred on the first point puts that point at east 0,
  // north 0, so every later point is its offset from it in metres.
  const std::unique_ptr<PJ, TransformDeleter> transform(proj_create(context.get(), definition.c_str()));
  if (!transform) throw PositionError("位置を平面に投影できません (PROJ)");
  std::vector<Plane> plane;
  for (const GeoPoint& point : points) {
    const PJ_COORD xy = proj_trans(transform.get(), PJ_FWD,
                                   proj_coord(proj_torad(point.longitude), proj_torad(point.latitude), 0, 0));
    if (!std::isfinite(xy.xy.x) || !std::isfinite(xy.xy.y)) throw PositionError("位置を平面に投影できません (PROJ)");
    plane.push_back({xy.xy.x, xy.xy.y});
  }
  return plane;
}

QString Km(double metres) { return QString::number(metres / 1000, 'f', 1); }

}  // namespace

std::vector<Station> PlaceOnLine(const std::vector<std::optional<GeoPoint>>& positions, std::optional<double> spacing) {
  std::vector<GeoPoint> known;
  for (const auto& position : positions) {
    if (position) known.push_back(*position);
  }
  // The spacing is dereferenced later for every borehole without a position, so it must be given
  // as soon as one lacks it.
  if (known.size() < positions.size() && !spacing) {
    throw PositionError("位置のないボーリングがあります。間隔を --spacing M で指定してください");
  }
  std::vector<Station> stations(positions.size());
  if (!known.empty()) {
    const std::vector<Plane> plane = Project(known);
    for (size_t i = 0; i < plane.size(); ++i) {
      for (size_t j = i + 1; j < plane.size(); ++j) {
        // Every pair is compared, not only neighbours, since the boreholes' order need not follow
        // their places.
        const double apart = std::hypot(plane[i].east - plane[j].east, plane[i].north - plane[j].north);
        if (apart > kFarthestStation) {
          throw PositionError(QStringLiteral("ボーリングが %1 km 離れています。断面図にできるのは %2 km までです")
                                  .arg(Km(apart), Km(kFarthestStation))
                                  .toStdString());
        }
      }
    }
    // The line's direction, a unit vector; none for a single position.
    double along = 0, across = 0;
    if (plane.size() >= 2) {
      // With the first point at the origin, the last point's coordinates are already the vector
      // from first to last.
      const double length = std::hypot(plane.back().east, plane.back().north);
      if (length < 0.01) throw PositionError("断面の両端のボーリングが同じ位置にあります");
      along = plane.back().east / length;
      across = plane.back().north / length;
    }
    for (size_t i = 0, k = 0; i < positions.size(); ++i) {
      if (!positions[i]) continue;
      const Plane& p = plane[k++];
      // Distance is the dot product with the direction and offset the cross product. Looking north
      // (along 0, across 1), a point 10 m east and 5 m north gets distance 5 and offset 10, to the
      // right. With one position, both are 0.
      stations[i] = {p.east * along + p.north * across, p.east * across - p.north * along, true, p.east, p.north};
    }
  }
  // Those without a position, spacing after the one before; leading ones before the first
  // positioned one.
  const auto first = std::find_if(stations.begin(), stations.end(), [](const Station& s) { return s.positioned; });
  // Leading boreholes count back from the first positioned one. If that one is index 2 at 100 m
  // with spacing 20, the count starts at 60, so index 0 stands at 60 and index 1 at 80.
  const double start = first == stations.end() ? 0.0 : first->distance - *spacing * static_cast<double>(first - stations.begin());
  for (size_t i = 0; i < stations.size(); ++i) {
    if (stations[i].positioned) continue;
    stations[i].distance = i == 0 ? start : stations[i - 1].distance + *spacing;
  }
  double low = stations.front().distance, high = low;
  for (const Station& station : stations) {
    low = std::min(low, station.distance);
    high = std::max(high, station.distance);
  }
  // Stations placed by spacing can stretch the section past the pairwise check, so the whole span
  // is checked again.
  if (high - low > kFarthestStation) {
    throw PositionError(QStringLiteral("断面の長さが %1 km になります。断面図にできるのは %2 km までです")
                            .arg(Km(high - low), Km(kFarthestStation))
                            .toStdString());
  }
  return stations;
}
