#include "host/geology/FinalWaterLevels.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

namespace {

// The numbers of a date as written ("2019-07-02", "2019/7/2", "令和1年7月2日"), in order;
// none for a level without a date, which so counts as measured first.
std::vector<long> DateNumbers(const std::optional<std::string>& date) {
  std::vector<long> numbers;
  if (!date) return numbers;
  bool inNumber = false;
  for (const char c : *date) {
    if (c >= '0' && c <= '9') {
      if (!inNumber) numbers.push_back(0);
      // Capped: a date has no number this long, and nothing overflows.
      numbers.back() = std::min(numbers.back() * 10 + (c - '0'), 100000000L);
      inNumber = true;
    } else {
      inNumber = false;
    }
  }
  return numbers;
}

bool AfterCompletion(const BedWaterLevel& level) {
  return level.drilling &&
         (level.drilling->find("終了") != std::string::npos || level.drilling->find("完了") != std::string::npos);
}

}  // namespace

std::vector<BedWaterLevel> FinalWaterLevels(const std::vector<BedWaterLevel>& levels) {
  // Per kind, what ranks the level chosen so far, its index last.
  using Rank = std::tuple<bool, std::vector<long>, size_t>;
  std::map<std::string, Rank> chosen;
  for (size_t i = 0; i < levels.size(); ++i) {
    Rank rank{AfterCompletion(levels[i]), DateNumbers(levels[i].date), i};
    const auto [best, first] = chosen.try_emplace(levels[i].kind.value_or(std::string()), rank);
    if (!first && best->second < rank) best->second = std::move(rank);
  }
  std::vector<bool> shown(levels.size());
  for (const auto& [kind, rank] : chosen) shown[std::get<2>(rank)] = true;
  std::vector<BedWaterLevel> final;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (shown[i]) final.push_back(levels[i]);
  }
  return final;
}
