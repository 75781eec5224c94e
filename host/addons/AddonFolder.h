#pragma once

#include <string>

#include "host/addons/Room.h"

// Where the program finds its add-ons when --addons does not say: beside the program in
// a build tree, or, once installed, in the folder the install rules give them relative
// to the program (HOST_ADDON_FOLDER_FROM_PROGRAM), so that any prefix works.
std::string DefaultAddonFolder();

// The add-on file name in folder, once the folder and the file are there and readable.
// Raises AddonError otherwise, naming the folder and --addons.
std::string AddonFile(const std::string& folder, const std::string& name);
