#pragma once

// The room "gui": the window. The main form with the borehole list and its menus, the
// log view with its read-out, and the print and export dialogs; the window is the command
// "gui".
//
// May use: commands and everything below it; Qt Widgets and PrintSupport.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_GUI
#error "this target may not use the room gui: it does not link host_gui (see host/CMakeLists.txt)"
#endif
