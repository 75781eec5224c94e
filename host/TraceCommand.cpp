/*
 * Writes a text trace of how the viewer draws each column of a layout for one borehole. For each
 * column it prints a header line with the column's code, width, drawing context geometry and the
 * depth-to-y formula, followed by whatever the recording surface captured while the column was
 * drawn.
 */
#include "host/TraceCommand.h"

#include "host/RecordingSurface.h"

void TraceLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, std::ostream& out) {
  // The borehole is made current before any column is drawn, and it stays current after the
  // function returns.
  viewer.set_current_data(borehole);
  for (const LogLayout::Column& column : layout.columns) {
    // A fresh surface per column keeps each column's recorded text separate.
    RecordingSurface surface;
    const LogColumnContext context(layout, column, surface);
    const TLxDrawIf& drawIf = context.DrawIf;
    // The low byte of the code is printed in decimal and the whole code in hex, so 0x203 prints as
    // "column 3 code 0x203". std::dec restores decimal for the numbers that follow.
    out << "# column " << (column.code & 0xFF) << " code 0x" << std::hex << std::uppercase << column.code
        << std::dec << " W " << column.width << " HeaderHeight " << context.HeaderHeight << " BodyLength "
        << context.BodyLength << " Origin " << drawIf.OriginX << " " << drawIf.OriginY << " Clip "
        << drawIf.ClipLeft << " " << drawIf.ClipTop << " " << drawIf.ClipRight << " " << drawIf.ClipBottom
        << " DepthToY y = " << layout.headerHeight << " + trunc((depth - " << layout.topDepth << ") * "
        << layout.unitsPerMetre << " / 100000), depth in 0.00001 m\n";
    DrawLogColumn(layout, column, viewer, surface);
    out << surface.Text();
  }
}
