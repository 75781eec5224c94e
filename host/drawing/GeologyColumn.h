#pragma once

#include <QPainter>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "host/drawing/GeologyColumns.h"
#include "host/drawing/LogLayout.h"
#include "host/drawing/Room.h"
#include "host/geology/BedBorehole.h"

// A borehole's geology beside its log, between the depth axis and the viewer's columns,
// at the log's depth scale, in the columns of the standard borehole sheet that are
// chosen (GeologyColumns.h), left to right: the scale (標尺: metres), each layer's
// bottom as an elevation (標高), its thickness (層厚) and its depth (深度), the columnar
// section (each layer's symbol pattern in black and white), the layer names, the
// colours, the relative density or consistency, the description (記事, wrapped within
// its depths), the water levels (▽ and the depth), the standard penetration tests'
// blows for each 10 cm and in all (blows/penetration in cm), their N values (0 to 50,
// the points joined, each value printed; a value over 50 stands at the right edge with
// its number), and the P- and S-wave velocities of PS logging. Of many water levels,
// those FinalWaterLevels chooses are drawn.

// The geology drawn beside a project's logs: the boreholes' BED files, by borehole (a
// borehole not in it has none), and which of the geology's columns are drawn.
using GeologyByBorehole = std::map<const TBoringLogData*, std::shared_ptr<const BedBorehole>>;
struct BoreholeGeology {
  GeologyByBorehole boreholes;
  GeologyColumns columns;
};

// Puts the geology into the layout, right of the depth axis, in those of the columns
// the borehole has (GeologyColumns::For), and lengthens the body to the geology's
// deepest layer when that lies below the logs (to whole metres). Call it before the
// layout is placed on a sheet; a null geology leaves the layout as it was.
void AddGeology(LogLayout& layout, std::shared_ptr<const BedBorehole> geology,
                const GeologyColumns& columns = GeologyColumns());

// The left and right edges of one of the layout's geology columns; none when the layout
// does not draw it.
std::optional<std::pair<int32_t, int32_t>> GeologyColumnSpan(const LogLayout& layout, GeologyField field);

// The x of the middle of the columnar section (the layers' symbols) in the layout: where
// the borehole stands on a geological section. Without it, the depth axis' right edge.
int32_t SoilColumnCentre(const LogLayout& layout);

// Draws the layout's geology, header and visible body, on a painter whose transform maps
// the layout's drawing units onto the device; the frame is drawn first (DrawLogFrame).
// Nothing is drawn outside the geology's columns and the depths shown.
void DrawGeology(const LogLayout& layout, QPainter& painter);
