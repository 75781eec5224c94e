#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "host/commands/Room.h"

// How far a long task has come, as one line on standard error that is written over as
// the task goes on: what, the share done, the amount, the rate and the time left. Only
// when standard error is a terminal; otherwise nothing at all, so that scripts see the
// same output as ever.
class ProgressLine {
 public:
  enum class Unit { kBytes, kBoreholes, kPages };

  ProgressLine(std::string what, Unit unit);
  // Clears the line.
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool Shown() const { return shown_; }
  // At most a few times a second; the rest are dropped.
  void Update(uint64_t done, uint64_t total);
  // Takes the line away until the next update, before other output to the terminal.
  void Clear();

 private:
  std::string what_;
  Unit unit_;
  bool shown_;
  bool written_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};
