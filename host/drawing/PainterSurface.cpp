#include "host/drawing/PainterSurface.h"

#include "host/drawing/SvgClip.h"

#include <QPaintEngine>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kWeightStep = 18.0;  // 0.18 mm per weight step
constexpr double kTextBox = 1e6;      // far larger than any text, so alignment alone places it
constexpr int kChunk = 4096;          // points per polyline: long paths cost the stroker more than they save

}  // namespace

PainterSurface::PainterSurface(QPainter& painter, Lines lines)
    : painter_(painter),
      lines_(lines),
      outerClip_(painter.hasClipping()),
      svg_(painter.paintEngine() != nullptr && painter.paintEngine()->type() == QPaintEngine::SVG),
      font_(TextFont()) {
  painter_.setFont(font_);
  painter_.setRenderHint(QPainter::Antialiasing);
  painter_.setRenderHint(QPainter::TextAntialiasing);
  ApplyPen();
}

PainterSurface::~PainterSurface() {
  Flush();
  if (!clipSaved_) return;
  painter_.restore();
  if (svg_) MarkSvgClip(painter_, std::nullopt);
}

QColor PainterSurface::ToQColor(int32_t colour) {
  const auto c = static_cast<uint32_t>(colour);
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

void PainterSurface::ApplyPen() {
  QPen pen(colour_);
  pen.setWidthF(weight_ <= 0 ? 0.0 : weight_ * kWeightStep);
  pen.setCosmetic(weight_ <= 0);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter_.setPen(pen);
}

void PainterSurface::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ResetClipRect();
  // Saved, so that ResetClipRect gives back the clip of the page or the window.
  painter_.save();
  clipSaved_ = true;
  const QRectF rect(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top);
  painter_.setClipRect(rect, outerClip_ ? Qt::IntersectClip : Qt::ReplaceClip);
  if (svg_) MarkSvgClip(painter_, rect);
}

void PainterSurface::ResetClipRect() {
  Flush();
  if (!clipSaved_) return;
  painter_.restore();
  clipSaved_ = false;
  if (svg_) MarkSvgClip(painter_, std::nullopt);
  painter_.setFont(font_);
  ApplyPen();
}

void PainterSurface::MoveTo(int32_t x, int32_t y) {
  // A clipping TLxDrawIf moves to where the pen already is before every segment: the
  // line goes on.
  if (x == pen_.x && y == pen_.y) return;
  MoveElsewhere(x, y);
}

void PainterSurface::MoveElsewhere(int32_t x, int32_t y) {
  Flush();
  pen_ = {x, y};
}

void PainterSurface::LineTo(int32_t x, int32_t y) {
  // Most points of a dense curve fall in the pixel row of the one before: kept or
  // dropped with a few comparisons, since this runs once per reading.
  if (y >= row_.top && y < row_.bottom) {
    row_.Add({x, y});
    pen_ = {x, y};
    return;
  }
  LineOutOfRow(x, y);
}

void PainterSurface::LineOutOfRow(int32_t x, int32_t y) {
  if (lines_ == Lines::EachSegment) {
    painter_.drawLine(QPointF(pen_.x, pen_.y), QPointF(x, y));
    pen_ = {x, y};
    return;
  }
  if (polyline_.isEmpty() && row_.count == 0) StartRun();
  AddPoint({x, y});
  pen_ = {x, y};
}

void PainterSurface::StartRun() {
  // Rows are counted on the device, under the transform as it is now.
  const QTransform transform = painter_.deviceTransform();
  thin_ = lines_ == Lines::Thinned && transform.type() <= QTransform::TxScale;
  rowScale_ = transform.m22();
  rowOffset_ = transform.dy();
  columnScale_ = transform.m11();
  columnOffset_ = transform.dx();
  // A band narrower than a pixel could miss every pixel's centre.
  halfPen_ = weight_ <= 0 ? 0.5 : std::max(0.5, weight_ * kWeightStep / 2 * std::abs(columnScale_));
  // A vector file keeps lines, which stay lines at any magnification.
  filling_ = thin_ && rowScale_ != 0 && columnScale_ != 0 && painter_.paintEngine() != nullptr &&
           painter_.paintEngine()->type() == QPaintEngine::Raster;
  AddPoint(pen_);
}

qint64 PainterSurface::RowOf(double y) const {
  return static_cast<qint64>(std::floor(y * rowScale_ + rowOffset_));
}

std::pair<int64_t, int64_t> PainterSurface::RowSpan(int32_t y, qint64 row) const {
  // The row is monotonic in y, so the ys of one row are one run: estimated from the
  // transform, then checked against RowOf itself, so that the run never holds a y of
  // another row. What cannot be checked in a few steps is left out.
  constexpr int64_t kLowest = INT32_MIN, kBeyond = int64_t{INT32_MAX} + 1;
  if (rowScale_ == 0) return {kLowest, kBeyond};
  const auto toInt = [](double value) {
    return static_cast<int64_t>(std::clamp(std::ceil(value), -4e9, 4e9));
  };
  const double a = (static_cast<double>(row) - rowOffset_) / rowScale_;
  const double b = (static_cast<double>(row) + 1 - rowOffset_) / rowScale_;
  if (std::isnan(a) || std::isnan(b)) return {y, int64_t{y} + 1};
  int64_t top = std::clamp(toInt(std::min(a, b)), kLowest, int64_t{y});
  int64_t bottom = std::clamp(toInt(std::max(a, b)), int64_t{y} + 1, kBeyond);
  const auto inRow = [&](int64_t at) { return RowOf(static_cast<double>(at)) == row; };
  for (int step = 0; step < 3 && top < y && !inRow(top); ++step) ++top;
  for (int step = 0; step < 3 && top > kLowest && inRow(top - 1); ++step) --top;
  if (!inRow(top)) top = y;
  for (int step = 0; step < 3 && bottom > y + 1 && !inRow(bottom - 1); ++step) --bottom;
  for (int step = 0; step < 3 && bottom < kBeyond && inRow(bottom); ++step) ++bottom;
  if (!inRow(bottom - 1)) bottom = int64_t{y} + 1;
  return {top, bottom};
}

void PainterSurface::AppendToPolyline(Point point) {
  polyline_.append(QPointF(point.x, point.y));
  if (polyline_.size() >= kChunk) {
    DrawPolyline();
    polyline_ = {polyline_.constLast()};
  }
}

void PainterSurface::AddPoint(Point point) {
  if (!thin_) {
    AppendToPolyline(point);
    return;
  }
  const qint64 row = RowOf(point.y);
  if (row_.count > 0 && row == row_.row) {
    row_.Add(point);  // only where the row's ys could not all be told in advance
    return;
  }
  EndRow();
  if (endedBand_) {
    // The line from the band on: inside it and the next row, or drawn as a line.
    Row& band = *endedBand_;
    if (row == band.row + 1 || row == band.row - 1) {
      band.left.x = std::min(band.left.x, point.x);
      band.right.x = std::max(band.right.x, point.x);
    } else {
      AppendToPolyline(band.last);
    }
    AddBand(band);
    endedBand_.reset();
  }
  const auto [top, bottom] = RowSpan(point.y, row);
  row_ = Row{row, top, bottom, 1, point, point, point, point, 0, 0};
}

void PainterSurface::EndRow() {
  row_.top = row_.bottom = 0;
  if (row_.count == 0) return;
  if (filling_) {
    EndRowAsBand();
    return;
  }
  // In the order they came: first, leftmost and rightmost, last; each point once.
  const int lastAt = row_.count - 1;
  row_.count = 0;
  AppendToPolyline(row_.first);
  const bool leftFirst = row_.leftAt <= row_.rightAt;
  const std::pair<int, Point> middle[] = {{leftFirst ? row_.leftAt : row_.rightAt, leftFirst ? row_.left : row_.right},
                                          {leftFirst ? row_.rightAt : row_.leftAt, leftFirst ? row_.right : row_.left}};
  int previous = 0;
  for (const auto& [at, point] : middle) {
    if (at > previous && at < lastAt) {
      AppendToPolyline(point);
      previous = at;
    }
  }
  if (lastAt > 0) AppendToPolyline(row_.last);
}

void PainterSurface::DrawPolyline() {
  const int count = static_cast<int>(polyline_.size());
  if (count < 2) return;
  if (painter_.paintEngine() == nullptr || painter_.paintEngine()->type() != QPaintEngine::Raster) {
    painter_.drawPolyline(polyline_.constData(), count);  // a vector file keeps one element per line
    return;
  }
  // On pixels Qt draws single lines on a fast path, while a polyline of a wide pen goes
  // through its stroker with a join at every point, many times slower.
  segments_.resize(2 * (count - 1));
  for (int i = 0; i + 1 < count; ++i) {
    segments_[2 * i] = polyline_[i];
    segments_[2 * i + 1] = polyline_[i + 1];
  }
  painter_.drawLines(segments_.constData(), count - 1);
}

void PainterSurface::EndRowAsBand() {
  AppendToPolyline(row_.first);
  // How far the row's points reach beyond the line from its first point to its last, in
  // device pixels: within a pixel, the row is that line (a curve that varies little),
  // which a band would draw bolder than the rows beside it.
  const double from = std::min(row_.first.x, row_.last.x), to = std::max(row_.first.x, row_.last.x);
  const double beyond = std::max(from - row_.left.x, row_.right.x - to) * std::abs(columnScale_);
  if (row_.count == 2 || (row_.count > 2 && beyond < 1)) {
    AppendToPolyline(row_.last);
  } else if (row_.count > 2) {
    // The line that led here ends at the band; the next one starts where the row ended.
    DrawPolyline();
    polyline_.clear();
    endedBand_ = row_;
  }
  row_.count = 0;
}

void PainterSurface::AddBand(const Row& row) {
  // The pixels whose centres the band covers: across, the points and the pen; down, the
  // row itself, and above and below it what of a flat line's width the row cannot hold.
  const auto pixels = [](double from, double to) {
    const double low = std::clamp(std::min(from, to), -1e9, 1e9), high = std::clamp(std::max(from, to), -1e9, 1e9);
    return std::pair{static_cast<int>(std::ceil(low - 0.5)), static_cast<int>(std::ceil(high - 0.5))};
  };
  const auto [left, right] = pixels(row.left.x * columnScale_ + columnOffset_ - halfPen_,
                                    row.right.x * columnScale_ + columnOffset_ + halfPen_);
  const double reach = halfPen_ - 0.5;
  const auto [top, bottom] = pixels(static_cast<double>(row.row) - reach, static_cast<double>(row.row) + 1 + reach);
  const QRect band(left, top, right - left, bottom - top);
  if (!bands_.isEmpty() && (row.row == bandRow_ + 1 || row.row == bandRow_ - 1)) {
    // A steep stretch fills the same columns row after row: one rectangle for all.
    QRect& previous = bands_.last();
    if (previous.left() == band.left() && previous.right() == band.right()) {
      previous = previous.united(band);
      bandRow_ = row.row;
      return;
    }
  }
  if (bands_.size() >= kChunk) DrawBands();
  bands_.append(band);
  bandRow_ = row.row;
}

void PainterSurface::DrawBands() {
  if (bands_.isEmpty()) return;
  // Edges a pixel apart need no smoothing, and whole pixels are filled as plain spans.
  painter_.save();
  // Drawing in device pixels: undone is the whole transform onto the device, which on a
  // screen of several device pixels per pixel holds more than the world transform.
  painter_.setWorldTransform(painter_.deviceTransform().inverted() * painter_.worldTransform());
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(colour_);
  painter_.drawRects(bands_.constData(), static_cast<int>(bands_.size()));
  painter_.restore();
  bands_.clear();
}

void PainterSurface::Flush() {
  EndRow();
  if (endedBand_) {
    AddBand(*endedBand_);
    endedBand_.reset();
  }
  DrawPolyline();
  polyline_.clear();
  DrawBands();
}

void PainterSurface::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Flush();
  painter_.save();
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRectF(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top));
  painter_.restore();
}

void PainterSurface::DrawAligned(double x, double y, int32_t align, const QString& text) {
  Flush();
  Qt::Alignment flags;
  double left = x;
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
  if (width <= 0 || needed <= width) {
    DrawAligned(x, y, align, shown);
    return;
  }
  QFont smaller = font_;
  smaller.setPixelSize(std::max(1, static_cast<int>(font_.pixelSize() * std::max(0.5, width / needed))));
  painter_.setFont(smaller);
  DrawAligned(x, y, align, shown);
  painter_.setFont(font_);
}

QFont PainterSurface::TextFont(int32_t size) {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(std::clamp(size, 1, 100000));
  font.setHintingPreference(QFont::PreferNoHinting);  // metrics must not depend on the device's pixel grid
  return font;
}

void PainterSurface::SetFontSize(int32_t size) {
  Flush();
  font_.setPixelSize(std::clamp(size, 1, 100000));
  painter_.setFont(font_);
}

void PainterSurface::SetLineWeight(int32_t weight) {
  Flush();
  weight_ = std::clamp(weight, 0, 100);
  ApplyPen();
}

void PainterSurface::SetColor(int32_t colour) {
  Flush();
  colour_ = ToQColor(colour);
  ApplyPen();
}

void PainterSurface::SetDrawMode(int32_t mode) {
  // Mode 1, plain drawing, is the only one the add-ons ask for; others draw plainly too.
  (void)mode;
  Flush();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PainterSurface::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t colour) {
  Flush();
  painter_.fillRect(QRectF(left, top, static_cast<double>(right) - left, static_cast<double>(bottom) - top),
                    ToQColor(colour));
}
