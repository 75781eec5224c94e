// Which project borehole a BED file's name means: exactly, then loosely, never a guess.
#include "host/geology/BoreholeMatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Expected is the index of the matching entry in boreholes, or nullopt when no single borehole is
// meant.
struct MatchCase {
  const char* label;
  const char* name;
  std::vector<std::string> boreholes;
  std::optional<size_t> want;
};

// Loose matching folds full-width and half-width forms, letter case and blanks, ideographic blanks
// included. An exact name is preferred, but two equally good hits, exact or loose, give no answer.
TEST(BoreholeMatch, MatchesExactlyThenIgnoringWidthCaseAndBlanks) {
  const std::vector<MatchCase> cases = {
      {"exactly", "No.2", {"No.1", "No.2"}, 1},
      {"full-width letters and digits", "Ｎｏ．２", {"No.1", "No.2"}, 1},
      {"half-width kana", "ﾎﾞｰﾘﾝｸﾞ1", {"ボーリング1", "ボーリング2"}, 0},
      {"case", "bh-3", {"BH-3"}, 0},
      {"blanks, ideographic ones too", "No. 1　", {"No.1"}, 0},
      {"the exact name wins over a loose one", "No.1", {"NO.1", "No.1"}, 1},
      {"nothing like it", "No.9", {"No.1", "No.2"}, std::nullopt},
      {"two loose candidates: no guess", "no.1", {"No.1", "NO.1"}, std::nullopt},
      {"the same name twice: no guess", "No.1", {"No.1", "No.1"}, std::nullopt},
      {"a blank name matches nothing", "  ", {"", "No.1"}, std::nullopt},
      {"no boreholes", "No.1", {}, std::nullopt},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MatchBorehole(c.name, c.boreholes), c.want);
  }
}

}  // namespace
