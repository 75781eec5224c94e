#pragma once

#include <cstdint>

#include "viewer/Layer.h"

class TColumnDrawContext;

// Column 0 of the viewer: the spontaneous-potential log on a millivolt scale centred
// on the middle of the range. Drawn through the context's DrawIf; width is the
// column's width W, and x runs from 0 to W.

inline constexpr const char16_t* kPotentialCaption = u"自然電位";

// The scale, set by the header and used by the body, 0 at load: drawing units per
// millivolt, and the potential drawn at the column's middle. One pair for the whole
// library, so the most recent header wins.
extern double PotentialScale;
extern int32_t PotentialCentre;

// Caption and rule; with the current borehole's potential log also the scale from
// its range, the scale bar and the centre line, leaving weight 1 and black.
void DrawPotentialHeader(TColumnDrawContext& context, int32_t width);

// The current borehole's potential curve with the last header's scale; a missing
// value breaks the line. 0 when the borehole has no potential log, else 1.
int32_t DrawPotentialColumn(TColumnDrawContext& context, int32_t width);
