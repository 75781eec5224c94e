#pragma once

#include <cstdint>

#include "boundary/Layer.h"

// The load-time challenge and answer between the host and an add-on, shared by both
// sides: the add-on answers with it, the host makes challenges and checks answers.
//
// check word:  byte 0 and byte 1 are the check bytes of the challenge; the upper two
//              bytes are the host's and carry nothing.
// answer:      byte 0 = Mix(c0, c3), byte 1 = Mix(c1, c2), byte 2 = a random byte r,
//              byte 3 = Mix(r, low byte of the check word), where c0..c3 are the
//              challenge's bytes from the lowest.
namespace handshake {

uint8_t Mix(uint8_t a, uint8_t b);

// The two check bytes (low byte first) that belong to a challenge.
uint16_t CheckBytes(uint32_t challenge);

// A check word for a challenge; upper is put into the two unused bytes.
uint32_t MakeCheckWord(uint32_t challenge, uint16_t upper);

bool IsValidChallenge(uint32_t challenge, uint32_t check);

uint32_t ComposeAnswer(uint32_t challenge, uint32_t check, uint8_t randomByte);

// True when answer is a genuine answer to challenge and check, for any random byte.
bool IsGenuineAnswer(uint32_t challenge, uint32_t check, uint32_t answer);

}  // namespace handshake
