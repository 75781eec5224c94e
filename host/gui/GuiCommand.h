#pragma once

#include <memory>

#include "host/commands/Command.h"
#include "host/gui/Room.h"

// borehole-host [gui] [PROJECT]: the window, with the project opened when one is given.
std::unique_ptr<Command> MakeGuiCommand();
