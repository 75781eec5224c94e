#pragma once

#include <ostream>

#include "host/commands/Command.h"
#include "host/commands/Room.h"
#include "host/drawing/LogLayout.h"

// Writes every surface call of drawing the viewer's columns of one borehole, column by
// column (header, then body), one call per line in the recording surface's format.
// Each column starts with a comment line ("# ...") that gives what is needed to
// recompute every coordinate: the code, W, HeaderHeight, BodyLength, the origin, the
// clipping rectangle and the depth-to-y mapping.
void TraceLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, std::ostream& out);

// borehole-host trace PROJECT --boring NAME [--scale N]: TraceLog on standard output.
std::unique_ptr<Command> MakeTraceCommand();
