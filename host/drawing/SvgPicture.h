#pragma once

#include <QByteArray>
#include <QPainter>
#include <QSizeF>
#include <functional>

#include "host/drawing/Room.h"

// An SVG picture of size drawing units, at 96 pixels to the inch: draw paints on a
// painter scaled to drawing units (unitsPerInch to the inch), and the clips it marks are
// applied (SvgClip.h). Raises FileError when Qt cannot make the SVG.
QByteArray SvgPicture(const QSizeF& size, double unitsPerInch, const std::function<void(QPainter&)>& draw);
