/*
 * Defines the defaulted virtual destructor of the host-owned borehole record.
 */
#include "hostapi/Boringlogdata.h"

TBoringLogData::~TBoringLogData() = default;
