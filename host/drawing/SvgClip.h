#pragma once

#include <QByteArray>
#include <QPainter>
#include <QRectF>
#include <optional>

#include "host/drawing/Room.h"

// Qt's SVG generator leaves the painter's clip out of the file. The painter surface
// marks each clip change in the SVG instead (a text element no viewer sees once the
// marks are applied), and the finished file gets one clipPath per rectangle, named by
// every element drawn under it.

// Marks that what is drawn next is clipped to rect (painter coordinates), or no more
// clipped (nullopt).
void MarkSvgClip(QPainter& painter, const std::optional<QRectF>& rect);

// The SVG with its marks turned into clip paths and taken out.
QByteArray ApplySvgClips(const QByteArray& svg);
