#pragma once

#include <QCommandLineParser>
#include <ostream>
#include <string>
#include <vector>

#include "host/commands/Room.h"
#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogSheet.h"
#include "host/projectfile/Project.h"

// The geology of render and print: every BED file (*.XML, *.xml) in a folder, read and
// matched to the project's boreholes by name (MatchBorehole). A file that cannot be
// read, matches no borehole or matches one already given geology by another file is
// named on messages, one line each, and left out: its borehole keeps its logs alone.
// Raises FileError when the folder cannot be listed.
BoreholeGeology ReadGeologyFolder(const std::string& folder, std::vector<Project::Borehole>& boreholes,
                                  std::ostream& messages);

// How the logs hang: on elevation with --elevation, whose collar elevations come from
// the geology. Raises UsageError for --elevation without --geology.
Hang ReadHang(const QCommandLineParser& parser);
