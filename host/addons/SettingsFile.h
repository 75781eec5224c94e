#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/addons/Room.h"
#include "lib/Lxjsonio.h"

// The add-ons' settings between runs: a JSON file holding an array with one object per
// add-on, told apart by the member "dll_name", exchanged with the add-ons as a container
// of JSON values.
//
//   [ {"dll_name": "RS_VIEWER_DLL", "show_log": true, "max_resistivity": 100} ]
//
// The file belongs to every add-on and to the user: it is kept as read, and saving
// rewrites only the values an add-on hands back changed and adds the members and objects
// the file lacks; every other byte (other objects, unknown members, order, layout) stays.

// $XDG_CONFIG_HOME/borehole-host/addons.json, or ~/.config/borehole-host/addons.json.
std::string DefaultSettingsPath();

// A value of the model as compact JSON text; an object's members in their order.
std::string JsonText(const TLxBasicJsonObject& value);

class SettingsFile {
 public:
  // Reads path; no file reads as an empty array. A file that cannot be read or is not a
  // JSON array is broken: Problem() says why, for the user, and the file is never written.
  explicit SettingsFile(std::string path);

  const std::string& Path() const { return path_; }
  const std::string& Problem() const { return problem_; }
  // The notice for the user when an interrupted save of the file was undone before it
  // was read; empty when none.
  const std::string& Recovered() const { return recovered_; }

  // The array's objects as a container for get_setting. Strings, booleans, whole numbers
  // within 32 bits and objects are kept; other values (null, arrays, fractions, larger
  // numbers) have no counterpart and are left out, with a warning naming the member when
  // it lies in an object whose dll_name is one of watched.
  std::unique_ptr<TLxJsonObject> Values(const std::set<String>& watched, std::vector<std::string>& warnings) const;

  // Puts every member of each object of built (as build_setting makes them) into the
  // last object of the file with the same dll_name, or appends the object, and writes the
  // file (making its folder) when that changed it. Returns whether it wrote.
  // Raises FileError. REQUIRES: Problem() is empty.
  bool Save(const TLxBasicJsonArray& built);

 private:
  std::string path_;
  std::string text_;  // the file's bytes as read, or as last written
  bool exists_ = false;
  std::string problem_;
  std::string recovered_;
};
