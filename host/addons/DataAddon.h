#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "boundary/Addonexports.h"
#include "host/addons/AddonLibrary.h"
#include "host/addons/Room.h"
#include "platform/rtl/String.h"

// The data add-on, loaded, with every export bound and the handshake passed.
class DataAddon {
 public:
  struct Kind {
    uint32_t code;
    String name;
  };

  // Raises AddonError when the add-on cannot be loaded, lacks an export (naming it) or
  // fails the handshake; nothing of it has been called but init then.
  explicit DataAddon(const std::string& path);

  const std::string& Path() const { return library_.Path(); }
  const String& Name() const { return name_; }
  uint32_t Version() const { return version_; }
  // The data kinds the add-on announces, in index order.
  const std::vector<Kind>& Kinds() const { return kinds_; }

  decltype(&::init) init = nullptr;
  decltype(&::get_additional_name) get_additional_name = nullptr;
  decltype(&::get_data_count) get_data_count = nullptr;
  decltype(&::get_data_name) get_data_name = nullptr;
  decltype(&::create_data) create_data = nullptr;
  decltype(&::destroy_data) destroy_data = nullptr;
  decltype(&::get) get = nullptr;
  decltype(&::build) build = nullptr;

 private:
  AddonLibrary library_;
  String name_;
  uint32_t version_ = 0;
  std::vector<Kind> kinds_;
};
