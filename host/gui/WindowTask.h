#pragma once

#include <QString>
#include <functional>

#include "host/gui/Room.h"
#include "host/projectfile/Project.h"

// Where a long task of the window runs: aside, on a thread of its own (it may call the
// data add-on, not the viewer); here, on the window's thread, which paints at each step.
enum class TaskPlace { kAside, kHere };

// Runs a long task with a progress dialog the user can cancel, while the window paints
// but takes no other task; false when cancelled. What the task raises passes through.
using WindowTask = std::function<bool(const QString& label, TaskPlace place,
                                      const std::function<void(const Project::Progress&)>& task)>;
