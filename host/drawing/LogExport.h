#pragma once

#include <QPageSize>
#include <QString>
#include <optional>
#include <vector>

#include "host/drawing/LogLayout.h"
#include "host/drawing/LogSheet.h"
#include "host/drawing/Room.h"
#include "host/drawing/TitleBlock.h"

enum class ExportFormat { Png, Svg, Pdf };

// Draws a borehole's log into a PNG (at dpi), SVG or PDF file. The picture is made in
// memory and written whole, so a failure leaves path as it was. Raises FileError, and
// passes what the viewer raises while drawing.
void ExportLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, const QString& path,
               ExportFormat format, int dpi);

// What to export besides the picture's format.
struct ExportOptions {
  ExportFormat format = ExportFormat::Png;
  int dpi = 300;
  int unitsPerMetre = 1000;  // 1:100
  std::optional<double> fromMetres;  // the depth range; the whole log without
  std::optional<double> toMetres;
  std::optional<QPageSize> paper;  // a PDF of one page per sheet of paper, the header on each
  TitleBlock title;                // at the foot of each page on paper
  BoreholeGeology geology;         // drawn beside the boreholes that have any
  Hang hang = Hang::Tops;          // side by side on elevation: the elevations beside the depths
};

// One picture of boreholes side by side (one borehole: its log), as the options say.
// Raises PageError for a depth range or paper that cannot be used (a paper with a
// format other than PDF included) and for a PNG larger than 2^28 pixels or 2^23 - 1 on
// a side (found before anything is drawn), FileError, and passes what the viewer
// raises; in every case path is left as it was.
void ExportLog(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes, const QString& path,
               const ExportOptions& options);

// The same for a sheet already laid out (the window's, with its depth range).
// progress hears of the logs (of a PDF on paper: the pages) as they are drawn; what it
// raises leaves path as it was.
void ExportSheet(const LogSheet& sheet, ViewerAddon& viewer, const QString& path, const ExportOptions& options,
                 const DrawProgress& progress = {});

// The sheets on paper in one PDF, each from a new page with its own title block (see
// PrintSheets); progress hears of the pages. Raises PageError, FileError, and passes what
// the viewer or progress raises; in every case path is left as it was.
void ExportPages(const std::vector<LogSheet>& sheets, ViewerAddon& viewer, const QString& path,
                 const QPageSize& paper, const TitleBlock& title, const DrawProgress& progress = {});
