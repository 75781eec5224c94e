#pragma once

#include <ostream>
#include <vector>

#include "host/commands/Command.h"
#include "host/commands/Room.h"
#include "host/projectfile/Project.h"

// Writes what the data add-on read from the project as JSON: per borehole its name,
// its potential entries and its resistivity logs in their text forms, and whether
// reading an element failed.
void DumpBoreholes(const std::vector<Project::Borehole*>& boreholes, std::ostream& out);

// borehole-host dump PROJECT [--boring NAME ...]: DumpBoreholes on standard output.
std::unique_ptr<Command> MakeDumpCommand();
