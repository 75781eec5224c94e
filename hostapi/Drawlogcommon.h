#pragma once

#include <cstdint>

#include "hostapi/Layer.h"
#include "lib/Bordataobject.h"
#include "lib/Lxdrawif.h"
#include "platform/rtl/String.h"

// How an add-on's column appears in the host's log; filled by get_column. The layout
// is shared with the host.
struct TColumnInfo {
  int32_t Flags = 0;  // the host's; the add-on's columns set 0x20
  String Caption;
  // Two widths in drawing units; which one the host uses is the host's.
  int32_t Width1 = 0;
  int32_t Width2 = 0;
};

// The host's side of drawing one column, handed to draw_column_header and draw_column.
// Column coordinates: x from 0 at the column's left edge, y from 0 at the top of the
// header, downwards; DrawIf's origin maps them onto the surface.
class TColumnDrawContext {
 public:
  TColumnDrawContext() = default;
  TColumnDrawContext(const TColumnDrawContext&) = delete;
  TColumnDrawContext& operator=(const TColumnDrawContext&) = delete;
  virtual ~TColumnDrawContext();

  // The y at which a depth is drawn. Flag 1, the only one the add-ons pass, answers in
  // column coordinates; other flags are the host's.
  virtual int32_t DepthToY(const TDepth& depth, int32_t flag) = 0;
  // One of two lengths: the first suits the host's normal text size, the second its
  // large one.
  virtual int32_t ChooseLength(int32_t normal, int32_t large) = 0;

  TLxDrawIf DrawIf;          // the column's drawing record, filled by the host
  int32_t HeaderHeight = 0;  // y of the header's bottom edge
  int32_t BodyLength = 0;    // how far below the header the body reaches
};
