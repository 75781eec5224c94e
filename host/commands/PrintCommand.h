#pragma once

#include <memory>

#include "host/commands/Command.h"
#include "host/commands/Room.h"

// borehole-host print PROJECT -o FILE.pdf [--boring NAME ...] [--paper A4|A3] [--from M]
// [--to M] [--title TEXT]: every borehole (or the named ones) on paper in one PDF, each
// from a new page with its own title block.
std::unique_ptr<Command> MakePrintCommand();
