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

// The symbol a layer is drawn with, after the main word of its name.
enum class SoilPattern {
  None,
  Fill,         // 盛土, 埋土
  Gravel,
  Sand,
  Silt,
  Clay,
  Organic,      // also 表土
  VolcanicAsh,
  Talus,        // 崖錐堆積物
  Terrace,      // 段丘堆積物
  Mudstone,     // 泥岩, also シルト岩
  Sandstone,
  Conglomerate,
  Shale,        // 頁岩
  Tuff,         // 凝灰岩, also 火山礫凝灰岩, 凝灰角礫岩
  Chert,
  Limestone,
  Granite,      // and the other plutonic rocks: 花崗閃緑岩, 閃緑岩, 斑れい岩
  Andesite,     // and the other volcanic rocks: 流紋岩, デイサイト
  Basalt,
  Schist,       // 片岩, 粘板岩, 千枚岩, 片麻岩: the foliated rocks
  Serpentinite, // 蛇紋岩
  Rock,         // any other rock (…岩)
};

// The pattern of a layer's name. The main word of a Japanese soil name comes last
// (砂質シルト is a silt, シルト混じり砂 a sand, 砂岩 a sandstone), so the kind named last
// wins, and at one end the longer word (泥岩 over 岩). A name of none of the kinds has no
// pattern and is drawn blank with its name.
SoilPattern PatternOfSoil(const QString& name);

// The word that names a pattern's kind of soil or rock (砂, 粘土, 泥岩, 岩); empty for None.
QString SoilClassName(SoilPattern pattern);

// The N value of a test as the column and the read-out write it: blows/penetration in cm
// for a test that went in less than 30 cm ("50/26", "50/0"); otherwise the value, whole,
// or with one decimal when fractional is set (a file whose blow counts are fractional),
// and an arrow when over 50 ("54→"). Empty for a test without an N value.
QString NValueText(const BedPenetrationTest& test, bool fractional);

// True when one of the borehole's blow counts is not a whole number.
bool HasFractionalBlows(const BedBorehole& geology);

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
