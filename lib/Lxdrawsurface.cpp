/*
 * Holds the drawing surface's defaulted virtual destructor, defined out of line.
 */
#include "lib/Lxdrawsurface.h"

TLxDrawSurface::~TLxDrawSurface() = default;
