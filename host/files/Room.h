#pragma once

// The room "files": every file of the user's that the host reads or writes (projects,
// settings, pictures) goes through here: read whole, refused unless it is a regular file,
// written whole or not at all.
//
// May use: nothing of the host; the run-time library, Qt Core and the system.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_FILES
#error "this target may not use the room files: it does not link host_files (see host/CMakeLists.txt)"
#endif
