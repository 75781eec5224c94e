/*
 * Looks a kind up by its registered name and casts it to the expected log type. A null borehole, a
 * missing store, an absent kind or an object of another type all give null.
 */
#include "host/addons/BoreholeData.h"

#include "hostapi/Additionaldatastore.h"
#include "logdata/Datakinds.h"

namespace {

TBasicAdditionalData* Find(const TBoringLogData* borehole, uint32_t kind) {
  if (borehole == nullptr || borehole->AdditionalDataStore == nullptr) return nullptr;
  return borehole->AdditionalDataStore->FindData(kDataKindNames[kind]);
}

}  // namespace

TNaturalEvLogData* PotentialLog(const TBoringLogData* borehole) {
  return dynamic_cast<TNaturalEvLogData*>(Find(borehole, kNaturalEvKind));
}

TResistraDatas* ResistivityLogs(const TBoringLogData* borehole) {
  return dynamic_cast<TResistraDatas*>(Find(borehole, kResistraKind));
}
