// Boreholes placed along a section's line from the positions of their BED files.
#include "host/geology/SectionLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A position as a BED file writes it: degrees, minutes, seconds and the datum's code.
struct Dms {
  double latD, latM, latS, lonD, lonM, lonS;
  const char* datum;
};

BedPosition Position(const Dms& p) {
  BedPosition position;
  position.latitude = {p.latD, p.latM, p.latS};
  position.longitude = {p.lonD, p.lonM, p.lonS};
  position.geodeticSystem = p.datum;
  return position;
}

// The expected distances come from the ellipsoid (GRS80) by hand, not from PROJ: along
// the equator a·Δλ, north of it the meridian's a(1−e²)·Δφ, along a parallel N·cosφ·Δλ.
TEST(SectionLine, PlacesBoreholesAtTheirDistanceAlongTheLine) {
  const struct {
    const char* name;
    std::vector<std::optional<Dms>> positions;
    std::optional<double> spacing;
    std::vector<double> distances;
    std::vector<double> offsets;
    double tolerance;
  } cases[] = {
      {"three on a straight line",
       {Dms{0, 0, 0, 139, 0, 0, "2"}, Dms{0, 0, 0, 139, 0, 30, "2"}, Dms{0, 0, 0, 139, 1, 0, "02"}},
       std::nullopt, {0, 927.662, 1855.325}, {0, 0, 0}, 0.1},
      {"one off the line, left of it: projected",
       {Dms{0, 0, 0, 139, 0, 0, "2"}, Dms{0, 0, 10, 139, 0, 15, "2"}, Dms{0, 0, 0, 139, 1, 0, "2"}},
       std::nullopt, {0, 463.831, 1855.325}, {0, -307.151, 0}, 0.1},
      {"one before the first: a negative distance, right of the line",
       {Dms{0, 0, 0, 139, 0, 30, "1"}, Dms{0, 0, 10, 139, 0, 0, "1"}, Dms{0, 0, 0, 139, 0, 0, "1"}},
       std::nullopt, {0, 927.662, 927.662}, {0, 307.151, 0}, 0.1},
      // The geodetic origin of Japan in the Tokyo datum and in JGD2000 is one point; PROJ
      // converts without the national grid, within a metre and a half.
      {"mixed datums",
       {Dms{35, 39, 29.1572, 139, 44, 28.8759, "1"}, Dms{35, 39, 17.5148, 139, 44, 40.5020, "0"},
        Dms{35, 39, 29.1572, 139, 45, 28.8759, "2"}},
       std::nullopt, {0, 0, 1509.188}, {0, 0, 0}, 1.5},
      {"without a position: the spacing after the one before",
       {std::nullopt, Dms{0, 0, 0, 139, 0, 0, "2"}, std::nullopt, Dms{0, 0, 0, 139, 0, 30, "2"}},
       25.0, {-25, 0, 25, 927.662}, {0, 0, 0, 0}, 0.1},
      {"none with a position", {std::nullopt, std::nullopt, std::nullopt}, 10.0, {0, 10, 20}, {0, 0, 0}, 1e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::optional<GeoPoint>> points;
    for (const auto& p : c.positions) points.push_back(p ? Jgd2011Position(Position(*p)) : std::nullopt);
    const std::vector<Station> stations = PlaceOnLine(points, c.spacing);
    ASSERT_EQ(stations.size(), c.distances.size());
    for (size_t i = 0; i < stations.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(stations[i].distance, c.distances[i], c.tolerance);
      EXPECT_NEAR(stations[i].offset, c.offsets[i], c.tolerance);
      EXPECT_EQ(stations[i].positioned, c.positions[i].has_value());
    }
  }
  // On the plan, the one off the line stands east and north of the first.
  const std::vector<Station> plan = PlaceOnLine(
      {GeoPoint{0, 139}, GeoPoint{10 / 3600.0, 139 + 15 / 3600.0}, GeoPoint{0, 139 + 60 / 3600.0}}, std::nullopt);
  EXPECT_NEAR(plan[1].east, 463.831, 0.1);
  EXPECT_NEAR(plan[1].north, 307.151, 0.1);
  EXPECT_NEAR(plan[2].east, 1855.325, 0.1);
  EXPECT_NEAR(plan[2].north, 0, 0.1);
}

TEST(SectionLine, RefusesPositionsItCannotUse) {
  const auto refused = [](const BedPosition& position, const std::string& expected) {
    try {
      Jgd2011Position(position);
      ADD_FAILURE() << "not refused: " << expected;
    } catch (const PositionError& error) {
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
  };
  BedPosition noMinutes = Position({35, 0, 0, 139, 41, 30, "1"});
  noMinutes.latitude.minutes.reset();
  refused(noMinutes, "緯度の度・分・秒がそろっていません");
  refused(Position({35, 60, 0, 139, 41, 30, "1"}), "緯度の度・分・秒が範囲外です");
  refused(Position({35, 0, 0, 139, 41, -1, "1"}), "経度の度・分・秒が範囲外です");
  refused(Position({91, 0, 0, 139, 41, 30, "1"}), "を超えています");
  refused(Position({35, 0, 0, 181, 0, 0, "1"}), "を超えています");
  refused(Position({35, 0, 0, 139, 0, 0, "9"}), "測地系「9」は使えません");
  BedPosition noDatum = Position({35, 0, 0, 139, 0, 0, "1"});
  noDatum.geodeticSystem.reset();
  refused(noDatum, "測地系がありません");
  EXPECT_FALSE(Jgd2011Position(BedPosition{}).has_value()) << "no position at all is no error";

  const auto placeRefused = [](const std::vector<std::optional<GeoPoint>>& points, std::optional<double> spacing,
                               const std::string& expected) {
    try {
      PlaceOnLine(points, spacing);
      ADD_FAILURE() << "not refused: " << expected;
    } catch (const PositionError& error) {
      EXPECT_NE(std::string(error.what()).find(expected), std::string::npos) << error.what();
    }
  };
  const GeoPoint tokyo{35.68, 139.76}, osaka{34.69, 135.50}, nearby{35.68, 139.77};
  placeRefused({tokyo, osaka}, std::nullopt, "km 離れています");
  placeRefused({tokyo, nearby, tokyo}, std::nullopt, "同じ位置");
  placeRefused({tokyo, std::nullopt}, std::nullopt, "--spacing");
  placeRefused({std::nullopt, std::nullopt, std::nullopt}, 30000.0, "断面の長さが 60.0 km");
}

}  // namespace
