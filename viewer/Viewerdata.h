#pragma once

#include "hostapi/Boringlogdata.h"
#include "logdata/Naturalevlogdata.h"
#include "logdata/Resistradatas.h"
#include "viewer/Layer.h"

// The host objects the viewer works on, stored exactly as the host passed them; the
// host owns them and keeps them valid until it passes new ones.
void SetDataAccesser(DataAccesser accesser);
DataAccesser GetDataAccesser();
void SetCurrentData(TBoringLogData* data);
TBoringLogData* GetCurrentData();

// The borehole's object of each kind when it is of the expected class; null for no
// borehole, no object, or an object of another class under the kind's key.
TNaturalEvLogData* GetNaturalEvLogData(TBoringLogData* borehole);
TResistraDatas* GetResistraDatas(TBoringLogData* borehole);
