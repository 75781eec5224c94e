/*
 * Records each successful iteration run's adjusted real time by function name, keeping the
 * smallest over repetitions, while the console table prints; Finalize then prints each configured
 * pair as measured time over baseline time.
 */
#include "bench/RatioReporter.h"

#include <algorithm>
#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
    // Named without "/iterations:N" and the like; of repetitions, the least disturbed.
    const std::string name = run.run_name.function_name;
    // The first run of a name inserts its time; later repetitions can only lower it.
    const auto [at, added] = times_.emplace(name, run.GetAdjustedRealTime());
    if (!added) at->second = std::min(at->second, run.GetAdjustedRealTime());
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\n%-40s %-40s %8s\n", "measured", "baseline", "ratio");
  for (const auto& [name, baseline] : pairs_) {
    const auto a = times_.find(name), b = times_.find(baseline);
    // Pairs whose names never ran, or whose baseline time is not positive, are left out rather
    // than divided.
    if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
    std::printf("%-40s %-40s %8.2f\n", name.c_str(), baseline.c_str(), a->second / b->second);
  }
}

int RunWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
  benchmark::Initialize(&argc, argv);
  // Unknown flags stop the program before any benchmark runs.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
