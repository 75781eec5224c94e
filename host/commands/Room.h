#pragma once

// The room "commands": the program's command line and its headless commands (import,
// dump, render, trace), each on a session (the room session).
//
// May use: session, projectfile, geology, drawing, logexport and what they use; the UI stand-in, through which the
// import runs the viewer's dialogs unattended.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_COMMANDS
#error "this target may not use the room commands: it does not link host_commands (see host/CMakeLists.txt)"
#endif
