// Which boundaries of neighbouring boreholes a section joins.
#include "host/geology/Correlation.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A borehole of layers given by name and bottom, and stratigraphic units likewise.
struct Stretch {
  const char* name;
  double bottom;
};

BedBorehole Borehole(std::vector<Stretch> layers, std::vector<Stretch> units = {}) {
  BedBorehole borehole;
  double top = 0;
  for (const Stretch& layer : layers) {
    borehole.layers.push_back({top, layer.bottom, std::string(layer.name), std::nullopt, std::nullopt});
    top = layer.bottom;
  }
  top = 0;
  for (const Stretch& unit : units) {
    borehole.stratigraphicUnits.push_back({top, unit.bottom, std::string(unit.name), std::nullopt});
    top = unit.bottom;
  }
  return borehole;
}

// Each line as "pair kind depths unit": "0 solid 2/3 砂" joins 2 m below the first collar
// to 3 m below the second; "0 right 2>4 砂" runs from 2 m in the first to halfway at
// 4 m; "1 left 5>6 泥岩" from 5 m in the third to halfway at 6 m.
std::vector<std::string> Lines(const std::vector<BedBorehole>& boreholes, const std::set<QString>& unjoined = {}) {
  std::vector<const BedBorehole*> pointers;
  for (const BedBorehole& borehole : boreholes) pointers.push_back(&borehole);
  std::vector<std::string> lines;
  for (const CorrelationLine& line : Correlate(pointers, unjoined)) {
    const QString text =
        line.kind == CorrelationLine::Kind::Solid
            ? QStringLiteral("%1 solid %2/%3 %4").arg(line.left).arg(line.leftDepth).arg(line.rightDepth).arg(line.unit)
        : line.kind == CorrelationLine::Kind::PinchesOutRight
            ? QStringLiteral("%1 right %2>%3 %4").arg(line.left).arg(line.leftDepth).arg(line.endDepth).arg(line.unit)
            : QStringLiteral("%1 left %2>%3 %4").arg(line.left).arg(line.rightDepth).arg(line.endDepth).arg(line.unit);
    lines.push_back(text.toStdString());
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST(Correlation, JoinsUnitsShownByBothAndPinchesOutTheOthers) {
  const struct {
    const char* name;
    std::vector<BedBorehole> boreholes;
    std::vector<std::string> lines;
    std::set<QString> unjoined = {};
  } cases[] = {
      // Neither the ground surface nor the bottom of a hole ending in its unit is a
      // boundary; a boundary between two units is one line.
      {"a unit in all three",
       {Borehole({{"盛土", 1}, {"砂", 4}, {"粘土", 10}}), Borehole({{"盛土", 2}, {"砂", 5}, {"粘土", 9}}),
        Borehole({{"盛土", 1.5}, {"砂", 6}, {"粘土", 8}})},
       {"0 solid 1/2 盛土", "0 solid 4/5 砂", "1 solid 2/1.5 盛土", "1 solid 5/6 砂"}},
      {"pinching out in the middle one",
       {Borehole({{"砂", 3}, {"粘土", 5}, {"泥岩", 12}}), Borehole({{"砂", 4}, {"泥岩", 12}}),
        Borehole({{"砂", 2}, {"粘土", 6}, {"泥岩", 12}})},
       {"0 right 3>4 粘土", "0 right 5>4 粘土", "0 solid 3/4 砂", "0 solid 5/4 泥岩", "1 left 2>4 粘土",
        "1 left 6>4 粘土", "1 solid 4/2 砂", "1 solid 4/6 泥岩"}},
      {"absent in one: the other's unit pinches out",
       {Borehole({{"砂", 3}, {"泥岩", 12}}), Borehole({{"砂", 8}})},
       {"0 right 3>7.5 泥岩"}},
      // 細砂 and 砂 are one class, シルト質粘土 and 粘土 another; the boundary of the clays
      // is the top of the gravels, one line.
      {"soil classes",
       {Borehole({{"細砂", 3}, {"シルト質粘土", 9}, {"礫", 10}}), Borehole({{"砂", 2}, {"粘土", 7}, {"礫", 12}})},
       {"0 solid 3/2 細砂", "0 solid 9/7 礫"}},
      // Stratigraphic units win where both have them, whatever the soil.
      {"stratigraphic units",
       {Borehole({{"砂", 3}, {"粘土", 9}, {"礫", 12}}, {{"沖積層", 9}, {"洪積層", 12}}),
        Borehole({{"粘土", 6}, {"砂", 14}}, {{"沖積層", 6}, {"洪積層", 14}})},
       {"0 solid 9/6 沖積層"}},
      {"a repeated unit: the first with the first",
       {Borehole({{"砂", 2}, {"粘土", 4}, {"砂", 6}, {"粘土", 10}}), Borehole({{"砂", 3}, {"粘土", 7}, {"砂", 9}})},
       {"0 solid 2/3 砂", "0 solid 4/7 砂", "0 right 6>8 粘土"}},
      // A unit the user does not join has no lines; the boundary below it stays as the
      // top of the next unit.
      {"a soil class not joined",
       {Borehole({{"砂", 3}, {"粘土", 5}, {"泥岩", 12}}), Borehole({{"砂", 4}, {"泥岩", 12}}),
        Borehole({{"砂", 2}, {"粘土", 6}, {"泥岩", 12}})},
       {"0 solid 3/4 砂", "0 solid 5/4 泥岩", "1 solid 4/2 砂", "1 solid 4/6 泥岩"},
       {QStringLiteral("粘土")}},
      {"a stratigraphic unit not joined",
       {Borehole({{"砂", 3}, {"粘土", 9}, {"礫", 12}}, {{"沖積層", 9}, {"洪積層", 12}}),
        Borehole({{"粘土", 6}, {"砂", 14}}, {{"沖積層", 6}, {"洪積層", 14}})},
       {"0 solid 9/6 洪積層"},
       {QStringLiteral("沖積層")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> expected = c.lines;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Lines(c.boreholes, c.unjoined), expected);
  }
}

// What the window offers to join or not: each unit once, in the order met, soil classes
// by their class's word.
TEST(Correlation, NamesTheUnitsASectionJoins) {
  const BedBorehole a = Borehole({{"細砂", 3}, {"シルト質粘土", 9}, {"コンクリート", 10}});
  const BedBorehole b = Borehole({{"砂", 2}, {"礫", 12}});
  const BedBorehole c = Borehole({{"砂", 3}, {"粘土", 9}}, {{"沖積層", 9}});
  const BedBorehole d = Borehole({{"砂", 3}}, {{"沖積層", 2}, {"洪積層", 3}});
  const std::vector<QString> units = CorrelatedUnits({&a, &b, nullptr, &c, &d});
  EXPECT_EQ(units, (std::vector<QString>{QStringLiteral("砂"), QStringLiteral("粘土"), QStringLiteral("コンクリート"),
                                          QStringLiteral("礫"), QStringLiteral("沖積層"), QStringLiteral("洪積層")}));
}

TEST(Correlation, ABoreholeWithoutGeologyIsJoinedToNothing) {
  const BedBorehole a = Borehole({{"砂", 3}, {"粘土", 9}});
  EXPECT_TRUE(Correlate({&a, nullptr, &a}).empty());
}

}  // namespace
