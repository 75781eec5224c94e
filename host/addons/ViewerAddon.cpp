/*
 * Loads the viewer add-on's library and fills each function-pointer member by binding the export
 * of the same name, then runs the handshake through init and asks the add-on for its name and
 * version.
 */
#include "host/addons/ViewerAddon.h"

ViewerAddon::ViewerAddon(const std::string& path) : library_(path) {
  // Everything is bound before anything is called, so a broken add-on never half-loads.
  library_.Bind("init", init);
  library_.Bind("get_additional_name", get_additional_name);
  library_.Bind("create_data", create_data);
  library_.Bind("destroy_data", destroy_data);
  library_.Bind("get", get);
  library_.Bind("build", build);
  library_.Bind("set_data_accesser", set_data_accesser);
  library_.Bind("set_current_data", set_current_data);
  library_.Bind("get_menu", get_menu);
  library_.Bind("on_menu", on_menu);
  library_.Bind("show_setting", show_setting);
  library_.Bind("get_setting", get_setting);
  library_.Bind("build_setting", build_setting);
  library_.Bind("get_column_count", get_column_count);
  library_.Bind("get_column", get_column);
  library_.Bind("draw_column_header", draw_column_header);
  library_.Bind("draw_column", draw_column);
  library_.Bind("legend", legend);

  // If Handshake raises, the constructor leaves before get_additional_name, so name_ and version_
  // are only read from an add-on that bound every export and passed the handshake.
  library_.Handshake(init);
  get_additional_name(&name_, &version_);
}
