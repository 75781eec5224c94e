/*
 * Renders a drawing callback into SVG bytes through Qt's generator at 96 dpi, then applies the
 * clip marks the drawing left.
 */
#include "host/drawing/SvgPicture.h"

#include <QBuffer>
#include <QSvgGenerator>
#include <cmath>

#include "host/drawing/SvgClip.h"
#include "host/files/UserFile.h"

QByteArray SvgPicture(const QSizeF& size, double unitsPerInch, const std::function<void(QPainter&)>& draw) {
  const double width = size.width(), height = size.height();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setResolution(96);
  // Example: at 2540 units to the inch, the scale is about 0.0378 pixels per unit, so 6000 units
  // becomes a 227-pixel width after ceil.
  const double scale = 96 / unitsPerInch;
  generator.setSize(QSize(static_cast<int>(std::ceil(width * scale)), static_cast<int>(std::ceil(height * scale))));
  generator.setViewBox(QRectF(0, 0, width * scale, height * scale));
  QPainter painter;
  if (!painter.begin(&generator)) throw FileError("SVG を作れません");
  painter.scale(scale, scale);
  draw(painter);
  if (!painter.end()) throw FileError("SVG を作れません");
  return ApplySvgClips(bytes);
}
