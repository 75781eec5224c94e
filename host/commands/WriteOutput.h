#pragma once

#include <QString>
#include <functional>
#include <string>

#include "host/commands/Room.h"
#include "host/drawing/LogSheet.h"

// Writes the file at output through write, with a progress line of pages that says what
// is done, and then names the file on standard output, for scripts. A FileError from
// write is raised again with the file's name in front.
void WriteOutput(const std::string& what, const QString& output,
                 const std::function<void(const DrawProgress& progress)>& write);
