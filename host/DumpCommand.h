#pragma once

#include <ostream>
#include <vector>

#include "host/Project.h"

// Writes what the data add-on read from the project as JSON: per borehole its name,
// its potential entries and its resistivity logs in their text forms, and whether
// reading an element failed. Only the named boreholes when names is not empty.
void DumpProject(Project& project, const std::vector<String>& names, std::ostream& out);
