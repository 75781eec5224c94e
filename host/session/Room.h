#pragma once

// The room "session": the add-ons and the open project, opened and closed in the order
// they must go, as the headless commands and the window both hold them.
//
// May use: projectfile, addons, files.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_SESSION
#error "this target may not use the room session: it does not link host_session (see host/CMakeLists.txt)"
#endif
