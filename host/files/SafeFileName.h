#pragma once

#include <QString>
#include <vector>

#include "host/files/Room.h"
#include "platform/rtl/String.h"

// A file name made from a borehole's name: characters that a path gives a meaning
// to, and control characters, become "_", so the name never leaves its folder.
QString SafeFileName(const String& name);

// SafeFileName of each name, in order; a name that an earlier one already maps to gets
// "_N" (N its 1-based position), so that two boreholes never write one file.
std::vector<QString> SafeFileNames(const std::vector<String>& names);
