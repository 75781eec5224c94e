#pragma once

// The room "drawing": lays boreholes' logs out at a depth scale, draws them through the
// viewer's exports on a Qt painter (window, PNG, SVG, PDF, paper) or records the calls as
// text, cuts them into pages, and reads the values at a depth; beside a log, the
// borehole's geology.
//
// May use: addons, geology, files; Qt Gui and Svg.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_DRAWING
#error "this target may not use the room drawing: it does not link host_drawing (see host/CMakeLists.txt)"
#endif
