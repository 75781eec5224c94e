#pragma once

// The library lib/. The in-house library: the data objects, XML and JSON, the error log,
// the random generator, and the drawing record with the surface it draws on.
//
// May use: platform/ (the run-time library).
//
// Every header of lib/ includes this one: it compiles only in a target that links lxlib
// (the order is in CMakeLists.txt), so that an include against the order fails.
#ifndef RESISTRA_LAYER_LIB
#error "this target may not use lib/: it does not link lxlib (see the order in CMakeLists.txt)"
#endif
