#pragma once

#include <set>
#include <string>

#include "host/geology/Room.h"

// The units (stratigraphic units, else soil classes, by name) that the user does not want
// joined on a section, kept in the project's pairing file (GeologyPairing.h) beside the
// pairs, never in the project file:
//
//   { "boreholes": { ... }, "notJoined": [ "沖積層", "砂" ] }

// The units not joined, as UTF-8; none without a pairing file, or with one that cannot be
// read or names none.
std::set<std::string> ReadUnjoinedUnits(const std::string& projectPath);

// Keeps the units not joined, whole or not at all, the pairs as they were. Raises
// FileError, also for a pairing file that cannot be read (it is not replaced).
void WriteUnjoinedUnits(const std::string& projectPath, const std::set<std::string>& units);
