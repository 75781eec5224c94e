/*
 * Loads the data add-on, binds its seven exports, runs the handshake, and only then asks for its
 * name, version and data kinds. A kind whose name lookup answers false is left out. Each kept
 * kind's code is the version with its low byte cleared plus its index, so version 0x01020304 and
 * index 2 give 0x01020302.
 */
#include "host/DataAddon.h"

DataAddon::DataAddon(const std::string& path) : library_(path) {
  int32_t (*get_additional_name)(String*, uint32_t*) = nullptr;
  int32_t (*get_data_count)() = nullptr;
  bool (*get_data_name)(uint32_t, String*) = nullptr;
  // Bind everything first, so that a broken add-on is refused before it is called.
  library_.Bind("get_additional_name", get_additional_name);
  library_.Bind("get_data_count", get_data_count);
  library_.Bind("get_data_name", get_data_name);
  library_.Bind("create_data", create_data);
  library_.Bind("destroy_data", destroy_data);
  library_.Bind("get", get);
  library_.Bind("build", build);

  library_.Handshake();
  get_additional_name(&name_, &version_);
  const int32_t count = get_data_count();
  for (int32_t i = 0; i < count; ++i) {
    String kindName;
    if (get_data_name(static_cast<uint32_t>(i), &kindName)) {
      kinds_.push_back(Kind{(version_ & 0xFFFFFF00u) + static_cast<uint32_t>(i), kindName});
    }
  }
}
