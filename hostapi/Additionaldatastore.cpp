/*
 * Defines the defaulted virtual destructor of the abstract additional-data store.
 */
#include "hostapi/Additionaldatastore.h"

TAdditionalDataStore::~TAdditionalDataStore() = default;
