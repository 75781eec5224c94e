// Which of a hole's many water levels the column shows.
#include "host/geology/FinalWaterLevels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Text = std::optional<std::string>;

// A water level with optional drilling stage and kind, both absent unless given.
BedWaterLevel Level(double depth, Text date, Text drilling = std::nullopt, Text kind = std::nullopt) {
  BedWaterLevel level;
  level.depth = depth;
  level.date = std::move(date);
  level.drilling = std::move(drilling);
  level.kind = std::move(kind);
  return level;
}

std::vector<double> Depths(const std::vector<BedWaterLevel>& levels) {
  std::vector<double> depths;
  for (const BedWaterLevel& level : levels) depths.push_back(level.depth);
  return depths;
}

TEST(FinalWaterLevels, OneOfEachKindAfterCompletionElseTheLastMeasured) {
  // 18 daily readings, the file not in date order: the last day's.
  std::vector<BedWaterLevel> daily;
  // Day d sits at depth d / 10, so the 18th is 1.8 m. Its date "2021-03-18" sorts before
  // "2021-03-9" as text, so only a comparison by the numbers picks it.
  for (int day = 1; day <= 18; ++day) daily.push_back(Level(day / 10.0, "2021-03-" + std::to_string(day)));
  // Moves the last element to index 8, so the file is not in date order.
  std::rotate(daily.begin() + 8, daily.end() - 1, daily.end());  // the 18th stands ninth in the file
  const struct {
    const char* label;
    std::vector<BedWaterLevel> levels;
    std::vector<double> shown;
  } cases[] = {
      {"daily readings: the last day's", daily, {1.8}},
      {"dates of other lengths compare by their numbers", {Level(1, "2020/12/31"), Level(2, "2021/1/2")}, {2}},
      {"after completion wins over later readings",
       {Level(1, "2021-01-01", "掘削中"), Level(2, "2021-01-05", "掘削終了後"), Level(3, "2021-01-09", "掘削中")}, {2}},
      {"4.00's wording", {Level(1, "2021-01-01", "削孔完了後"), Level(2, "2021-01-05")}, {1}},
      {"without dates: the last in the file", {Level(1, std::nullopt), Level(2, std::nullopt)}, {2}},
      {"two kinds: one each, in the file's order",
       {Level(1, "2021-01-01", std::nullopt, "被圧水位"), Level(2, "2021-01-01", std::nullopt, "自然水位"),
        Level(3, "2021-01-02", std::nullopt, "被圧水位")},
       {2, 3}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Only the depths of the levels chosen are compared, in the order they are returned.
    EXPECT_EQ(Depths(FinalWaterLevels(c.levels)), c.shown);
  }
}

}  // namespace
