// The reader of boring exchange data over arbitrary bytes, and over the entries of a zip
// file when the bytes start with "PK". Its contract: a file it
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
#include "host/geology/BedZip.h"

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

void RequireReadWell(const BedBorehole& borehole) {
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
}

// A zip file's entries: only names within the archive's folder, each refusal naming the
// archive, and every entry read as a BED file by the same contract.
int FuzzZip(std::string_view bytes) {
  std::vector<std::string> problems;
  const std::vector<ZipFile> files =
      ReadZipFiles(bytes, "fuzz.zip", [](std::string_view) { return true; }, problems);
  for (const std::string& problem : problems) FUZZ_REQUIRE(problem.find("fuzz.zip") != std::string::npos);
  for (const ZipFile& file : files) {
    FUZZ_REQUIRE(!file.name.empty() && file.name.front() != '/' && file.bytes.size() <= kMaxZipEntry);
    std::string name = file.name;
    std::replace(name.begin(), name.end(), '\\', '/');
    FUZZ_REQUIRE(("/" + name + "/").find("/../") == std::string::npos);
    try {
      RequireReadWell(ParseBed(file.bytes, "BED9999.XML"));
    } catch (const BedError& error) {
      FUZZ_REQUIRE(std::string_view(error.what()).find("BED9999.XML") != std::string_view::npos);
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.starts_with("PK")) return FuzzZip(bytes);
  BedBorehole borehole;
  try {
    borehole = ParseBed(bytes, "BED9999.XML");
  } catch (const BedError& error) {
    FUZZ_REQUIRE(std::string_view(error.what()).find("BED9999.XML") != std::string_view::npos);
    return 0;
  }
  RequireReadWell(borehole);
  return 0;
}
