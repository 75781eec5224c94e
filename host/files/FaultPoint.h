#pragma once

#include <functional>

#include "host/files/Room.h"

// Every step of a save that changes something on disk (a write, fsync, fallocate,
// truncate, link, rename, creation or removal) passes a fault point first. Normally
// nothing happens there; a test sets a hook that makes the step fail with an error
// number, or stops the process at it as a kill would, to prove that a save interrupted
// anywhere leaves the old or the new content and nothing else.

// Told the step's name ("write", "fsync", ...); answers an errno for the step to fail
// with, or 0 to let it run.
using FaultHook = std::function<int(const char* step)>;

// Sets the hook for this process; an empty one removes it.
void SetFaultHook(FaultHook hook);

// Whether the step is to fail; errno is then set to the hook's answer.
bool FaultAt(const char* step);
