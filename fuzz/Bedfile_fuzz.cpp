// The reader of boring exchange data over arbitrary bytes. Its contract: a file it
// refuses gives one message that names the file; a file it reads has at least one layer,
// the layers and the colours run downwards without gap or overlap from 0 m and no deeper
// than 15,000 m, water levels lie within 15,000 m of the collar, and every N value is a
// number from 0 to kMaxNValue, equal to the blow count (at most kMaxNValue) unless the
// penetration was shorter than 30 cm.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/Require.h"
#include "host/geology/BedReader.h"

namespace {

template <typename Interval>
void RequireDownwards(const std::vector<Interval>& intervals) {
  double bottom = 0;
  for (const Interval& interval : intervals) {
    FUZZ_REQUIRE(interval.top == bottom);
    FUZZ_REQUIRE(interval.bottom > interval.top && interval.bottom <= 15000);
    bottom = interval.bottom;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  BedBorehole borehole;
  try {
    borehole = ParseBed(bytes, "BED9999.XML");
  } catch (const BedError& error) {
    FUZZ_REQUIRE(std::string_view(error.what()).find("BED9999.XML") != std::string_view::npos);
    return 0;
  }
  FUZZ_REQUIRE(!borehole.layers.empty());
  RequireDownwards(borehole.layers);
  RequireDownwards(borehole.colours);
  for (const BedPenetrationTest& test : borehole.penetrationTests) {
    if (!test.nValue) continue;
    FUZZ_REQUIRE(test.blows && test.penetrationCm);
    FUZZ_REQUIRE(*test.nValue >= 0 && *test.nValue <= kMaxNValue);
    if (*test.penetrationCm >= 30) FUZZ_REQUIRE(*test.nValue == std::min(*test.blows, kMaxNValue));
  }
  for (const BedWaterLevel& level : borehole.waterLevels) FUZZ_REQUIRE(std::abs(level.depth) <= 15000);
  return 0;
}
