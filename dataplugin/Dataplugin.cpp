/*
 * Names the data add-on and its data kinds; get_data_name refuses an index at or past
 * kDataKindCount before reading kDataKindNames.
 */
#include "boundary/Addonexports.h"
#include "logdata/Datakinds.h"

int32_t get_additional_name(String* name, uint32_t* version) {
  *name = u"RS_DATA_DLL";
  *version = kDataVersionCode;
  return 1;
}

int32_t get_data_count() { return kDataKindCount; }

bool get_data_name(uint32_t index, String* name) {
  if (index >= kDataKindCount) return false;
  *name = kDataKindNames[index];
  return true;
}
