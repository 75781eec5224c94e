/*
 * Backs each borehole's data store with a plain list of kind names and objects. It keeps one
 * file-wide borehole list, which AccessBorehole serves by index.
 */
#include "host/addons/HostBorehole.h"

namespace {
std::vector<TBoringLogData*> accessed;
}

HostBorehole::HostBorehole(const String& name) {
  BoringName = name;
  AdditionalDataStore = &store_;
}

HostBorehole::~HostBorehole() = default;

void HostBorehole::Register(const String& kindName, TBasicAdditionalData* object) {
  store_.entries.emplace_back(kindName, object);
}

TBasicAdditionalData* HostBorehole::Store::FindData(const String& name) {
  // Linear scan in registration order. With a repeated kind name, the first registered object
  // wins.
  for (const auto& [kind, object] : entries) {
    if (kind == name) return object;
  }
  return nullptr;
}

void SetAccessedBoreholes(const std::vector<TBoringLogData*>& boreholes) { accessed = boreholes; }

int32_t AccessBorehole(int32_t index, TBoringLogData** out) {
  if (index == -1) return static_cast<int32_t>(accessed.size());
  // Any other negative index, an index past the end or a null out gives -1 and writes nothing.
  if (index < 0 || static_cast<size_t>(index) >= accessed.size() || out == nullptr) return -1;
  *out = accessed[static_cast<size_t>(index)];
  return index;
}
