/*
 * Defines the defaulted virtual destructor of the host's column drawing context.
 */
#include "hostapi/Drawlogcommon.h"

TColumnDrawContext::~TColumnDrawContext() = default;
