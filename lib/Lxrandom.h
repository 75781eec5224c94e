#pragma once

#include <cstdint>

#include "lib/Layer.h"

// The module's MT19937 generator.

// Reseeds with the millisecond tick count.
void Randomize();
// Reseeds with a given seed; the standard seeding of MT19937.
void RandomizeWithSeed(uint32_t seed);
// A number uniformly distributed over 0..max, both included. Bound 0 draws nothing.
uint32_t RandomInt(uint32_t max);
