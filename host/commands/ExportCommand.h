#pragma once

#include <memory>

#include "host/commands/Command.h"
#include "host/commands/Room.h"

// borehole-host export PROJECT --format las|csv -o FILE_OR_FOLDER [--boring NAME ...]
// [--encoding shift_jis|utf-8] [--ascii]: the readings of each borehole as a LAS or CSV
// file, its path on standard output.
std::unique_ptr<Command> MakeExportCommand();
