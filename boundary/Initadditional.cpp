#include "boundary/Initadditional.h"

#include "boundary/Handshake.h"
#include "lib/Lxrandom.h"
#include "platform/rtl/Clock.h"

uint32_t AnswerChallenge(uint32_t challenge, uint32_t check) {
  const bool valid = handshake::IsValidChallenge(challenge, check);
  Sleep(32);
  Randomize();
  const auto randomByte = static_cast<uint8_t>(RandomInt(256) & 0xFF);
  const uint32_t genuine = handshake::ComposeAnswer(challenge, check, randomByte);
  if (valid) return genuine;
  // A decoy must not pass the host's check with any random byte, so reject every
  // genuine answer, not only the one composed above.
  while (true) {
    Sleep(32 + RandomInt(64));
    Randomize();
    const uint32_t candidate = RandomInt(0xFFFFFFFA);
    if (!handshake::IsGenuineAnswer(challenge, check, candidate)) return candidate;
  }
}
