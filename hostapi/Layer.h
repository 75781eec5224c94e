#pragma once

// The library hostapi/. The host's objects as the add-ons see them.
//
// May use: platform/ and lib/.
//
// Every header of hostapi/ includes this one: it compiles only in a target that links
// hostapi (the order is in CMakeLists.txt), so that an include against the order fails.
#ifndef RESISTRA_LAYER_HOSTAPI
#error "this target may not use hostapi/: it does not link hostapi (see the order in CMakeLists.txt)"
#endif
