#pragma once

#include <memory>

#include "host/commands/Command.h"
#include "host/commands/Room.h"

// borehole-host section PROJECT --boring A --boring B ... -o FILE.pdf|.svg|.dxf [--hscale N]
// [--vscale N] [--paper A4|A3|A2|A1] [--landscape] [--logs none|resistivity|both]
// [--geology DIR] [--pair NAME=FILE ...] [--spacing M] [--no-correlation] [--title TEXT]:
// the geological section across the boreholes, in their order.
std::unique_ptr<Command> MakeSectionCommand();
