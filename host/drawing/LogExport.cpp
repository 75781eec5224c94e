/*
 * Draws a laid-out sheet into PNG, SVG or PDF bytes held in memory, and writes them to the path
 * only after all drawing has finished. A throw while drawing therefore never reaches the file.
 * Both ExportLog overloads build a sheet and pass it to ExportSheet, which chooses the output by
 * format. Painters are scaled from drawing units to device units by resolution /
 * kDrawingUnitsPerInch. A PDF on paper goes through PrintSheet or PrintSheets with 10 mm margins.
 * Other PDFs get one page the size of the sheet.
 */
#include "host/drawing/LogExport.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPdfWriter>
#include <cmath>

#include "host/drawing/LogPages.h"
#include "host/drawing/PainterSurface.h"
#include "host/drawing/SvgPicture.h"
#include "host/drawing/Units.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"

namespace {

// The largest picture drawn in memory: 1 GiB of 32-bit pixels, and no side beyond what
// Qt's raster painter can address.
constexpr double kMaxPixels = 1 << 28;
// 2^28 pixels of 4 bytes each come to 1 GiB. 2^23 - 1 is 8,388,607.
constexpr double kMaxSide = (1 << 23) - 1;

// Refuses, before anything is allocated, a picture of width × height pixels over the limits.
void CheckPictureSize(double width, double height) {
  // The sizes are checked as doubles, before ExportSheet casts them to int.
  if (width * height <= kMaxPixels && width <= kMaxSide && height <= kMaxSide) return;
  throw PageError("画像が大きすぎます (" + std::to_string(static_cast<long long>(width)) + " × " +
                  std::to_string(static_cast<long long>(height)) + " ピクセル。上限は 268,435,456 ピクセル、一辺 8,388,607 ピクセル)。解像度か縮尺を下げるか、"
                  "深度の範囲を区切ってください");
}

constexpr int kPagesDpi = 300;

// A PDF writer into buffer that lays the paper out as the window's printer does.
void SetPaper(QPdfWriter& writer, const QPageSize& paper) {
  writer.setResolution(kPagesDpi);
  // Portrait paper with 10 mm on every side.
  writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

void Write(const QString& path, const QByteArray& bytes) {
  WriteUserFile(NativePath(path), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

void Paint(QPainter& painter, double devicePerUnit, const LogSheet& sheet, ViewerAddon& viewer,
           const DrawProgress& progress) {
  // After this scaling, DrawSheet works in drawing units at any resolution.
  painter.scale(devicePerUnit, devicePerUnit);
  DrawSheet(sheet, viewer, painter, PainterSurface::Lines::Thinned, progress);
}

}  // namespace

void ExportLog(const LogLayout& layout, ViewerAddon& viewer, TBoringLogData* borehole, const QString& path,
               ExportFormat format, int dpi) {
  LogSheet sheet;
  // One panel covering depth 0 down to the layout's bottom: the whole log.
  sheet.panels.push_back({borehole, layout, 0, layout.bottomDepth});
  ExportOptions options;
  options.format = format;
  options.dpi = dpi;
  ExportSheet(sheet, viewer, path, options);
}

void ExportLog(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes, const QString& path,
               const ExportOptions& options) {
  LogSheet sheet = LayoutSheet(viewer, boreholes, options.unitsPerMetre, options.geology, options.hang);
  LimitDepths(sheet, options.fromMetres, options.toMetres);
  ExportSheet(sheet, viewer, path, options);
}

void ExportSheet(const LogSheet& sheet, ViewerAddon& viewer, const QString& path, const ExportOptions& options,
                 const DrawProgress& progress) {
  const ExportFormat format = options.format;
  const int dpi = options.dpi;
  // Refused before any buffer is drawn into.
  if (options.paper && format != ExportFormat::Pdf) throw PageError("用紙に分けて書き出せるのは PDF だけです");
  const double width = sheet.Width();
  const double height = sheet.PageHeight();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  switch (format) {
    case ExportFormat::Png: {
      const double scale = dpi / kDrawingUnitsPerInch;
      // The extra pixel on each side keeps a line that lies exactly on the right or bottom edge
      // inside the image. For example, 20000 units at a scale of 0.1 gives ceil(2000) + 1 = 2001
      // pixels.
      const double pixelsWide = std::ceil(width * scale) + 1, pixelsHigh = std::ceil(height * scale) + 1;
      CheckPictureSize(pixelsWide, pixelsHigh);
      // The casts cannot overflow, because CheckPictureSize has already limited each side.
      QImage image(static_cast<int>(pixelsWide), static_cast<int>(pixelsHigh), QImage::Format_RGB32);
      // A null image means the pixels could not be allocated.
      if (image.isNull()) throw FileError("画像が大きすぎてメモリーに収まりません");
      image.fill(Qt::white);
      // PNG stores density per metre. For example, 300 dpi / 0.0254 gives 11811.
      image.setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
      image.setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
      {
        QPainter painter(&image);
        Paint(painter, scale, sheet, viewer, progress);
      }
      if (!image.save(&buffer, "PNG")) throw FileError("PNG に変換できません");
      break;
    }
    case ExportFormat::Svg:
      // The SVG is drawn directly in drawing units, declared at kDrawingUnitsPerInch, so no scale
      // is applied.
      bytes = SvgPicture(QSizeF(width, height), kDrawingUnitsPerInch, [&](QPainter& painter) {
        DrawSheet(sheet, viewer, painter, PainterSurface::Lines::Thinned, progress);
      });
      break;
    case ExportFormat::Pdf: {
      QPdfWriter writer(&buffer);
      if (options.paper) {
        SetPaper(writer, *options.paper);
        // Replaces the 300 dpi that SetPaper set, so a paged PDF follows options.dpi. ExportPages
        // keeps 300.
        writer.setResolution(dpi);
        PrintSheet(sheet, viewer, writer, options.title, progress);
        break;
      }
      writer.setResolution(dpi);
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      // Dividing by 100 reads one drawing unit as a hundredth of a millimetre for the page size.
      writer.setPageSize(QPageSize(QSizeF(width / 100.0, height / 100.0), QPageSize::Millimeter));
      QPainter painter;
      if (!painter.begin(&writer)) throw FileError("PDF を作れません");
      // Scales by the resolution the writer reports rather than by dpi.
      Paint(painter, writer.resolution() / kDrawingUnitsPerInch, sheet, viewer, progress);
      if (!painter.end()) throw FileError("PDF を作れません");
      break;
    }
  }
  Write(path, bytes);
}

void ExportPages(const std::vector<LogSheet>& sheets, ViewerAddon& viewer, const QString& path,
                 const QPageSize& paper, const TitleBlock& title, const DrawProgress& progress) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    SetPaper(writer, paper);
    // Each sheet starts a new page with its title block. The result reaches the file only through
    // Write below.
    PrintSheets(sheets, viewer, writer, title, progress);
  }
  Write(path, bytes);
}
