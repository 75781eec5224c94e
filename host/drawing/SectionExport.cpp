#include "host/drawing/SectionExport.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "host/drawing/SectionDrawing.h"
#include "host/drawing/SectionPages.h"
#include "host/drawing/SvgClip.h"
#include "host/files/NativePath.h"
#include "host/files/UserFile.h"

namespace {

constexpr double kUnitsPerInch = 2540.0;  // drawing units are 0.01 mm
constexpr int kDpi = 300;
constexpr double kLeastTitleWidth = 25000;  // the title block's texts need room

QByteArray Svg(const Section& section, ViewerAddon& viewer, const SectionTitle& title) {
  const SectionWindow whole = WholeSection(section);
  const QSizeF size = WindowSize(section, whole);
  const double width = std::max(size.width(), kLeastTitleWidth);
  const double height = size.height() + kSectionTitleGap + kSectionTitleHeight;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setResolution(96);
  const double scale = 96 / kUnitsPerInch;
  generator.setSize(QSize(static_cast<int>(std::ceil(width * scale)), static_cast<int>(std::ceil(height * scale))));
  generator.setViewBox(QRectF(0, 0, width * scale, height * scale));
  QPainter painter;
  if (!painter.begin(&generator)) throw FileError("SVG を作れません");
  painter.scale(scale, scale);
  DrawSectionWindow(section, whole, viewer, painter);
  {
    PainterSurface surface(painter);
    DrawSectionTitleBlock(surface, title, section, 1, 1, 0, static_cast<int32_t>(height) - kSectionTitleHeight,
                          static_cast<int32_t>(width));
  }
  if (!painter.end()) throw FileError("SVG を作れません");
  return ApplySvgClips(bytes);
}

}  // namespace

void ExportSection(const Section& section, ViewerAddon& viewer, const QString& path, SectionFormat format,
                   const QPageLayout& paper, const SectionTitle& title, const DrawProgress& progress) {
  QByteArray bytes;
  if (format == SectionFormat::Svg) {
    bytes = Svg(section, viewer, title);
  } else {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kDpi);
    writer.setPageLayout(paper);
    PrintSection(section, viewer, writer, title, progress);
  }
  WriteUserFile(NativePath(path), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
