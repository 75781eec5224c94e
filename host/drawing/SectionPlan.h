#pragma once

#include <QPainter>
#include <QRectF>
#include <cstdint>

#include "host/drawing/Room.h"
#include "host/drawing/SectionLayout.h"

// The small plan beside a section's title block: the boreholes that have a position where
// they stand (north up, at a round scale that fits the box, stated with a scale bar), each
// with its name, the section's line from the first to the last, and from each borehole
// off the line a dashed line to where it is projected. Boreholes without a position are
// named below it.

inline constexpr int32_t kSectionPlanWidth = 6000;   // drawing units, 0.01 mm
inline constexpr int32_t kSectionPlanHeight = 3200;

// The plan's scale 1:N for the section's positions in a box of drawing units that size;
// 0 when fewer than one borehole has a position.
int64_t SectionPlanScale(const Section& section, double width, double height);

// Draws the plan into box (drawing units) on a painter whose transform maps drawing units
// onto its device.
void DrawSectionPlan(const Section& section, QPainter& painter, const QRectF& box);
