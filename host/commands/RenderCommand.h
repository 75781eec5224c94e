#pragma once

#include <memory>

#include "host/commands/Command.h"
#include "host/commands/Room.h"

// borehole-host render PROJECT --out DIR [--boring NAME ...] [--format png|svg|pdf]
// [--scale N] [--dpi N]: one picture of the log per borehole, its path on standard output.
std::unique_ptr<Command> MakeRenderCommand();
