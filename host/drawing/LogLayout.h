#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/addons/ViewerAddon.h"
#include "host/drawing/GeologyColumns.h"
#include "host/drawing/Room.h"
#include "hostapi/Boringlogdata.h"
#include "hostapi/Drawlogcommon.h"
#include "lib/Lxdrawsurface.h"

struct BedBorehole;

// How one borehole's log stands on the page. Drawing units are 0.01 mm; the depth
// scale is given in units per metre (1000 is 1:100). From the left: the depth axis,
// the borehole's geology when it has any (GeologyColumn.h), then the viewer's columns
// side by side, each with its header on top (y from 0 to
// HeaderHeight) and its body below (HeaderHeight to HeaderHeight + BodyLength).
struct LogLayout {
  struct Column {
    uint32_t code = 0;
    TColumnInfo info;
    int32_t left = 0;
    int32_t width = 0;
  };

  int32_t unitsPerMetre = 1000;
  int32_t topDepth = 0;     // TDepth value (1e-5 m) at the top of the body
  int32_t bottomDepth = 0;  // TDepth value at the bottom of the body
  int32_t axisWidth = 1500;
  int32_t rightMargin = 500;   // room for a scale label centred on the last column's edge
  int32_t bottomMargin = 200;  // room for the depth label centred on the body's bottom
  int32_t headerHeight = 2500;
  int32_t bodyLength = 0;
  std::vector<Column> columns;
  std::shared_ptr<const BedBorehole> geology;  // none: no geology columns
  GeologyColumns geologyColumns;               // those the geology is drawn in
  int32_t geologyWidth = 0;                    // between the axis and the viewer's columns
  // Hung on elevation: the axis gives the elevation (collar elevation minus depth) as a
  // second scale left of the depths, or says in the header that the borehole has none.
  bool elevationAxis = false;
  std::optional<int64_t> collarElevation;  // in TDepth units (1e-5 m above the datum)

  // The right edge of the last column.
  int32_t ColumnsRight() const;
  // The whole page, margin included.
  int32_t Width() const;
  // The bottom of the body.
  int32_t Height() const { return headerHeight + bodyLength; }
  // The whole page, margin included.
  int32_t PageHeight() const { return Height() + bottomMargin; }
  // The y of a depth: HeaderHeight at the top depth, growing downwards.
  int32_t DepthToY(int32_t depthValue) const;
  // The depth (TDepth value) drawn at y; the inverse of DepthToY.
  int64_t YToDepth(int32_t y) const;
  // Shows only the depths from top to bottom (TDepth values); the header stays.
  void ShowDepths(int32_t top, int32_t bottom);
};

// The layout of a borehole's log: the body spans 0 m to the deepest reading rounded up
// to whole metres (10 m without data); the header grows with the number of legend rows.
// With an elevation axis the depth axis is wider, to hold both scales.
LogLayout LayoutLog(ViewerAddon& viewer, TBoringLogData* borehole, int32_t unitsPerMetre, bool elevationAxis = false);

// The column context the host hands to the viewer for one column of a layout.
class LogColumnContext : public TColumnDrawContext {
 public:
  LogColumnContext(const LogLayout& layout, const LogLayout::Column& column, TLxDrawSurface& surface);
  int32_t DepthToY(const TDepth& depth, int32_t flag) override;
  // The first, normal-size length: the host draws texts in one size.
  int32_t ChooseLength(int32_t normal, int32_t large) override;

 private:
  const LogLayout& layout_;
};

// Whether a column of the viewer is its resistivity column: the one the section keeps
// and whose off-scale readings are marked. Told by the viewer's caption.
bool IsResistivityColumn(const LogLayout::Column& column);

// The host's own parts of the page: background, frames, depth axis, borehole name.
void DrawLogFrame(const LogLayout& layout, const String& boringName, TLxDrawSurface& surface);

// One viewer column through the viewer's exports: its header, then its body. The
// viewer must have the borehole as its current data. A body shown from a depth below
// the top stops at the header's bottom edge (the surface's clip).
void DrawLogColumn(const LogLayout& layout, const LogLayout::Column& column, ViewerAddon& viewer,
                   TLxDrawSurface& surface);

// The whole log: frame, then every column in order.
void DrawLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, TLxDrawSurface& surface);
