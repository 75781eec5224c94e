#pragma once

// The room "geology": boring exchange data (BED*.XML, DTD 2.10, 3.00, 4.00), read into a
// model of one borehole's layers, colours, standard penetration tests and water levels;
// which of the project's boreholes a BED file belongs to; the small file beside the
// project that keeps the pairing; the soil classes of layer names, the N values as
// written, and which boundaries of neighbouring boreholes a section joins. Nothing of it
// is written into the project file.
//
// May use: projectfile (its XML scanner and text encodings), files.
//
// Every header of the room includes this one: it compiles only in a target that links
// the room's library (host/CMakeLists.txt), so that an include against the direction fails.
#ifndef HOST_ROOM_GEOLOGY
#error "this target may not use the room geology: it does not link host_geology (see host/CMakeLists.txt)"
#endif
