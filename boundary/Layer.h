#pragma once

// The library boundary/. What both add-ons share at their boundary: the handshake and the
// exports.
//
// May use: platform/, lib/, hostapi/ and logdata/.
//
// Every header of boundary/ includes this one: it compiles only in a target that links
// boundary (the order is in CMakeLists.txt), so that an include against the order fails.
#ifndef RESISTRA_LAYER_BOUNDARY
#error "this target may not use boundary/: it does not link boundary (see the order in CMakeLists.txt)"
#endif
