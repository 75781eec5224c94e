#pragma once

#include <cstdint>

#include "hostapi/Menuitemfactory.h"
#include "viewer/Layer.h"

class TForm;
class TMainMenu;
class TMenuItem;

// The viewer's entry in the host's menu and the ways into its settings dialog, behind
// the exports get_menu, on_menu and show_setting, whose contracts
// boundary/Addonexports.h states.

int32_t GetMenu(TMainMenu* menu, MenuItemFactory factory, uint32_t code);
int32_t OnMenu(TMenuItem* item);
int32_t ShowSetting(TForm* owner);
