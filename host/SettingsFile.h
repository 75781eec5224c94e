#pragma once

#include <memory>
#include <string>

#include "lib/Lxjsonio.h"

// The add-ons' settings between runs: a JSON file holding an array with one object per
// add-on, exchanged with the add-ons as a container of JSON values.
//
//   [ {"dll_name": "RS_VIEWER_DLL", "show_log": true, "max_resistivity": 100} ]
//
// Strings, booleans, whole numbers within 32 bits and nested objects are kept; other
// values (null, arrays, fractions) have no counterpart and are left out.

// $XDG_CONFIG_HOME/borehole-host/addons.json, or ~/.config/borehole-host/addons.json.
std::string DefaultSettingsPath();

// The container read from path: empty when there is no file. A file that cannot be read
// or is not such JSON gives an empty container and a message in problem.
std::unique_ptr<TLxJsonObject> LoadSettings(const std::string& path, std::string& problem);

// Writes the container to path (atomically, creating its folder). Raises WriteError.
void SaveSettings(const std::string& path, const TLxBasicJsonArray& container);
