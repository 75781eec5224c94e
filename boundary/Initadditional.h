#pragma once

#include <cstdint>

#include "boundary/Layer.h"

// The add-on's side of the load-time handshake: the genuine answer for a valid
// challenge, otherwise a decoy that is no genuine answer. Takes at least 32 ms, and
// a rejected challenge a further 32 to 96 ms or more. Reseeds the module's generator.
uint32_t AnswerChallenge(uint32_t challenge, uint32_t check);
