#pragma once

// The functions an add-on exports to the host, with C linkage under these exact names.
//
// Conventions of the boundary:
// - Failure is reported through the result only, never by a message: -1 from
//   create_data and destroy_data, 0 from get, build and get_data_name.
// - Out-parameters are pointers to the caller's variables, which the callee assigns;
//   they must be valid. Strings are the caller's String objects.
// - Codes: the upper three bytes name the interface (0x1000100 for the data add-on);
//   the low byte selects the data kind (0 spontaneous potential, 1 resistivity).
// - Objects handed out belong to the host from then on and are given back to the
//   module that made them to be freed (destroy_data), so that module stays loaded
//   while the host holds them. Nothing here catches exceptions.

#include <cstdint>

#include "platform/rtl/String.h"

class TBasicAdditionalData;
class TLxXmlNode;

#if defined(_WIN32)
#  define ADDON_EXPORT extern "C" __declspec(dllexport)
#else
#  define ADDON_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Both add-ons.

// The handshake: the answer to challenge, derived as boundary/Handshake.h describes,
// or a decoy when check does not belong to challenge. Takes at least 32 ms.
ADDON_EXPORT uint32_t init(uint32_t challenge, uint32_t check);
// A new empty object for a data-kind code into *out; the code, or -1.
ADDON_EXPORT int32_t create_data(uint32_t code, TBasicAdditionalData** out);
// Destroys *slot and nulls it; the object's code, or -1 for an empty slot.
ADDON_EXPORT int32_t destroy_data(TBasicAdditionalData** slot);
// Fills data from element's children; the count read, or 0.
ADDON_EXPORT int32_t get(TLxXmlNode* element, TBasicAdditionalData* data);
// Appends children describing data to element; the count written, or 0.
ADDON_EXPORT int32_t build(TLxXmlNode* element, TBasicAdditionalData* data);

// Both add-ons, each with its own name and version code. Always 1.
ADDON_EXPORT int32_t get_additional_name(String* name, uint32_t* version);

// The data add-on only.

// The number of data kinds: 2.
ADDON_EXPORT int32_t get_data_count();
// The kind name of index into *name and true; false with *name untouched otherwise.
ADDON_EXPORT bool get_data_name(uint32_t index, String* name);
