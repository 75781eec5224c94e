/*
 * Checks RandomInt and the seeding functions against std::mt19937 outputs computed here from the
 * same seed. RandomInt returns a value from 0 to bound inclusive. Bound 0 answers 0 without
 * drawing, and 0xFFFFFFFF answers the raw output. A bound of the form 2^k−1 masks the output. Any
 * other bound draws again whenever the output lands in the top incomplete block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "lib/Lxrandom.h"
#include "platform/rtl/Clock.h"

namespace {

// The MT19937 stream of this seed holds 0xFFFFFFFD at index 1670, the first output of
// the top block that bound 0xFFFFFFFA rejects.
constexpr uint32_t kSeed = 43517;
// The range 0..0xFFFFFFFA holds 0xFFFFFFFB values, and 2^32 mod 0xFFFFFFFB = 5, so the five
// outputs above this bound are rejected.
constexpr uint32_t kRejectingBound = 0xFFFFFFFA;

// Reproduces the engine's first count outputs for a seed, so RandomInt's results can be compared
// with them one by one.
std::vector<uint32_t> Stream(uint32_t seed, size_t count) {
  std::mt19937 engine(seed);
  std::vector<uint32_t> outputs(count);
  for (uint32_t& x : outputs) x = static_cast<uint32_t>(engine());
  return outputs;
}

// Index of the first output that bound 0xFFFFFFFA rejects.
size_t FirstRejected(const std::vector<uint32_t>& stream) {
  return static_cast<size_t>(
      std::find_if(stream.begin(), stream.end(), [](uint32_t x) { return x > kRejectingBound; }) - stream.begin());
}

TEST(RandomIntTest, BoundZeroAnswersZeroWithoutDrawing) {
  const std::vector<uint32_t> stream = Stream(kSeed, 2);
  RandomizeWithSeed(kSeed);
  EXPECT_EQ(RandomInt(0), 0u);
  EXPECT_EQ(RandomInt(0), 0u);
  // The two calls with bound 0 did not advance the engine, so stream[0] is still the next output.
  EXPECT_EQ(RandomInt(0xFFFFFFFF), stream[0]);
  EXPECT_EQ(RandomInt(0), 0u);
  EXPECT_EQ(RandomInt(0xFFFFFFFF), stream[1]);
}

TEST(RandomIntTest, FullBoundAnswersTheRawOutputs) {
  const std::vector<uint32_t> stream = Stream(kSeed, 2000);
  RandomizeWithSeed(kSeed);
  for (size_t i = 0; i < stream.size(); ++i) ASSERT_EQ(RandomInt(0xFFFFFFFF), stream[i]) << "output " << i;
}

TEST(RandomIntTest, TopIncompleteBlockIsDrawnAgain) {
  const std::vector<uint32_t> stream = Stream(kSeed, 2000);
  const size_t rejected = FirstRejected(stream);
  // Guards the choice of seed: the rejected output and the two after it must lie inside the
  // computed stream and below the bound.
  ASSERT_LT(rejected + 1, stream.size()) << "the seed no longer reaches the top block";
  ASSERT_LE(stream[rejected + 1], kRejectingBound);
  ASSERT_LE(stream[rejected + 2], kRejectingBound);

  RandomizeWithSeed(kSeed);
  for (size_t i = 0; i < rejected; ++i) ASSERT_EQ(RandomInt(kRejectingBound), stream[i]) << "output " << i;
  // The output at rejected is skipped. The next one is at most the bound, so it is returned
  // unchanged.
  EXPECT_EQ(RandomInt(kRejectingBound), stream[rejected + 1]);
  EXPECT_EQ(RandomInt(kRejectingBound), stream[rejected + 2]);
}

TEST(RandomIntTest, RangesThatDivideTwoToThe32NeverReject) {
  const std::vector<uint32_t> stream = Stream(kSeed, 2000);
  const size_t rejected = FirstRejected(stream);
  ASSERT_LT(rejected, stream.size());
  for (const uint32_t bound : {1u, 255u, 0x7FFFFFFFu}) {
    SCOPED_TRACE(bound);
    RandomizeWithSeed(kSeed);
    // Running to rejected + 1 includes the output that bound 0xFFFFFFFA rejects, showing that
    // masking bounds take it like any other.
    for (size_t i = 0; i <= rejected + 1; ++i) ASSERT_EQ(RandomInt(bound), stream[i] & bound) << "output " << i;
  }
}

TEST(RandomIntTest, OtherBoundsStayWithinAndReachBothEnds) {
  RandomizeWithSeed(kSeed);
  std::set<uint32_t> seen;
  // 5000 draws are enough for all seven values 0..6 to appear, which shows that the bound itself
  // can be returned.
  for (int i = 0; i < 5000; ++i) {
    const uint32_t x = RandomInt(6);
    ASSERT_LE(x, 6u);
    seen.insert(x);
  }
  EXPECT_EQ(seen.size(), 7u);
}

TEST(RandomizeTest, SeedsWithTheTickCount) {
  // Only a call that starts and ends within one tick shows which seed was taken.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const uint32_t before = GetTickCount();
    Randomize();
    const uint32_t first = RandomInt(0xFFFFFFFF);
    Randomize();
    const uint32_t again = RandomInt(0xFFFFFFFF);
    if (GetTickCount() != before) continue;
    // The same tick value seeds Randomize, so its first output equals the engine's first output
    // for that value.
    EXPECT_EQ(first, Stream(before, 1)[0]);
    EXPECT_EQ(again, first);
    return;
  }
  GTEST_SKIP() << "the tick count never held still over one call";
}

}  // namespace
