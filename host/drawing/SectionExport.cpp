/*
 * Writes a section to a file as PDF, SVG or DXF. The bytes are first built in memory, and
 * WriteUserFile is called only after drawing is complete, so an exception raised while drawing
 * leaves the path unwritten. SVG and DXF hold the whole section on one picture sized by WholeSize,
 * with the title block at its bottom; PDF goes through PrintSection, which spreads the section
 * over sheets of the given paper. Only the DXF export passes a LayerSwitch, which sets the
 * drawing's layer before each group.
 */
#include "host/drawing/SectionExport.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

#include "host/drawing/DxfDrawing.h"
#include "host/drawing/SectionDrawing.h"
#include "host/drawing/SectionPages.h"
#include "host/drawing/SvgPicture.h"
#include "host/drawing/Units.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"

namespace {

constexpr int kDpi = 300;
constexpr double kLeastTitleWidth = 25000;  // the title block's texts need room

// The whole section and its title block below.
QSizeF WholeSize(const Section& section) {
  const QSizeF size = WindowSize(section, WholeSection(section));
  // A short section is widened until the title texts and the plan beside them fit; the height adds
  // the gap and the foot below the section.
  return {std::max(size.width(), kLeastTitleWidth + kSectionPlanGap + kSectionPlanWidth),
          size.height() + kSectionTitleGap + kSectionFootHeight};
}

void DrawWhole(const Section& section, ViewerAddon& viewer, const SectionTitle& title, QPainter& painter,
               PainterSurface::Lines lines, const LayerSwitch& layer = {}) {
  const QSizeF size = WholeSize(section);
  DrawSectionWindow(section, WholeSection(section), viewer, painter, lines, layer);
  if (layer) layer(SectionLayer::Frame);
  // The foot fills the last kSectionFootHeight units across the full width, marked as sheet 1 of
  // 1.
  DrawSectionFoot(painter, lines, title, section, 1, 1, 0, static_cast<int32_t>(size.height()) - kSectionFootHeight,
                  static_cast<int32_t>(size.width()));
}

QString LayerName(SectionLayer layer) {
  switch (layer) {
    case SectionLayer::Boreholes: return QStringLiteral("ボーリング");
    case SectionLayer::Boundaries: return QStringLiteral("地層境界");
    case SectionLayer::Correlation: return QStringLiteral("対比線");
    case SectionLayer::Logs: return QStringLiteral("検層");
    case SectionLayer::Texts: return QStringLiteral("文字");
    case SectionLayer::Frame: return QStringLiteral("図枠");
  }
  return QString();
}

QByteArray Dxf(const Section& section, ViewerAddon& viewer, const SectionTitle& title) {
  const QSizeF size = WholeSize(section);
  DxfDrawing drawing(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())),
                     LayerName(SectionLayer::Texts));
  QPainter painter;
  if (!painter.begin(&drawing)) throw FileError("DXF を作れません");
  // Every line as drawn: thinning is for pixels.
  DrawWhole(section, viewer, title, painter, PainterSurface::Lines::Joined,
            [&drawing](SectionLayer layer) { drawing.SetLayer(LayerName(layer)); });
  painter.end();
  return drawing.Bytes();
}

QByteArray Svg(const Section& section, ViewerAddon& viewer, const SectionTitle& title) {
  return SvgPicture(WholeSize(section), kDrawingUnitsPerInch, [&](QPainter& painter) {
    DrawWhole(section, viewer, title, painter, PainterSurface::Lines::Thinned);
  });
}

}  // namespace

void ExportSection(const Section& section, ViewerAddon& viewer, const QString& path, SectionFormat format,
                   const QPageLayout& paper, const SectionTitle& title, const DrawProgress& progress) {
  QByteArray bytes;
  if (format == SectionFormat::Svg) {
    bytes = Svg(section, viewer, title);
  } else if (format == SectionFormat::Dxf) {
    bytes = Dxf(section, viewer, title);
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Drawn at 300 dpi on the chosen paper; the writer and buffer end with this block, before the
    // bytes are written.
    writer.setResolution(kDpi);
    writer.setPageLayout(paper);
    PrintSection(section, viewer, writer, title, progress);
  }
  WriteUserFile(NativePath(path), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
