#pragma once

#include <cstdint>
#include <string>

#include "boundary/Addonexports.h"
#include "host/addons/AddonLibrary.h"
#include "host/addons/Room.h"
#include "hostapi/Drawlogcommon.h"
#include "platform/rtl/String.h"

// The viewer add-on, loaded, with every export bound and the handshake passed.
class ViewerAddon {
 public:
  // Raises AddonError when the add-on cannot be loaded, lacks an export (naming it) or
  // fails the handshake; nothing of it has been called but init then.
  explicit ViewerAddon(const std::string& path);

  const std::string& Path() const { return library_.Path(); }
  const String& Name() const { return name_; }
  uint32_t Version() const { return version_; }

  decltype(&::init) init = nullptr;
  decltype(&::get_additional_name) get_additional_name = nullptr;
  // The viewer exports the data add-on's entry points too; the host creates its
  // objects through the data add-on only.
  decltype(&::create_data) create_data = nullptr;
  decltype(&::destroy_data) destroy_data = nullptr;
  decltype(&::get) get = nullptr;
  decltype(&::build) build = nullptr;
  decltype(&::set_data_accesser) set_data_accesser = nullptr;
  decltype(&::set_current_data) set_current_data = nullptr;
  decltype(&::get_menu) get_menu = nullptr;
  decltype(&::on_menu) on_menu = nullptr;
  decltype(&::show_setting) show_setting = nullptr;
  decltype(&::get_setting) get_setting = nullptr;
  decltype(&::build_setting) build_setting = nullptr;
  decltype(&::get_column_count) get_column_count = nullptr;
  decltype(&::get_column) get_column = nullptr;
  decltype(&::draw_column_header) draw_column_header = nullptr;
  decltype(&::draw_column) draw_column = nullptr;
  decltype(&::legend) legend = nullptr;

 private:
  AddonLibrary library_;
  String name_;
  uint32_t version_ = 0;
};
