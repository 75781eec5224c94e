#pragma once

#include "host/addons/Room.h"
#include "hostapi/Boringlogdata.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"

// The data objects the data add-on registered with a borehole, found under their kind
// names; null when the borehole (or its store) has none of that kind.
TNaturalEvLogData* PotentialLog(const TBoringLogData* borehole);
TResistraDatas* ResistivityLogs(const TBoringLogData* borehole);
