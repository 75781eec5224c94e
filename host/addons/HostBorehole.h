#pragma once

#include <utility>
#include <vector>

#include "host/addons/Room.h"
#include "hostapi/Additionaldatastore.h"
#include "hostapi/Boringlogdata.h"

// A borehole as the add-ons see it: its name and the data objects registered under
// their kind names. The objects belong to the project, not to the store.
class HostBorehole : public TBoringLogData {
 public:
  explicit HostBorehole(const String& name);
  ~HostBorehole() override;

  void Register(const String& kindName, TBasicAdditionalData* object);

 private:
  class Store : public TAdditionalDataStore {
   public:
    TBasicAdditionalData* FindData(const String& name) override;
    std::vector<std::pair<String, TBasicAdditionalData*>> entries;
  };
  Store store_;
};

// The host's DataAccesser: -1 answers the number of boreholes; i stores borehole i.
// It serves the boreholes set last; none until then.
void SetAccessedBoreholes(const std::vector<TBoringLogData*>& boreholes);
int32_t AccessBorehole(int32_t index, TBoringLogData** out);
