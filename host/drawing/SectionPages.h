#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QString>
#include <vector>

#include "host/drawing/LogSheet.h"
#include "host/drawing/Room.h"
#include "host/drawing/SectionDrawing.h"
#include "host/drawing/SectionTitleBlock.h"

// A section on paper, at the scales it states: never shrunk to fit. What does not fit
// across continues on the next sheet, broken between boreholes where it can be, each
// sheet with the elevation scales at both its ends; what does not fit down continues
// below (at whole metres), the boreholes' headers again on top.

// The most sheets a section may take.
inline constexpr size_t kMostSectionSheets = 500;

// "A4" to "A1" (any case); portrait, or landscape when asked, inside 10 mm margins.
// Raises PageError for any other name.
QPageLayout SectionPaper(const QString& name, bool landscape);

// The windows of the sheets for a printable area of width × height drawing units, the
// title block at its foot included: across first, then down. Raises PageError when a
// borehole's panel is wider than the sheet, when not even a metre's header and body fit
// down, or when the section would take more than kMostSectionSheets.
std::vector<SectionWindow> PlanSectionPages(const Section& section, double width, double height);

// Prints the section on a paged device (a printer or a PDF writer) whose page layout is
// set. Raises PageError, and what the viewer or progress raises.
void PrintSection(const Section& section, ViewerAddon& viewer, QPagedPaintDevice& device, const SectionTitle& title,
                  const DrawProgress& progress = {});
