/*
 * Carries out the add-ons' drawing calls on a QPainter. The surface keeps the pen position, line
 * weight, colour and font itself, and applies them to the painter again whenever one of them
 * changes. Text and rectangle calls wrap their painter changes in save and restore, so the line
 * pen and brush survive them. Rectangles arrive as edges and are turned into a width and height in
 * double, so the subtraction cannot overflow int32.
 */
#include "host/PainterSurface.h"

#include <algorithm>

namespace {

constexpr double kWeightStep = 18.0;  // 0.18 mm per weight step
constexpr int kDefaultFontSize = 230;
constexpr double kTextBox = 1e6;      // far larger than any text, so alignment alone places it

}  // namespace

PainterSurface::PainterSurface(QPainter& painter) : painter_(painter) {
  font_.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font_.setPixelSize(kDefaultFontSize);
  // Hinting is turned off, so the same text measures the same on every device.
  font_.setHintingPreference(QFont::PreferNoHinting);  // metrics must not depend on the device's pixel grid
  painter_.setFont(font_);
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  ApplyPen();
}

QColor PainterSurface::ToQColor(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  // The low byte is red, then green, then blue, so 0x00336699 gives red 0x99, green 0x66 and blue
  // 0x33.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

void PainterSurface::ApplyPen() {
  QPen pen(colour_);
  // Weight 3 gives a pen 54 units wide. Weight 0 gives a cosmetic pen of width 0, which Qt draws
  // one device pixel wide whatever the transform.
  pen.setWidthF(weight_ <= 0 ? 0.0 : weight_ * kWeightStep);
  pen.setCosmetic(weight_ <= 0);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
}

void PainterSurface::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  painter_.setClipRect(QRectF(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top));
}

void PainterSurface::ResetClipRect() { painter_.setClipping(false); }

void PainterSurface::MoveTo(int32_t x, int32_t y) { pen_ = QPointF(x, y); }

void PainterSurface::LineTo(int32_t x, int32_t y) {
  const QPointF to(x, y);
  // The line starts at the stored pen position, and the end point becomes the new one, so
  // successive LineTo calls chain into a polyline.
  painter_.drawLine(pen_, to);
  pen_ = to;
}

void PainterSurface::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  painter_.save();
  // Only the outline is wanted; restore puts back whatever brush was set before.
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRectF(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top));
  painter_.restore();
}

void PainterSurface::DrawAligned(double x, double y, int32_t align, const QString& text) {
  Qt::Alignment flags;
  double left = x;
  // The low nibble picks horizontal alignment (2 centre, 4 right, anything else left), and the
  // next nibble picks vertical (2 bottom, anything else centre). The huge box is then placed so
  // that the point sits on the matching edge or centre. For example, align 0x24 at x 1000 gives a
  // box from 1000 − 1e6 to 1000, with its bottom at y.
  switch (align & 0xF) {
    case 2: flags |= Qt::AlignHCenter; left = x - kTextBox / 2; break;
    case 4: flags |= Qt::AlignRight; left = x - kTextBox; break;
    default: flags |= Qt::AlignLeft; break;
  }
  double top = y - kTextBox / 2;
  if (((align >> 4) & 0xF) == 2) {
    flags |= Qt::AlignBottom;
    top = y - kTextBox;
  } else {
    flags |= Qt::AlignVCenter;
  }
  painter_.save();
  // Text is drawn with a plain pen of the current colour, so line weight does not affect it.
  painter_.setPen(colour_);
  painter_.drawText(QRectF(left, top, kTextBox, kTextBox), static_cast<int>(flags), text);
  painter_.restore();
}

void PainterSurface::TextOut(int32_t x, int32_t y, int32_t align, const String& text) {
  DrawAligned(x, y, align, QString::fromStdU16String(text));
}

void PainterSurface::TextOutWidth(int32_t x, int32_t y, int32_t width, int32_t align, const String& text) {
  // A text wider than its room is drawn smaller, down to half its size, and never cut
  // short: a scale label must stay readable; what still does not fit runs over.
  const QString shown = QString::fromStdU16String(text);
  const double needed = QFontMetricsF(painter_.font()).horizontalAdvance(shown);
  // A width of 0 or less means no limit.
  if (width <= 0 || needed <= width) {
    DrawAligned(x, y, align, shown);
    return;
  }
  QFont smaller = font_;
  // The size is scaled by width over needed, but never below half. Size 230 with width 800 and
  // needed 1000 gives 184; with needed 3000 the ratio 0.27 rises to 0.5, giving 115.
  smaller.setPixelSize(std::max(1, static_cast<int>(font_.pixelSize() * std::max(0.5, width / needed))));
  painter_.setFont(smaller);
  DrawAligned(x, y, align, shown);
  // font_ is set back directly rather than through save and restore, so the size from SetFontSize
  // stays in force.
  painter_.setFont(font_);
}

void PainterSurface::SetFontSize(int32_t size) {
  font_.setPixelSize(std::clamp(size, 1, 100000));
  painter_.setFont(font_);
}

void PainterSurface::SetLineWeight(int32_t weight) {
  weight_ = std::clamp(weight, 0, 100);
  ApplyPen();
}

void PainterSurface::SetColor(int32_t colour) {
  colour_ = ToQColor(colour);
  ApplyPen();
}

void PainterSurface::SetDrawMode(int32_t mode) {
  // Mode 1, plain drawing, is the only one the add-ons ask for; others draw plainly too.
  (void)mode;
  // Every mode, including the ignored argument, ends in source-over composition.
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PainterSurface::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour) {
  painter_.fillRect(QRectF(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top),
                    ToQColor(colour));
}
