/*
 * Defines the library's exported entry points, each forwarding to the viewer's settings, menu,
 * data or column code; legend alone does its own work.
 */
#include "boundary/Addonexports.h"
#include "viewer/Logcolumns.h"
#include "viewer/Resistrasettingdata.h"
#include "viewer/Viewercodes.h"
#include "viewer/Viewerdata.h"
#include "viewer/Viewermenu.h"

// The name is the same one that settings objects carry as "dll_name", and the code's upper three
// bytes are the ones every later code is checked against.
int32_t get_additional_name(String* name, uint32_t* version) {
  *name = u"RS_VIEWER_DLL";
  *version = kViewerVersionCode;
  return 1;
}

void set_data_accesser(DataAccesser accesser) { SetDataAccesser(accesser); }

void set_current_data(TBoringLogData* data) { SetCurrentData(data); }

int32_t get_menu(TMainMenu* menu, MenuItemFactory factory, uint32_t code) { return GetMenu(menu, factory, code); }

int32_t on_menu(TMenuItem* item) { return OnMenu(item); }

int32_t show_setting(TForm* owner) { return ShowSetting(owner); }

int32_t get_setting(TLxBasicJsonArray* container) { return GetSetting(container); }

int32_t build_setting(TLxBasicJsonArray* container) { return BuildSetting(container); }

int32_t get_column_count() { return kColumnCount; }

void get_column(uint32_t code, TColumnInfo* info) { GetColumn(code, info); }

// The header sets the scale that draw_column then uses, so a column's header is drawn before its
// body.
int32_t draw_column_header(uint32_t code, TColumnDrawContext* context, int32_t width) {
  return DrawColumnHeader(code, context, width);
}

int32_t draw_column(uint32_t code, TColumnDrawContext* context, int32_t width) {
  return DrawColumn(code, context, width);
}

// Both arguments are ignored.
int32_t legend(void* /*unused1*/, void* /*unused2*/) { return 1; }
