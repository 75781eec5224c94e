#pragma once

#include <QPainter>
#include <QString>
#include <map>
#include <memory>

#include "host/drawing/LogLayout.h"
#include "host/drawing/Room.h"
#include "host/geology/BedBorehole.h"

// A borehole's geology beside its log, between the depth axis and the viewer's columns,
// at the log's depth scale: the columnar section (each layer's symbol pattern in black
// and white), the layer names, the colours, the water levels (▽ and the depth) and the
// N values of the standard penetration tests (0 to 50, the points joined, each value
// printed; a value over 50 stands at the right edge with its number).

// The geology of a project's boreholes, by borehole; a borehole not in it has none.
using BoreholeGeology = std::map<const TBoringLogData*, std::shared_ptr<const BedBorehole>>;

// The symbol a layer is drawn with, after the main word of its name.
enum class SoilPattern { None, Gravel, Sand, Silt, Clay, Organic, VolcanicAsh, Rock };

// The pattern of a layer's name. The main word of a Japanese soil name comes last
// (砂質シルト is a silt, シルト混じり砂 a sand, 砂岩 a rock), so the kind named last wins.
// A name of none of the kinds (盛土, 表土, ...) has no pattern.
SoilPattern PatternOfSoil(const QString& name);

// Puts the geology into the layout, right of the depth axis, and lengthens the body to
// the geology's deepest layer when that lies below the logs (to whole metres). Call it
// before the layout is placed on a sheet; a null geology leaves the layout as it was.
void AddGeology(LogLayout& layout, std::shared_ptr<const BedBorehole> geology);

// Draws the layout's geology, header and visible body, on a painter whose transform maps
// the layout's drawing units onto the device; the frame is drawn first (DrawLogFrame).
// Nothing is drawn outside the geology's columns and the depths shown.
void DrawGeology(const LogLayout& layout, QPainter& painter);
