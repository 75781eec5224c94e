#pragma once

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QString>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/drawing/LogSheet.h"
#include "host/drawing/Room.h"

struct TitleBlock;

// What cannot be printed or exported as asked: an unknown paper, a depth range that
// is reversed, empty or outside the log. The message is for the user.
class PageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "A4" or "A3" (any case). Raises PageError for any other name.
QPageSize PaperByName(const QString& name);

// Limits the sheet to the depths from..to in metres (either may be missing: the log's
// top or bottom). Raises PageError when the range is reversed, empty, not a number or
// reaches beyond the log; the sheet is then left as it was.
void LimitDepths(LogSheet& sheet, std::optional<double> fromMetres, std::optional<double> toMetres);

// How a sheet is cut into pages: the depths (TDepth values) of each page's body, top
// to bottom, and the factor by which the sheet is shrunk to fit the paper's width
// (1 when it fits). Pages break at whole metres when a page holds at least one.
struct PagePlan {
  struct Page {
    int32_t topDepth = 0;
    int32_t bottomDepth = 0;
  };
  std::vector<Page> pages;
  double shrink = 1.0;
};

// The plan for a printable area of width × height drawing units, the title block at its
// foot included.
PagePlan PlanPages(const LogSheet& sheet, double width, double height);

// One sheet per borehole, each limited to where the depths from..to in metres (either
// may be missing) overlap its log; a borehole the range misses is left out and its name
// added to missed. Each borehole has its geology when geology has any for it, and hung
// on elevation the elevations beside its depths. Raises PageError when the range is
// reversed, empty or not a number, or misses every borehole.
std::vector<LogSheet> SheetsToPrint(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes,
                                    int32_t unitsPerMetre, std::optional<double> fromMetres,
                                    std::optional<double> toMetres, std::vector<String>* missed = nullptr,
                                    const BoreholeGeology& geology = {}, Hang hang = Hang::Tops);

// Prints the sheets on a paged device (a printer or a PDF writer) whose page layout is
// set, each from a new page: on every page the header again, the body of the page's
// depths, and the title block with the page's number among its sheet's pages. Raises
// PageError when the device cannot be painted on or the title block's texts are too
// long, and what the viewer raises.
void PrintSheets(const std::vector<LogSheet>& sheets, ViewerAddon& viewer, QPagedPaintDevice& device,
                 const TitleBlock& title, const DrawProgress& progress = {});
void PrintSheet(const LogSheet& sheet, ViewerAddon& viewer, QPagedPaintDevice& device, const TitleBlock& title,
                const DrawProgress& progress = {});
