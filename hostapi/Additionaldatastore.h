#pragma once

#include "hostapi/Layer.h"
#include "platform/rtl/String.h"

class TBasicAdditionalData;

// The host's register of one borehole's additional-data objects, keyed by kind name.
// How objects get in is the host's.
class TAdditionalDataStore {
 public:
  TAdditionalDataStore() = default;
  TAdditionalDataStore(const TAdditionalDataStore&) = delete;
  TAdditionalDataStore& operator=(const TAdditionalDataStore&) = delete;
  virtual ~TAdditionalDataStore();

  // The object registered under that kind name ("NATURAL_EV_DATA", ...), or null. The
  // store keeps ownership; the caller may change the object in place.
  virtual TBasicAdditionalData* FindData(const String& name) = 0;
};
