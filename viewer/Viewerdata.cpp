/*
 * Holds the host's accessor and current borehole as plain pointers. It also looks up a borehole's
 * additional data by kind, casting it to the class the caller expects.
 */
#include "viewer/Viewerdata.h"

#include "hostapi/Additionaldatastore.h"
#include "logdata/Datakinds.h"

namespace {

DataAccesser dataAccesser = nullptr;
TBoringLogData* currentData = nullptr;

template <class Kind>
Kind* Find(TBoringLogData* borehole, uint32_t kind) {
  if (borehole == nullptr || borehole->AdditionalDataStore == nullptr) return nullptr;
  // The kind indexes kDataKindNames to get the store's key. dynamic_cast turns an object of
  // another class into null.
  return dynamic_cast<Kind*>(borehole->AdditionalDataStore->FindData(kDataKindNames[kind]));
}

}  // namespace

void SetDataAccesser(DataAccesser accesser) { dataAccesser = accesser; }

DataAccesser GetDataAccesser() { return dataAccesser; }

void SetCurrentData(TBoringLogData* data) { currentData = data; }

TBoringLogData* GetCurrentData() { return currentData; }

TNaturalEvLogData* GetNaturalEvLogData(TBoringLogData* borehole) {
  return Find<TNaturalEvLogData>(borehole, kNaturalEvKind);
}

TResistraDatas* GetResistraDatas(TBoringLogData* borehole) { return Find<TResistraDatas>(borehole, kResistraKind); }
