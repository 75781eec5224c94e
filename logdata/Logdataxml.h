#pragma once

#include <cstdint>

#include "lib/Lxxmldata.h"
#include "logdata/Basicadditionaldata.h"
#include "logdata/Layer.h"

// Fill an object from the children of the host's element, or append children that
// describe it. Both dispatch on the low byte of the object's code and require the
// matching class; any other object, or null, gives 0 with nothing read or written.

// Number of entries (kind 0) or logs (kind 1) read; 0 on failure.
int32_t GetAdditionalData(TLxXmlNode* element, TBasicAdditionalData* data);
// Number of entries or logs written.
int32_t BuildAdditionalData(TLxXmlNode* element, TBasicAdditionalData* data);
