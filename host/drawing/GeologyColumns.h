#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstddef>

#include "host/drawing/Room.h"

struct BedBorehole;

// The columns of a borehole's geology on the log sheet, left to right as the standard
// borehole sheet has them.
enum class GeologyField {
  Scale,        // 標尺: metres
  Elevation,    // 標高 of each layer's bottom
  Thickness,    // 層厚 of each layer
  Depth,        // 深度 of each layer's bottom
  Pattern,      // 柱状図: each layer's symbols
  Soil,         // 土質名
  Colour,       // 色調
  Density,      // 相対密度・相対稠度
  Description,  // 記事
  WaterLevel,   // 孔内水位
  Blows,        // 打撃回数: the blows of each 10 cm of a penetration test, and in all
  NValue,       // N値
  PWave,        // P波速度
  SWave,        // S波速度
};
inline constexpr size_t kGeologyFields = 14;

// Which of the geology's columns a sheet draws: each can be turned off. The window keeps
// the choice in its settings, the commands take it as --columns.
class GeologyColumns {
 public:
  // Every column.
  GeologyColumns() { shown_.set(); }
  // The columns a section draws beside each borehole: the column itself, its soils and
  // colours, the water levels and the N values.
  static GeologyColumns ForSection();

  bool Shows(GeologyField field) const { return shown_.test(Index(field)); }
  void Show(GeologyField field, bool shown) { shown_.set(Index(field), shown); }
  bool operator==(const GeologyColumns&) const = default;

  // The columns a borehole's sheet has of these: 標高 only with a collar elevation, P波速度
  // and S波速度 only where the file has such velocities.
  GeologyColumns For(const BedBorehole& geology) const;

  // The name of a column in --columns and in the settings (scale, elevation, ...), and
  // its caption (標尺, 標高, ...).
  static QString Key(GeologyField field);
  static QString Caption(GeologyField field);
  static std::array<GeologyField, kGeologyFields> All();

  // The columns a list names, each by its key or caption, separated by commas: those
  // alone, or, when every name starts with "-", all but those. Raises
  // std::invalid_argument naming what is no column, or a list that mixes the two kinds.
  static GeologyColumns FromList(const QString& list);
  // The keys of the columns turned off: what the window keeps, so that a column added
  // later starts shown.
  QStringList HiddenKeys() const;
  static GeologyColumns WithHidden(const QStringList& keys);

 private:
  static size_t Index(GeologyField field) { return static_cast<size_t>(field); }
  std::bitset<kGeologyFields> shown_;
};
