#pragma once

#include <cstdint>
#include <string>

#include "host/AddonLibrary.h"
#include "hostapi/Boringlogdata.h"
#include "hostapi/Drawlogcommon.h"
#include "hostapi/Menuitemfactory.h"
#include "platform/rtl/String.h"

class TLxBasicJsonArray;
class TForm;
class TMainMenu;

// The viewer add-on, loaded, handshaken and bound: every export the host calls.
class ViewerAddon {
 public:
  // Raises AddonError when the add-on cannot be loaded, lacks an export or fails
  // the handshake.
  explicit ViewerAddon(const std::string& path);

  const std::string& Path() const { return library_.Path(); }
  const String& Name() const { return name_; }
  uint32_t Version() const { return version_; }

  void (*set_data_accesser)(DataAccesser) = nullptr;
  void (*set_current_data)(TBoringLogData*) = nullptr;
  int32_t (*get_setting)(TLxBasicJsonArray*) = nullptr;
  int32_t (*build_setting)(TLxBasicJsonArray*) = nullptr;
  int32_t (*get_column_count)() = nullptr;
  void (*get_column)(uint32_t, TColumnInfo*) = nullptr;
  int32_t (*draw_column_header)(uint32_t, TColumnDrawContext*, int32_t) = nullptr;
  int32_t (*draw_column)(uint32_t, TColumnDrawContext*, int32_t) = nullptr;
  int32_t (*get_menu)(TMainMenu*, MenuItemFactory, uint32_t) = nullptr;
  int32_t (*on_menu)(TMenuItem*) = nullptr;
  int32_t (*show_setting)(TForm*) = nullptr;

 private:
  AddonLibrary library_;
  String name_;
  uint32_t version_ = 0;
};
