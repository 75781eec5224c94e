#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

// Prints the usual table, then each measured figure beside its baseline from the same
// run as a ratio: on a shared, noisy machine only ratios mean something. With
// --benchmark_repetitions, each figure is the fastest repetition.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // pairs: (benchmark name, baseline name)
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> times_;
};

// Runs every registered benchmark with a RatioReporter over pairs.
int RunWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs);
