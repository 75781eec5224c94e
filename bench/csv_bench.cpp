// The resistivity CSV reader on a file of 1,000,000 rows and two logs (about 42 MB) in
// UTF-8 with BOM and CR LF, UTF-16 LE and Shift_JIS, beside what the same bytes cost
// a memchr line count, iconv of the whole file and pandas' read_csv(dtype=str) (when
// Debian's python3-pandas is installed), all in one run. Every run is a fresh child
// process, so that its peak memory is its own; the first run is shown beside the
// median of the warm ones.
//
// For a profiler: `csv_bench DIR --write-only` writes the three files to DIR and stops;
// `csv_bench --read FILE...` reads each file once in this process.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/FileUtils.h"
#include "viewer/dialogs/Resistivitycsv.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kRuns = 3;

struct Sample {
  double wall = 0;   // s
  double cpu = 0;    // s, user + system
  long peakKb = 0;   // the child's peak resident set
  long startKb = 0;  // its resident set before the work
};

struct Series {
  Sample first;
  double warmWall = 0;
  double warmCpu = 0;
  long peakKb = 0;
  long startKb = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// Runs work in a fresh child and measures it there.
Sample InChild(const std::function<bool()>& work) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const bool ok = work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    getrusage(RUSAGE_SELF, &after);
    Sample s{wall,
             Seconds(after.ru_utime) + Seconds(after.ru_stime) - Seconds(before.ru_utime) - Seconds(before.ru_stime),
             after.ru_maxrss, before.ru_maxrss};
    if (!ok) s.wall = -1;
    if (write(fds[1], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  Sample s;
  if (read(fds[0], &s, sizeof s) != static_cast<ssize_t>(sizeof s)) s.wall = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (s.wall < 0) {
    std::fprintf(stderr, "a run failed\n");
    std::exit(1);
  }
  return s;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

Series Measure(const std::function<bool()>& work) {
  Series series;
  std::vector<double> walls, cpus;
  for (int run = 0; run < kRuns; ++run) {
    const Sample s = InChild(work);
    if (run == 0) {
      series.first = s;
    } else {
      walls.push_back(s.wall);
      cpus.push_back(s.cpu);
    }
    series.peakKb = std::max(series.peakKb, s.peakKb);
    series.startKb = std::max(series.startKb, s.startKb);
  }
  series.warmWall = Median(walls);
  series.warmCpu = Median(cpus);
  return series;
}

// Rows of depth (5 decimals) and two values (3 decimals), CR LF; the header in UTF-8.
std::string Body() {
  std::string text;
  text.reserve(static_cast<size_t>(kRows) * 42);
  uint32_t seed = 12345;
  const auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  char row[96];
  for (int i = 0; i < kRows; ++i) {
    const double depth = i * 0.01;
    const double a = 1 + (next() >> 8) % 9998000 / 1000.0;
    const double b = 1 + (next() >> 8) % 9998000 / 1000.0;
    const int n = std::snprintf(row, sizeof row, "%.5f,%.3f,%.5f,%.3f\r\n", depth, a, depth, b);
    text.append(row, static_cast<size_t>(n));
  }
  return text;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Utf16Le(const std::string& header, const std::string& body) {
  std::string out = "\xFF\xFE";
  for (const char16_t c : FromUtf8(header + "\r\n")) out += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  out.reserve(out.size() + 2 * body.size());
  for (const char c : body) out += {c, '\0'};
  return out;
}

bool ReadCsv(const std::filesystem::path& path) {
  std::vector<TCsvLogColumn> columns;
  const bool ok = ReadResistivityCsv(FromUtf8(path.string()), columns);
  return ok && columns.size() == 2 && columns[0].Points.size() == static_cast<size_t>(kRows) &&
         columns[1].Points.size() == static_cast<size_t>(kRows);
}

// As wc -l does it: 64 KiB blocks, memchr for the line ends.
bool CountLines(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> block(65536);
  size_t lines = 0;
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const char* p = block.data();
    const char* end = p + in.gcount();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) ++p, ++lines;
  }
  return lines > 0;
}

bool IconvWhole(const std::filesystem::path& path) {
  std::string bytes = ReadRegularFile(FromUtf8(path.string()));
  std::string out(bytes.size() * 2 + 16, '\0');
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  char* in = bytes.data();
  size_t inLeft = bytes.size();
  char* o = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  return rc != static_cast<size_t>(-1);
}

// kind -> first, warm median (s), peak and start (kB); empty when pandas is missing.
std::map<std::string, std::vector<double>> RunPandas(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string command = "/usr/bin/python3 " PANDAS_SCRIPT " " + std::to_string(kRuns);
  for (const auto& [kind, path] : files) command += " " + kind + "=" + path;
  std::map<std::string, std::vector<double>> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream in(line);
    std::string kind;
    in >> kind;
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    if (values.size() == 5) out[kind] = values;
  }
  pclose(pipe);
  return out;
}

// For a profiler: reads each named file once in this process and says how long it took.
int ReadOnly(int argc, char** argv) {
  for (int i = 2; i < argc; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = ReadCsv(argv[i]);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %s, %.3f s\n", argv[i], ok ? "read" : "FAILED", wall);
    if (!ok) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--read") == 0) return ReadOnly(argc, argv);
  std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path();
  const bool own = folder.empty();
  if (own) {
    std::string pattern = (std::filesystem::temp_directory_path() / "csv_bench_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    folder = pattern;
  }
  const std::vector<std::pair<std::string, std::string>> files = {
      {"utf8", (folder / "utf8-bom-crlf.csv").string()},
      {"utf16", (folder / "utf16le.csv").string()},
      {"sjis", (folder / "shift_jis.csv").string()},
  };
  {
    const std::string body = Body();
    WriteFile(files[0].second, "\xEF\xBB\xBF" "ショート,,ロング\r\n" + body);
    WriteFile(files[1].second, Utf16Le("ショート,,ロング", body));
    WriteFile(files[2].second, "\x83\x56\x83\x87\x81\x5B\x83\x67,,\x83\x8D\x83\x93\x83\x4F\r\n" + body);
  }
  // Only the files, kept in the given folder, to profile the reader on them (--read).
  if (argc > 2 && std::strcmp(argv[2], "--write-only") == 0) return 0;

  std::printf("%d rows, two logs; %d runs each in a fresh process (first, then the median of the rest)\n\n", kRows,
              kRuns);
  std::printf("%-6s %8s | %-28s | %-22s | %-16s | %-12s\n", "file", "MB", "reader: first / warm (cpu) s",
              "memchr lines: cpu s", "peak MB (start)", "x file");
  std::map<std::string, Series> reader;
  std::map<std::string, double> bytes;
  std::map<std::string, Series> lines;
  for (const auto& [kind, path] : files) {
    bytes[kind] = static_cast<double>(std::filesystem::file_size(path));
    reader[kind] = Measure([&] { return ReadCsv(path); });
    lines[kind] = Measure([&] { return CountLines(path); });
    const Series& r = reader[kind];
    std::printf("%-6s %8.1f | %6.3f / %6.3f (%6.3f)     | %6.4f (x %5.1f reader) | %6.1f (%5.1f)   | %5.2f\n",
                kind.c_str(), bytes[kind] / 1e6, r.first.wall, r.warmWall, r.warmCpu, lines[kind].warmCpu,
                r.warmCpu / lines[kind].warmCpu, r.peakKb / 1024.0, r.startKb / 1024.0,
                r.peakKb * 1024.0 / bytes[kind]);
  }
  const Series iconvWhole = Measure([&] { return IconvWhole(files[2].second); });
  const double sjisBound = iconvWhole.warmWall + reader["utf8"].warmWall;
  std::printf("\nShift_JIS: reader %.3f s; iconv of the whole file %.3f s + UTF-8 reader %.3f s = %.3f s; ratio %.2f\n",
              reader["sjis"].warmWall, iconvWhole.warmWall, reader["utf8"].warmWall, sjisBound,
              reader["sjis"].warmWall / sjisBound);

  const auto pandas = RunPandas(files);
  if (pandas.empty()) {
    std::printf("\npandas: not measured (Debian's python3-pandas is not installed)\n");
  } else {
    std::printf("\n%-6s | %-30s | %-18s | %s\n", "file", "pandas: first / warm (cpu) s", "pandas peak MB",
                "pandas / reader: wall, cpu");
    for (const auto& [kind, path] : files) {
      const auto found = pandas.find(kind);
      if (found == pandas.end()) continue;
      const std::vector<double>& p = found->second;
      std::printf("%-6s | %6.3f / %6.3f (%6.3f)       | %6.1f (%5.1f)     | %5.1f, %5.1f\n", kind.c_str(), p[0], p[1],
                  p[2], p[3] / 1024, p[4] / 1024, p[1] / reader[kind].warmWall, p[2] / reader[kind].warmCpu);
    }
  }
  if (own) std::filesystem::remove_all(folder);
  return 0;
}
