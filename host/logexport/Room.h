#pragma once

// The room "logexport": writes boreholes' readings as files that other programs read
// (LAS 2.0, the resistivity CSV layout of the import), from the data objects the data
// add-on filled, through the host's user-file writer.
//
// May use: addons, files; the run-time library's text decoding, to check that what is
// written reads back.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_LOGEXPORT
#error "this target may not use the room logexport: it does not link host_logexport (see host/CMakeLists.txt)"
#endif
