/*
 * Draws one progress line on standard error. Each update rewrites it with a carriage return and
 * erases the rest of the line with ESC [K. Whether to draw at all is fixed once, in the
 * constructor, by isatty. written_ records that a line is on screen, so Clear and the destructor
 * erase only what was actually drawn.
 */
#include "host/commands/ProgressLine.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr auto kEvery = std::chrono::milliseconds(200);

std::string Amount(double value, ProgressLine::Unit unit) {
  char text[32];
  if (unit == ProgressLine::Unit::kBoreholes) {
    // Counts are shown as whole numbers, and bytes as megabytes with one decimal: 2500000 gives
    // 2.5 MB.
    std::snprintf(text, sizeof text, "%.0f 本", value);
  } else if (unit == ProgressLine::Unit::kPages) {
    std::snprintf(text, sizeof text, "%.0f ページ", value);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", value / 1e6);
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(std::string what, Unit unit)
    : what_(std::move(what)), unit_(unit), shown_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()), last_(start_) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Clear() {
  if (!written_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  written_ = false;
}

void ProgressLine::Update(uint64_t done, uint64_t total) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // An update less than 200 ms after the last one shown is dropped, except the final one (done
  // equal to total), so the finished state is drawn.
  if (now - last_ < kEvery && done < total) return;
  last_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  // A total of 0 counts as 100%; 30 of 120 gives 25%.
  std::string line = "\r" + what_ + " " + std::to_string(total == 0 ? 100 : done * 100 / total) + "% (" +
                     Amount(static_cast<double>(done), unit_) + " / " + Amount(static_cast<double>(total), unit_);
  if (rate > 0) {
    line += ", " + Amount(rate, unit_) + "/秒";
    char left[32];
    // Time left assumes the rate so far continues: 30 of 120 after 10 s is 3 per second, so 30 s
    // are left.
    std::snprintf(left, sizeof left, ", 残り %.0f 秒", static_cast<double>(total - done) / rate);
    line += left;
  }
  line += ")\033[K";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  written_ = true;
}
