#include "host/HugePageHeap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
// A second start costs about 40 ms of processor time; a file of this size saves more.
constexpr std::uintmax_t kBigInput = 8u << 20;

std::uintmax_t RegularFileSize(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

bool NamesBigFiles(int argc, char** argv) {
  std::uintmax_t total = 0;
  for (int i = 1; i < argc; ++i) {
    total += RegularFileSize(argv[i]);
    // An import's NAME=FILE names its file after the first '='.
    if (const char* equals = std::strchr(argv[i], '=')) total += RegularFileSize(equals + 1);
  }
  return total >= kBigInput;
}

bool HugePagesSwitchedOff() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  return !std::getline(setting, modes) || modes.find("[never]") != std::string::npos;
}

}  // namespace

void RestartWithHugePageHeap(int argc, char** argv) {
  if (std::getenv(kTunables) != nullptr || !NamesBigFiles(argc, argv) || HugePagesSwitchedOff()) return;
  setenv(kTunables, "glibc.malloc.hugetlb=1", 1);
  execv("/proc/self/exe", argv);
  unsetenv(kTunables);
}
