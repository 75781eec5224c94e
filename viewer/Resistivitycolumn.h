#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/Layer.h"

class TColumnDrawContext;

// Column 1 of the viewer: the apparent-resistivity logs on a logarithmic scale from
// 0.9 Ω-m or a linear one from 0, up to the settings' MaxResistivity at the right
// edge. Drawn through the context's DrawIf; width is the column's width W.

inline constexpr const char16_t* kResistivityCaption = u"見かけ比抵抗";

// The scale, set by the header and used by the body, 0 at load: drawing units per
// Ω-m (linear) or per decade (logarithmic). One for the whole library, so the most
// recent header wins.
extern double ResistivityScale;

// The curve colour of the log at position index in Logs: black, blue, red, green,
// and again.
int32_t ResistivityLogColour(size_t index);

// Caption and rule; with the current borehole's resistivity logs also a legend row
// per log, the unit, and for a MaxResistivity above 0 the scale and its grid, leaving
// weight 1 and black. A MaxResistivity of 0 or below leaves the scale as it was.
void DrawResistivityHeader(TColumnDrawContext& context, int32_t width);

// Every log of the current borehole in its colour, with the last header's scale; a
// reading of 0 Ω-m or below, or a missing one, breaks the line. 0 when the borehole
// has no resistivity logs, else 1.
int32_t DrawResistivityColumn(TColumnDrawContext& context);
