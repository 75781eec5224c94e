/*
 * Binds every export, passes the handshake, then reads the add-on's name, version and announced
 * kinds, in that order.
 */
#include "host/addons/DataAddon.h"

#include "logdata/Datakinds.h"

DataAddon::DataAddon(const std::string& path) : library_(path) {
  // Everything is bound before anything is called, so a broken add-on never half-loads.
  library_.Bind("init", init);
  library_.Bind("get_additional_name", get_additional_name);
  library_.Bind("get_data_count", get_data_count);
  library_.Bind("get_data_name", get_data_name);
  library_.Bind("create_data", create_data);
  library_.Bind("destroy_data", destroy_data);
  library_.Bind("get", get);
  library_.Bind("build", build);

  library_.Handshake(init);
  get_additional_name(&name_, &version_);
  const int32_t count = get_data_count();
  for (int32_t i = 0; i < count; ++i) {
    String kindName;
    if (get_data_name(static_cast<uint32_t>(i), &kindName)) {
      // Codes start at the masked version and follow the index, so a skipped index leaves a gap.
      // With masked version M and index 1 failing, the codes are M and M+2.
      kinds_.push_back(Kind{(version_ & kCodeMask) + static_cast<uint32_t>(i), kindName});
    }
  }
}
