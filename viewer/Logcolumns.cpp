/*
 * Routes the host's column calls by code to the two viewer columns. A code the viewer does not
 * own, or an index other than 0 or 1, leaves info untouched and makes both draw calls return 0.
 */
#include "viewer/Logcolumns.h"

#include "hostapi/Drawlogcommon.h"
#include "viewer/Potentialcolumn.h"
#include "viewer/Resistivitycolumn.h"
#include "viewer/Viewercodes.h"

namespace {

constexpr uint32_t kPotentialColumn = 0;
constexpr uint32_t kResistivityColumn = 1;

}  // namespace

void GetColumn(uint32_t code, TColumnInfo* info) {
  if (!IsViewerCode(code)) return;
  switch (ViewerIndex(code)) {
    case kPotentialColumn:
      *info = {.Flags = 0x20, .Caption = kPotentialCaption, .Width1 = 2000, .Width2 = 3000};
      break;
    case kResistivityColumn:
      *info = {.Flags = 0x20, .Caption = kResistivityCaption, .Width1 = 4000, .Width2 = 6000};
      break;
    default:
      break;
  }
}

int32_t DrawColumnHeader(uint32_t code, TColumnDrawContext* context, int32_t width) {
  if (!IsViewerCode(code)) return 0;
  // Set before the index is checked, so an unknown index still changes the draw mode.
  SetDrawMode(context->DrawIf, 1);
  switch (ViewerIndex(code)) {
    case kPotentialColumn:
      DrawPotentialHeader(*context, width);
      return 1;
    case kResistivityColumn:
      DrawResistivityHeader(*context, width);
      return 1;
    default:
      return 0;
  }
}

int32_t DrawColumn(uint32_t code, TColumnDrawContext* context, int32_t width) {
  if (!IsViewerCode(code)) return 0;
  switch (ViewerIndex(code)) {
    case kPotentialColumn:
      return DrawPotentialColumn(*context, width);
    case kResistivityColumn:
      // Takes no width: it uses the scale its header last set. Either body returns 0 when the
      // current borehole lacks its log.
      return DrawResistivityColumn(*context);
    default:
      return 0;
  }
}
