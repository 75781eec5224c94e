#pragma once

// The library logdata/. The add-ons' data kinds and their XML.
//
// May use: platform/, lib/ and hostapi/.
//
// Every header of logdata/ includes this one: it compiles only in a target that links
// logdata (the order is in CMakeLists.txt), so that an include against the order fails.
#ifndef RESISTRA_LAYER_LOGDATA
#error "this target may not use logdata/: it does not link logdata (see the order in CMakeLists.txt)"
#endif
