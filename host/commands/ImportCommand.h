#pragma once

#include <memory>

#include "host/commands/Command.h"
#include "host/commands/Room.h"

// borehole-host import PROJECT [NAME=FILE ...] [-o OUT]: the viewer's import dialog
// run unattended for each assignment, then the project saved in place or to OUT. Every
// message the viewer shows goes to standard error and makes the exit status 1.
std::unique_ptr<Command> MakeImportCommand();
