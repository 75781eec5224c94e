#pragma once

#include <cstdint>

#include "hostapi/Layer.h"
#include "platform/rtl/String.h"

class TAdditionalDataStore;

// One borehole the host has loaded. The host owns it and keeps it valid while an
// add-on holds it (until the next set_current_data, or for the length of a call).
class TBoringLogData {
 public:
  TBoringLogData() = default;
  TBoringLogData(const TBoringLogData&) = delete;
  TBoringLogData& operator=(const TBoringLogData&) = delete;
  virtual ~TBoringLogData();

  String BoringName;
  // The borehole's additional data; the host's, never null once handed to an add-on.
  TAdditionalDataStore* AdditionalDataStore = nullptr;
};

// The host's view of its loaded boreholes. Index -1: the number of boreholes (out may
// be null). Index i from 0: stores borehole i in *out and answers i; a negative answer
// means no borehole was stored.
using DataAccesser = int32_t (*)(int32_t index, TBoringLogData** out);
