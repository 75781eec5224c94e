/*
 * Implements the platform tick count on POSIX clocks and the sleep on the standard thread sleep.
 */
#include "platform/rtl/Clock.h"

#include <chrono>
#include <thread>
#include <time.h>

uint32_t GetTickCount() {
  timespec now{};
  // CLOCK_BOOTTIME keeps counting while the system is suspended.
  clock_gettime(CLOCK_BOOTTIME, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  // The cast keeps only the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(ms);
}

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
