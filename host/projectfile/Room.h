#pragma once

// The room "projectfile": the project file. Scans it strictly (XML 1.0, nothing expanded
// or fetched) in the encoding it declares, has the data add-on read one element at a time,
// saves by splicing only the changed elements into the file's own bytes, and keeps the
// steps of undo and redo for what changes the boreholes' data.
//
// May use: addons, files.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_PROJECTFILE
#error "this target may not use the room projectfile: it does not link host_projectfile (see host/CMakeLists.txt)"
#endif
