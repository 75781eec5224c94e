#pragma once

// The room "addons": the add-ons as the host sees them. Finds their folder, loads each
// by file name with the init handshake and binds its exports, gives the add-ons the
// boreholes they see (a TBoringLogData with its data store), keeps their settings file,
// and turns what escapes an add-on into a message.
//
// May use: files; below the host, boundary, hostapi, lib, logdata, the run-time library
// and Qt Core.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_ADDONS
#error "this target may not use the room addons: it does not link host_addons (see host/CMakeLists.txt)"
#endif
