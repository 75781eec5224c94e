/*
 * Creates and destroys the data add-on's objects by code. Creation first compares the masked code
 * with kDataVersionCode, then lets the low byte pick the class.
 */
#include "boundary/Initadditionaldll.h"

#include "logdata/Datakinds.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

int32_t CreateAdditionalData(uint32_t code, TBasicAdditionalData** out) {
  if ((code & kCodeMask) != kDataVersionCode) return -1;
  switch (code & 0xFF) {
    case kResistraKind:
      *out = new TResistraDatas(kDataKindNames[kResistraKind], kResistraCode);
      break;
    case kNaturalEvKind:
      *out = new TNaturalEvLogData(kDataKindNames[kNaturalEvKind], kNaturalEvCode);
      break;
    default:
      return -1;
  }
  return static_cast<int32_t>(code);
}

int32_t DestroyAdditionalData(TBasicAdditionalData** slot) {
  if (*slot == nullptr) return -1;
  // Taken before the delete, since the object cannot be asked afterwards.
  const uint32_t code = (*slot)->GetCode();
  delete *slot;
  *slot = nullptr;
  return static_cast<int32_t>(code);
}
