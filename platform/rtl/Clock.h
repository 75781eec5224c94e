#pragma once

#include <cstdint>

#include "platform/rtl/Rtlapi.h"

// Milliseconds since the system started, wrapping at 32 bits.
RTL_API uint32_t GetTickCount();

// Blocks the calling thread for the given milliseconds.
RTL_API void Sleep(uint32_t milliseconds);
