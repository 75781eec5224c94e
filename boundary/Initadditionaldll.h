#pragma once

#include <cstdint>

#include "boundary/Layer.h"
#include "logdata/Basicadditionaldata.h"

// Creates the empty object of a data-kind code (0x1000100 or 0x1000101) into *out and
// returns code; -1 for any other code, with *out untouched.
int32_t CreateAdditionalData(uint32_t code, TBasicAdditionalData** out);

// Destroys the object in *slot, sets the slot to null and returns the object's code;
// -1 when the slot holds none.
int32_t DestroyAdditionalData(TBasicAdditionalData** slot);
