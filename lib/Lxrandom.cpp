#include "lib/Lxrandom.h"

#include <random>

#include "platform/rtl/Clock.h"

namespace {
std::mt19937 generator;
}

void Randomize() { RandomizeWithSeed(GetTickCount()); }

void RandomizeWithSeed(uint32_t seed) { generator.seed(seed); }

uint32_t RandomInt(uint32_t max) {
  if (max == 0xFFFFFFFFu) return static_cast<uint32_t>(generator());
  const uint32_t range = max + 1;
  const uint32_t limit = 0xFFFFFFFFu / range;
  if (max == 0) return 0;
  // Reject the top, incomplete block of outputs so that the result is exactly uniform.
  while (true) {
    const uint32_t x = static_cast<uint32_t>(generator());
    if (x / range < limit || 0xFFFFFFFFu % range == max) return x % range;
  }
}
