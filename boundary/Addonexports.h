#pragma once

// Every function an add-on exports to the host, with C linkage under these exact names.
// The add-ons define them; the host and the tests only bind them by name, typed as
// decltype(&::name), so each signature is written here and nowhere else.
//
// Conventions of the boundary:
// - Failure is reported through the result only, never by a message: -1 from
//   create_data and destroy_data, 0 from the others that can fail.
// - Out-parameters are pointers to the caller's variables, which the callee assigns;
//   they must be valid. Strings are the caller's String objects.
// - Codes: the upper three bytes name the interface (0x1000100 for the data add-on,
//   0x2000200 for the viewer); the low byte selects the data kind (0 spontaneous
//   potential, 1 resistivity), the column (0 potential, 1 resistivity) or the menu
//   entry (0). A code with other upper bytes is refused.
// - Objects handed out belong to the host from then on and are given back to the
//   module that made them to be freed (destroy_data, or the virtual destructors of
//   nodes and settings values), so that module stays loaded while the host holds them.
// - Everything is called on the host's user-interface thread, one call at a time.
//   Nothing here catches exceptions: one raised by a host object or a dialog passes
//   out to the host.

#include <cstdint>

#include "boundary/Layer.h"
#include "hostapi/Boringlogdata.h"
#include "hostapi/Menuitemfactory.h"
#include "platform/rtl/String.h"

class TBasicAdditionalData;
class TColumnDrawContext;
class TForm;
class TLxBasicJsonArray;
class TLxXmlNode;
class TMainMenu;
class TMenuItem;
struct TColumnInfo;

#if defined(_WIN32)
#  define ADDON_EXPORT extern "C" __declspec(dllexport)
#else
#  define ADDON_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// ---------------------------------------------------------------- both add-ons

// The handshake: the answer to challenge, derived as boundary/Handshake.h describes,
// or a decoy when check does not belong to challenge. Takes at least 32 ms.
ADDON_EXPORT uint32_t init(uint32_t challenge, uint32_t check);
// A new empty object for a data-kind code into *out; the code, or -1 with *out untouched.
ADDON_EXPORT int32_t create_data(uint32_t code, TBasicAdditionalData** out);
// Destroys *slot and nulls it; the object's code, or -1 for an empty slot.
ADDON_EXPORT int32_t destroy_data(TBasicAdditionalData** slot);
// Fills data from element's children; the count read, or 0.
ADDON_EXPORT int32_t get(TLxXmlNode* element, TBasicAdditionalData* data);
// Appends children describing data to element; the count written, or 0.
ADDON_EXPORT int32_t build(TLxXmlNode* element, TBasicAdditionalData* data);
// The add-on's name and version code into *name and *version. Always 1.
ADDON_EXPORT int32_t get_additional_name(String* name, uint32_t* version);

// ---------------------------------------------------------------- the data add-on

// The number of data kinds: 2.
ADDON_EXPORT int32_t get_data_count();
// The kind name of index into *name and true; false with *name untouched otherwise.
ADDON_EXPORT bool get_data_name(uint32_t index, String* name);

// ---------------------------------------------------------------- the viewer add-on

// Stores the host's borehole accessor.
ADDON_EXPORT void set_data_accesser(DataAccesser accesser);
// Stores the borehole the host has open; null for none.
ADDON_EXPORT void set_current_data(TBoringLogData* data);

// 0 for a code that is not the viewer's (the low byte is ignored). Otherwise walks the
// top-level items named "mSetting" and, in each, the children named "msAddon", in
// order: makes each such child visible and asks factory for a new item under it; the
// first item made becomes the viewer's entry (caption, Name msaRS, Tag 0x2000200) and
// the walk ends. Answers 1 whether or not an entry was placed.
// REQUIRES: factory stores an item whenever it answers true.
ADDON_EXPORT int32_t get_menu(TMainMenu* menu, MenuItemFactory factory, uint32_t code);
// 1 when item is the viewer's entry (Tag 0x2000200, index 0) and the settings dialog
// has run, owned by item's Owner if that is a form, else by none; 0 otherwise, with
// nothing opened.
ADDON_EXPORT int32_t on_menu(TMenuItem* item);
// Runs the settings dialog owned by owner (may be null). Always 1.
ADDON_EXPORT int32_t show_setting(TForm* owner);

// Applies every viewer object of the host's container, in order; a later object
// overrides the members it has. A member of the wrong type raises its conversion
// error, leaving the fields set before it. Always 1.
ADDON_EXPORT int32_t get_setting(TLxBasicJsonArray* container);
// Appends a new object with "dll_name", "show_log" and "max_resistivity" to the
// container, which owns it from then on. Always 1.
ADDON_EXPORT int32_t build_setting(TLxBasicJsonArray* container);

// The log columns: 2. In the drawing calls width is the column's width W in drawing
// units.
ADDON_EXPORT int32_t get_column_count();
// Fills all four fields for column 0 or 1 of a viewer code; leaves info untouched
// otherwise.
ADDON_EXPORT void get_column(uint32_t code, TColumnInfo* info);
// 0 for a code that is not the viewer's. Otherwise sets drawing mode 1, then draws the
// column's header (caption, scale, grid; it sets the scale the body uses) and answers
// 1, or answers 0 for any other column.
ADDON_EXPORT int32_t draw_column_header(uint32_t code, TColumnDrawContext* context, int32_t width);
// Draws the current borehole's curves of the column with the scale of its last header:
// 1; 0 for a borehole without data of that kind, any other column or another code.
// Column 1 ignores width.
ADDON_EXPORT int32_t draw_column(uint32_t code, TColumnDrawContext* context, int32_t width);
// Draws nothing; 1.
ADDON_EXPORT int32_t legend(void* unused1, void* unused2);
