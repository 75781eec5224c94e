#pragma once

#include <cstdint>

#include "hostapi/Menuitemfactory.h"

class TForm;
class TMainMenu;
class TMenuItem;

// The viewer's entry in the host's menu and the ways into its settings dialog.

// 0 for a code that is not the viewer's (the low byte is ignored). Otherwise walks the
// top-level items named "mSetting" and, in each, the children named "msAddon", in
// order: makes each such child visible and asks factory for a new item under it; the
// first item made becomes the viewer's entry (caption, Name msaRS, Tag 0x2000200) and
// the walk ends. Answers 1 whether or not an entry was placed.
// REQUIRES: factory stores an item whenever it answers true.
int32_t GetMenu(TMainMenu* menu, MenuItemFactory factory, uint32_t code);

// 1 when item is the viewer's entry (Tag 0x2000200, index 0) and the settings dialog
// has run, owned by item's Owner if that is a form, else by none; 0 otherwise, with
// nothing opened.
int32_t OnMenu(TMenuItem* item);

// Runs the settings dialog owned by owner (may be null); 1.
int32_t ShowSetting(TForm* owner);
