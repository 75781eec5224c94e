#include "host/files/SideFileName.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t kNameMax = 255;

// FNV-1a: the same in every process and build, unlike std::hash.
uint64_t Hash(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string SideFileName(std::string_view name, std::string_view suffix) {
  std::string side = "." + std::string(name) + std::string(suffix);
  if (side.size() <= kNameMax) return side;
  char hash[18];
  std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Hash(name)));
  size_t cut = kNameMax - 1 - suffix.size() - (sizeof hash - 1);
  // Not inside a UTF-8 character, where that is what the name is.
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return "." + std::string(name.substr(0, cut)) + hash + std::string(suffix);
}
