#pragma once

#include "hostapi/Layer.h"

class TMenuItem;

// The host's maker of menu items: creates a new item under parent, stores it in *out
// and answers true, or answers false and stores nothing. Where the item goes among
// parent's items and how its click reaches the add-on are the host's.
using MenuItemFactory = bool (*)(TMenuItem* parent, TMenuItem** out);
