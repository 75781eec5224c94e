#pragma once

#include <QString>

#include "host/geology/Room.h"

// The class of soil or rock a layer's name says, and the symbol it is drawn with.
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
