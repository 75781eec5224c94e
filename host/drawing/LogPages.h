#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QString>
#include <optional>
#include <vector>

#include "host/drawing/LogSheet.h"
#include "host/drawing/PageError.h"
#include "host/drawing/Room.h"

struct TitleBlock;

// "A4" or "A3" (any case). Raises PageError for any other name.
QPageSize PaperByName(const QString& name);

// Limits the sheet to the depths from..to in metres (either may be missing: the log's
// top or bottom). Raises PageError when the range is reversed, empty, not a number or
// reaches beyond the log; the sheet is then left as it was.
void LimitDepths(LogSheet& sheet, std::optional<double> fromMetres, std::optional<double> toMetres);

// How a sheet goes on paper. At its own scale: the boreholes side by side that fit across
// the paper share a page, the others continue on further pages (a strip of pages each),
// and each strip is cut into pages down its depths, at whole metres when a page holds at
// least one. Shrunk only when asked to fit the paper's width, or when one borehole alone
// is wider than the paper; the scale drawn is then a whole 1 : N, which the title block
// states, never the sheet's.
enum class PaperFit { kTrueScale, kWidth };

struct PagePlan {
  struct Page {
    size_t firstPanel = 0;  // the boreholes side by side on the page
    size_t panelCount = 0;
    int32_t topDepth = 0;
    int32_t bottomDepth = 0;
  };
  std::vector<Page> pages;  // strip by strip, each top to bottom
  double shrink = 1.0;
  size_t strips = 0;  // how many pages the boreholes take across
  int32_t scale = 100;  // the scale drawn, 1 : scale
};

// The plan for a printable area of width × height drawing units, the title block at its
// foot included. Raises PageError when not even a centimetre of depth fits.
PagePlan PlanPages(const LogSheet& sheet, double width, double height, PaperFit fit = PaperFit::kTrueScale);
// The same for the printable area of a page layout.
PagePlan PlanPages(const LogSheet& sheet, const QPageLayout& paper, PaperFit fit = PaperFit::kTrueScale);

// The part of a sheet that a page of the plan shows: its boreholes, from the left edge,
// and its depths.
LogSheet PageSheet(const LogSheet& sheet, const PagePlan::Page& page);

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
// set, each from a new page as planned (PlanPages): on every page the header again, the
// body of the page's boreholes and depths, and the title block with the scale drawn and
// the page's number among its sheet's pages. Raises PageError when the device cannot be
// painted on or the title block's texts are too long, and what the viewer raises.
void PrintSheets(const std::vector<LogSheet>& sheets, ViewerAddon& viewer, QPagedPaintDevice& device,
                 const TitleBlock& title, const DrawProgress& progress = {}, PaperFit fit = PaperFit::kTrueScale);
void PrintSheet(const LogSheet& sheet, ViewerAddon& viewer, QPagedPaintDevice& device, const TitleBlock& title,
                const DrawProgress& progress = {}, PaperFit fit = PaperFit::kTrueScale);
