/*
 * Defines the destructor of the drawing surface as the defaulted one.
 */
#include "hostapi/Lxdrawsurface.h"

TLxDrawSurface::~TLxDrawSurface() = default;
