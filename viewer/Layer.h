#pragma once

// The library viewer/. The viewer add-on: its columns, settings and dialogs.
//
// May use: everything below it: platform/, lib/, hostapi/, logdata/ and boundary/.
//
// Every header of viewer/ includes this one: it compiles only in a target that links
// viewer (the order is in CMakeLists.txt), so that an include against the order fails.
#ifndef RESISTRA_LAYER_VIEWER
#error "this target may not use viewer/: it does not link viewer (see the order in CMakeLists.txt)"
#endif
