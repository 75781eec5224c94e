#pragma once

#include <map>

#include "hostapi/Additionaldatastore.h"
#include "platform/rtl/String.h"

// A borehole's additional-data store as the host keeps it: objects by kind name, which
// the store does not own.
class TestStore : public TAdditionalDataStore {
 public:
  TBasicAdditionalData* FindData(const String& name) override {
    const auto found = Objects.find(name);
    return found == Objects.end() ? nullptr : found->second;
  }
  std::map<String, TBasicAdditionalData*> Objects;
};
