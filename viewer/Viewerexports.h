#pragma once

// The viewer add-on's own exports, besides the shared ones of boundary/Addonexports.h.
// The conventions of that header hold here too. Codes: the upper three bytes must be
// those of 0x2000200; the low byte is the column (0 potential, 1 resistivity) or the
// menu entry (0).

#include <cstdint>

#include "boundary/Addonexports.h"
#include "hostapi/Boringlogdata.h"
#include "hostapi/Menuitemfactory.h"

class TColumnDrawContext;
class TForm;
class TLxBasicJsonArray;
class TMainMenu;
class TMenuItem;
struct TColumnInfo;

inline constexpr uint32_t kViewerVersionCode = 0x2000200;

// Stores the host's borehole accessor.
ADDON_EXPORT void set_data_accesser(DataAccesser accesser);
// Stores the borehole the host has open; null for none.
ADDON_EXPORT void set_current_data(TBoringLogData* data);
// Places the viewer's entry under the first "msAddon" item of a "mSetting" item for
// which factory makes an item: 1 whether or not it could; 0 for another code.
ADDON_EXPORT int32_t get_menu(TMainMenu* menu, MenuItemFactory factory, uint32_t code);
// Runs the settings dialog when item is the viewer's entry: 1; 0 otherwise. The dialog
// is owned by item's Owner if that is a form.
ADDON_EXPORT int32_t on_menu(TMenuItem* item);
// Runs the settings dialog owned by owner (may be null). Always 1.
ADDON_EXPORT int32_t show_setting(TForm* owner);
// Reads the viewer's settings from the host's container. Always 1.
ADDON_EXPORT int32_t get_setting(TLxBasicJsonArray* container);
// Appends the viewer's settings object to the host's container. Always 1.
ADDON_EXPORT int32_t build_setting(TLxBasicJsonArray* container);

// The log columns: 2.
ADDON_EXPORT int32_t get_column_count();
// Fills info for column 0 or 1 of a viewer code; leaves it untouched otherwise.
ADDON_EXPORT void get_column(uint32_t code, TColumnInfo* info);
// 0 for a code that is not the viewer's. Otherwise sets drawing mode 1, then draws the
// column's header (caption, scale, grid; it sets the scale the body uses) and answers
// 1, or answers 0 for an unknown column.
ADDON_EXPORT int32_t draw_column_header(uint32_t code, TColumnDrawContext* context, int32_t width);
// Draws the current borehole's curves of the column with the scale of its last header:
// 1; 0 for a borehole without data of that kind, an unknown column or another code.
ADDON_EXPORT int32_t draw_column(uint32_t code, TColumnDrawContext* context, int32_t width);
// Draws nothing; 1.
ADDON_EXPORT int32_t legend(void* unused1, void* unused2);
