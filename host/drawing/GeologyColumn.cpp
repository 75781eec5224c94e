#include "host/drawing/GeologyColumn.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/drawing/Units.h"
#include "host/geology/FinalWaterLevels.h"
#include "host/geology/NValueText.h"
#include "host/geology/SoilClass.h"

namespace {

// Widths of the geology's columns (drawing units, 0.01 mm), by GeologyField.
constexpr std::array<int32_t, kGeologyFields> kWidths = {
    500,   // 標尺
    700,   // 標高
    600,   // 層厚
    700,   // 深度
    600,   // 柱状図
    1500,  // 土質名
    800,   // 色調
    800,   // 相対密度・相対稠度
    2400,  // 記事
    800,   // 孔内水位
    1550,  // 打撃回数: three 10 cm and the whole test
    2000,  // N値
    800,   // P波速度
    800,   // S波速度
};
constexpr int32_t kIncrementWidth = 350;  // one 10 cm of the blows
constexpr double kNMax = 50;
// The N values' scale runs inside the column, clear of its borders, so that the labels
// 0 and 50 stand centred on their ticks as the others do.
constexpr double kNScaleLeft = 150;
constexpr double kNScaleRight = 200;

constexpr int kTextSize = 230;   // as the host's other texts
constexpr int kSmallSize = 170;  // values beside points and marks
constexpr double kBorder = 18;   // the frame's line weight
constexpr double kFine = 8;      // symbols and grid
constexpr double kSymbolStep = 160;  // the pattern's grid
constexpr double kSymbolHalf = 50;   // every symbol lies within this of its centre
constexpr double kPointRadius = 30;
constexpr double kMarkHeight = 120;  // the water level's ▽

const QColor kInk = Qt::black;
const QColor kGrid(0xD8, 0xD8, 0xD8);  // the depth grid's grey

QFont Font(int pixels) {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(pixels);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QPen Pen(double width, QColor colour = kInk) {
  QPen pen(colour);
  pen.setWidthF(width);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

int32_t Width(GeologyField field) { return kWidths[static_cast<size_t>(field)]; }

// Where the layout's geology columns stand: each one drawn from its left edge, the last
// one ending at right.
struct Columns {
  std::array<std::optional<double>, kGeologyFields> lefts;
  double first = 0, right = 0;

  explicit Columns(const LogLayout& layout) : first(layout.axisWidth), right(layout.axisWidth) {
    for (const GeologyField field : GeologyColumns::All()) {
      if (!layout.geologyColumns.Shows(field)) continue;
      lefts[static_cast<size_t>(field)] = right;
      right += Width(field);
    }
  }
  bool Has(GeologyField field) const { return lefts[static_cast<size_t>(field)].has_value(); }
  // Of a column drawn.
  double Left(GeologyField field) const { return *lefts[static_cast<size_t>(field)]; }
  double Right(GeologyField field) const { return Left(field) + Width(field); }
};

// The visible part of the body in depth (metres) and in y.
struct Visible {
  double top = 0, bottom = 0;  // metres
  const LogLayout* layout = nullptr;

  explicit Visible(const LogLayout& shown)
      : top(DepthMetres(shown.topDepth)), bottom(DepthMetres(shown.bottomDepth)), layout(&shown) {}
  double Y(double metres) const {
    return layout->headerHeight +
           (metres * kDepthUnitsPerMetre - layout->topDepth) * layout->unitsPerMetre / kDepthUnitsPerMetre;
  }
  double TopY() const { return layout->headerHeight; }
  double BottomY() const { return layout->Height(); }
  // The part of top..bottom that is shown, in y; empty when none is.
  std::pair<double, double> Span(double from, double to) const {
    const double a = std::max(from, top), b = std::min(to, bottom);
    return a < b ? std::pair{Y(a), Y(b)} : std::pair{0.0, 0.0};
  }
};

// Draws text into box, smaller (down to half) when it is too wide and cut short with an
// ellipsis when even that does not fit; nothing when the box is lower than half the text.
void DrawFitted(QPainter& painter, const QRectF& box, const QString& text, int pixels, int flags = Qt::AlignCenter) {
  if (box.height() < pixels / 2.0 || box.width() <= 0) return;
  QFont font = Font(pixels);
  double needed = QFontMetricsF(font).horizontalAdvance(text);
  if (needed > box.width()) {
    font.setPixelSize(std::max(1, static_cast<int>(pixels * std::max(0.5, box.width() / needed))));
  }
  font.setPixelSize(std::min(font.pixelSize(), static_cast<int>(box.height() * 0.8)));  // clear of the lines
  const QFontMetricsF metrics(font);
  painter.setFont(font);
  painter.setPen(kInk);
  painter.drawText(box, flags, metrics.elidedText(text, Qt::ElideRight, box.width()));
}

QString NumberText(double value) {
  return value == std::floor(value) && std::abs(value) < 1e9 ? QString::number(static_cast<long long>(value))
                                                              : QString::number(value, 'f', 1);
}

void Dot(QPainter& painter, QPointF c, double radius) {
  painter.setBrush(kInk);
  painter.drawEllipse(c, radius, radius);
  painter.setBrush(Qt::NoBrush);
}

void DrawSymbol(QPainter& painter, SoilPattern pattern, QPointF c) {
  const double x = c.x(), y = c.y();
  const auto line = [&](double x1, double y1, double x2, double y2) {
    painter.drawLine(QPointF(x + x1, y + y1), QPointF(x + x2, y + y2));
  };
  const auto polygon = [&](std::initializer_list<QPointF> offsets, bool filled) {
    QPolygonF shape;
    for (const QPointF& offset : offsets) shape << c + offset;
    painter.setBrush(filled ? QBrush(kInk) : QBrush(Qt::NoBrush));
    painter.drawPolygon(shape);
    painter.setBrush(Qt::NoBrush);
  };
  switch (pattern) {
    case SoilPattern::Fill:  // a cross, as hatching
      line(-35, -35, 35, 35);
      line(-35, 35, 35, -35);
      break;
    case SoilPattern::Gravel:
      painter.drawEllipse(c, 42.0, 42.0);
      break;
    case SoilPattern::Sand:
      Dot(painter, c, 14);
      break;
    case SoilPattern::Silt:
      line(-45, 0, 5, 0);
      Dot(painter, QPointF(x + 32, y), 10);
      break;
    case SoilPattern::Clay:
      line(-48, 0, 48, 0);
      break;
    case SoilPattern::Organic:  // a tuft
      line(0, 35, -35, -30);
      line(0, 35, 0, -40);
      line(0, 35, 35, -30);
      break;
    case SoilPattern::VolcanicAsh:  // a v
      painter.drawPolyline(QPolygonF({QPointF(x - 35, y - 30), QPointF(x, y + 30), QPointF(x + 35, y - 30)}));
      break;
    case SoilPattern::Talus:  // an angular fragment
      polygon({QPointF(-40, 30), QPointF(40, 30), QPointF(-10, -40)}, false);
      break;
    case SoilPattern::Terrace:  // a pebble on a bench
      painter.drawEllipse(QPointF(x, y - 12), 24.0, 24.0);
      line(-45, 35, 45, 35);
      break;
    case SoilPattern::Mudstone:
      line(-40, -15, 40, -15);
      line(-40, 15, 40, 15);
      break;
    case SoilPattern::Sandstone:
      Dot(painter, QPointF(x - 22, y - 12), 11);
      Dot(painter, QPointF(x + 22, y - 12), 11);
      line(-45, 30, 45, 30);
      break;
    case SoilPattern::Conglomerate:
      painter.drawEllipse(c, 38.0, 38.0);
      Dot(painter, c, 11);
      break;
    case SoilPattern::Shale:
      for (const double dy : {-25.0, 0.0, 25.0}) line(-42, dy, 42, dy);
      break;
    case SoilPattern::Tuff:  // a v under a bar
      line(-40, -38, 40, -38);
      painter.drawPolyline(QPolygonF({QPointF(x - 30, y - 15), QPointF(x, y + 38), QPointF(x + 30, y - 15)}));
      break;
    case SoilPattern::Chert:
      polygon({QPointF(-30, 25), QPointF(30, 25), QPointF(0, -30)}, true);
      break;
    case SoilPattern::Limestone:  // a brick
      painter.drawRect(QRectF(x - 42, y - 22, 84, 44));
      break;
    case SoilPattern::Granite:  // a plus
      line(-40, 0, 40, 0);
      line(0, -40, 0, 40);
      break;
    case SoilPattern::Andesite:  // a caret
      painter.drawPolyline(QPolygonF({QPointF(x - 35, y + 30), QPointF(x, y - 30), QPointF(x + 35, y + 30)}));
      break;
    case SoilPattern::Basalt:
      polygon({QPointF(0, -35), QPointF(30, 0), QPointF(0, 35), QPointF(-30, 0)}, true);
      break;
    case SoilPattern::Schist:  // a wave
      painter.drawPolyline(QPolygonF({QPointF(x - 45, y + 15), QPointF(x - 22, y - 15), QPointF(x, y + 15),
                                      QPointF(x + 22, y - 15), QPointF(x + 45, y + 15)}));
      break;
    case SoilPattern::Serpentinite:
      polygon({QPointF(0, -38), QPointF(32, 0), QPointF(0, 38), QPointF(-32, 0)}, false);
      break;
    case SoilPattern::Rock:
      line(-40, 40, 40, -40);
      break;
    case SoilPattern::None:
      break;
  }
}

// Fills box with the pattern's symbols on a grid that keeps its place on the depth, so
// that pages cut from one log join; alternate rows are offset by half a step about the
// box's middle. Only whole symbols are drawn, clear of the box's edges.
void DrawPattern(QPainter& painter, SoilPattern pattern, const QRectF& box, double yOfSurface) {
  if (pattern == SoilPattern::None) return;
  constexpr double kAir = 40;  // between a symbol and the box's edge
  painter.setPen(Pen(kFine));
  painter.setBrush(Qt::NoBrush);
  const double top = box.top() + kAir + kSymbolHalf, bottom = box.bottom() - kAir - kSymbolHalf;
  const double left = box.left() + kAir + kSymbolHalf, right = box.right() - kAir - kSymbolHalf;
  const double middle = box.center().x();
  for (double row = std::ceil((top - yOfSurface) / kSymbolStep - 0.5);; ++row) {
    const double y = yOfSurface + (row + 0.5) * kSymbolStep;
    if (y > bottom) break;
    const double start = middle + (std::fmod(std::abs(row), 2.0) == 1 ? 0.25 : -0.25) * kSymbolStep;
    const double first = start - std::floor((start - left) / kSymbolStep) * kSymbolStep;
    for (double x = first; x <= right; x += kSymbolStep) DrawSymbol(painter, pattern, QPointF(x, y));
  }
}

// Draws text wrapped into box: at pixels, else smaller (down to half), else at half as
// far as it goes, cut short with an ellipsis; nothing when the box is lower than a line.
void DrawWrapped(QPainter& painter, const QRectF& box, const QString& text, int pixels, int align) {
  const int flags = align | Qt::TextWordWrap;
  const int smallest = std::max(1, pixels / 2);
  if (text.isEmpty() || box.width() <= 0 || box.height() < QFontMetricsF(Font(smallest)).height()) return;
  for (int size = pixels;; size = std::max(smallest, size * 9 / 10)) {
    const QFont font = Font(size);
    const QFontMetricsF metrics(font);
    const QRectF needed = metrics.boundingRect(box, flags, text);
    if (needed.height() <= box.height() && needed.width() <= box.width() + 1) {
      painter.setFont(font);
      painter.setPen(kInk);
      painter.drawText(box, flags, text);
      return;
    }
    if (size == smallest) {
      // The longest beginning that fits with an ellipsis.
      qsizetype fits = 0, tooLong = text.size();
      while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        const QRectF part = metrics.boundingRect(box, flags, text.left(middle) + QStringLiteral("…"));
        (part.height() <= box.height() ? fits : tooLong) = middle;
      }
      painter.setFont(font);
      painter.setPen(kInk);
      painter.drawText(box, flags, text.left(fits) + QStringLiteral("…"));
      return;
    }
  }
}

// The x of an N value: 0 to 50 across the scale, beyond 50 at its end.
double NToX(const Columns& at, double n) {
  const double scale = Width(GeologyField::NValue) - kNScaleLeft - kNScaleRight;
  return at.Left(GeologyField::NValue) + kNScaleLeft + std::clamp(n, 0.0, kNMax) / kNMax * scale;
}

// A column's caption, one or two lines.
void DrawCaption(QPainter& painter, const LogLayout& layout, const Columns& at, GeologyField field,
                 const QString& first, const QString& second = QString()) {
  const double header = layout.headerHeight;
  const double left = at.Left(field) + 30, width = Width(field) - 60;
  if (second.isEmpty()) {
    DrawFitted(painter, QRectF(left, header - 300 - kTextSize, width, 2 * kTextSize), first, kTextSize);
    return;
  }
  DrawFitted(painter, QRectF(left, header - 300 - 2 * kTextSize, width, 1.3 * kTextSize), first, kTextSize);
  DrawFitted(painter, QRectF(left, header - 300 - 0.7 * kTextSize, width, 1.3 * kSmallSize), second, kSmallSize);
}

// The N values' scale: 0 to 50, each label centred on its tick.
void DrawNScale(QPainter& painter, const LogLayout& layout, const Columns& at) {
  const double header = layout.headerHeight;
  DrawFitted(painter,
             QRectF(at.Left(GeologyField::NValue), header - 900 - kTextSize, Width(GeologyField::NValue), 2 * kTextSize),
             QStringLiteral("N値"), kTextSize);
  painter.setPen(Pen(kBorder));
  for (int n = 0; n <= kNMax; n += 10) {
    const double x = NToX(at, n);
    painter.drawLine(QPointF(x, header - 120), QPointF(x, header));
    constexpr double kLabel = 300;
    DrawFitted(painter, QRectF(x - kLabel / 2, header - 420, kLabel, 280), QString::number(n), kSmallSize);
  }
}

// The blows' captions: each 10 cm and the whole test.
void DrawBlowsCaption(QPainter& painter, const LogLayout& layout, const Columns& at) {
  const double header = layout.headerHeight;
  const double left = at.Left(GeologyField::Blows);
  DrawFitted(painter, QRectF(left, header - 900 - kTextSize, Width(GeologyField::Blows), 2 * kTextSize),
             QStringLiteral("打撃回数"), kTextSize);
  const std::array<const char16_t*, 4> parts = {u"0-10", u"10-20", u"20-30", u"回/cm"};
  for (size_t i = 0; i < parts.size(); ++i) {
    const double x = left + static_cast<double>(i) * kIncrementWidth;
    const double width = i + 1 < parts.size() ? kIncrementWidth : Width(GeologyField::Blows) - 3 * kIncrementWidth;
    DrawFitted(painter, QRectF(x + 20, header - 420, width - 40, 280), QString::fromStdU16String(parts[i]), kSmallSize);
  }
  painter.setPen(Pen(kFine));
  painter.drawLine(QPointF(left, header - 480), QPointF(at.Right(GeologyField::Blows), header - 480));
}

void DrawHeader(QPainter& painter, const LogLayout& layout, const Columns& at) {
  const auto caption = [&](GeologyField field, const char16_t* first, const char16_t* second = nullptr) {
    if (at.Has(field)) {
      DrawCaption(painter, layout, at, field, QString::fromStdU16String(first),
                  second != nullptr ? QString::fromStdU16String(second) : QString());
    }
  };
  caption(GeologyField::Scale, u"標尺", u"(m)");
  caption(GeologyField::Elevation, u"標高", u"(m)");
  caption(GeologyField::Thickness, u"層厚", u"(m)");
  caption(GeologyField::Depth, u"深度", u"(m)");
  caption(GeologyField::Pattern, u"柱状図");
  caption(GeologyField::Soil, u"土質名");
  caption(GeologyField::Colour, u"色調");
  caption(GeologyField::Density, u"相対密度", u"相対稠度");
  caption(GeologyField::Description, u"記事");
  caption(GeologyField::WaterLevel, u"孔内水位");
  caption(GeologyField::PWave, u"P波速度", u"(km/s)");
  caption(GeologyField::SWave, u"S波速度", u"(km/s)");
  if (at.Has(GeologyField::Blows)) DrawBlowsCaption(painter, layout, at);
  if (at.Has(GeologyField::NValue)) DrawNScale(painter, layout, at);
}

// The scale: a tick every metre, labelled every metre or, at small scales, every 2, 5,
// 10 ... metres; tenths where they stand apart.
void DrawScale(QPainter& painter, const LogLayout& layout, const Visible& visible, const Columns& at) {
  const double left = at.Left(GeologyField::Scale), right = at.Right(GeologyField::Scale);
  const double perMetre = layout.unitsPerMetre;
  double step = 1;
  for (const double each : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0}) {
    step = each;
    if (each * perMetre >= 1.6 * kSmallSize) break;
  }
  painter.setPen(Pen(kFine));
  const bool tenths = perMetre / 10 >= 60;
  const double first = std::ceil(visible.top * (tenths ? 10 : 1)) / (tenths ? 10 : 1);
  for (double metres = first; metres <= visible.bottom + 1e-9; metres += tenths ? 0.1 : 1) {
    const double whole = std::round(metres);
    const bool metre = std::abs(metres - whole) < 1e-6;
    const double y = visible.Y(metre ? whole : metres);
    painter.drawLine(QPointF(right - (metre ? 250 : 100), y), QPointF(right, y));
    if (!metre || std::fmod(whole, step) != 0) continue;
    // The number under its tick, above it at the bottom.
    QRectF box(left + 20, y + 10, right - left - 60, kSmallSize * 1.2);
    if (box.bottom() > visible.BottomY()) box.moveBottom(y - 10);
    DrawFitted(painter, box, QString::number(whole, 'f', 0), kSmallSize, Qt::AlignLeft | Qt::AlignVCenter);
  }
}

// Each layer's bottom in one column, written above its line: its elevation, its
// thickness or its depth. A value that would touch the one above moves down.
void DrawBoundaryValues(QPainter& painter, const BedBorehole& geology, const Visible& visible, double left,
                        double right, const std::function<QString(const BedLayer&)>& text) {
  const double height = kSmallSize * 1.25;
  double last = visible.TopY();
  for (const BedLayer& layer : geology.layers) {
    if (layer.bottom < visible.top || layer.bottom > visible.bottom) continue;
    const double y = visible.Y(layer.bottom);
    painter.setPen(Pen(kBorder));
    painter.drawLine(QPointF(left, y), QPointF(right, y));
    QRectF box(left + 30, y - 15 - height, right - left - 60, height);
    if (box.top() < last) box.moveTop(last);
    if (box.bottom() > visible.BottomY()) continue;
    DrawFitted(painter, box, text(layer), kSmallSize, Qt::AlignRight | Qt::AlignVCenter);
    last = box.bottom();
  }
}

// Intervals of text in one column, each between its lines, wrapped when wrap is set.
template <typename Interval>
void DrawIntervals(QPainter& painter, const std::vector<Interval>& intervals, const Visible& visible, double left,
                   double right, const std::function<QString(const Interval&)>& text, bool wrap) {
  for (const Interval& each : intervals) {
    const auto [top, bottom] = visible.Span(each.top, each.bottom);
    if (top >= bottom) continue;
    if (wrap) {
      DrawWrapped(painter, QRectF(left + 40, top + 20, right - left - 80, bottom - top - 40), text(each), kSmallSize,
                  Qt::AlignLeft | Qt::AlignTop);
    } else {
      DrawFitted(painter, QRectF(left + 40, top, right - left - 80, bottom - top), text(each), kTextSize);
    }
    painter.setPen(Pen(kBorder));
    for (const double depth : {each.top, each.bottom}) {
      if (depth > visible.top && depth <= visible.bottom) {
        painter.drawLine(QPointF(left, visible.Y(depth)), QPointF(right, visible.Y(depth)));
      }
    }
  }
}

void DrawLayers(QPainter& painter, const BedBorehole& geology, const Visible& visible, const Columns& at) {
  const double yOfSurface = visible.Y(0);
  const auto name = [](const BedLayer& layer) {
    return layer.name ? QString::fromStdString(*layer.name) : QStringLiteral("—");
  };
  if (at.Has(GeologyField::Pattern)) {
    for (const BedLayer& layer : geology.layers) {
      const auto [top, bottom] = visible.Span(layer.top, layer.bottom);
      if (top >= bottom) continue;
      DrawPattern(painter, PatternOfSoil(name(layer)),
                  QRectF(at.Left(GeologyField::Pattern), top, Width(GeologyField::Pattern), bottom - top), yOfSurface);
    }
  }
  const auto intervals = [&](GeologyField field, const auto& list, auto text, bool wrap) {
    if (at.Has(field)) {
      using Interval = typename std::decay_t<decltype(list)>::value_type;
      DrawIntervals<Interval>(painter, list, visible, at.Left(field), at.Right(field), text, wrap);
    }
  };
  const auto orDash = [](const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QStringLiteral("—");
  };
  // The pattern's boundaries are those of the names.
  if (at.Has(GeologyField::Pattern)) {
    DrawIntervals<BedLayer>(painter, geology.layers, visible, at.Left(GeologyField::Pattern),
                            at.Right(GeologyField::Pattern), [](const BedLayer&) { return QString(); }, false);
  }
  intervals(GeologyField::Soil, geology.layers, name, false);
  intervals(GeologyField::Colour, geology.colours, [&](const BedColour& colour) { return orDash(colour.name); }, false);
  intervals(GeologyField::Density, geology.relativeDensities,
            [&](const BedInterval& each) { return orDash(each.text); }, true);
  intervals(GeologyField::Description, geology.descriptions,
            [](const BedInterval& each) { return QString::fromStdString(each.text.value_or(std::string())); }, true);
  const auto velocity = [](const BedInterval& each) {
    return each.value ? QString::number(*each.value, 'f', 2) : QStringLiteral("—");
  };
  intervals(GeologyField::PWave, geology.pWaveVelocities, velocity, false);
  intervals(GeologyField::SWave, geology.sWaveVelocities, velocity, false);

  const auto values = [&](GeologyField field, const std::function<QString(const BedLayer&)>& text) {
    if (at.Has(field)) DrawBoundaryValues(painter, geology, visible, at.Left(field), at.Right(field), text);
  };
  if (geology.collarElevation) {
    values(GeologyField::Elevation,
           [&](const BedLayer& layer) { return MetresText(*geology.collarElevation - layer.bottom); });
  }
  values(GeologyField::Thickness, [](const BedLayer& layer) { return MetresText(layer.bottom - layer.top); });
  values(GeologyField::Depth, [](const BedLayer& layer) { return MetresText(layer.bottom); });
}

void DrawWaterLevels(QPainter& painter, const BedBorehole& geology, const Visible& visible, const Columns& at) {
  const double left = at.Left(GeologyField::WaterLevel);
  const double width = Width(GeologyField::WaterLevel);
  const double centre = left + width / 2.0;
  painter.save();
  painter.setClipRect(QRectF(left, visible.TopY(), width, visible.BottomY() - visible.TopY()), Qt::IntersectClip);
  for (const BedWaterLevel& level : FinalWaterLevels(geology.waterLevels)) {
    // A level above the collar stands at the surface, with its height.
    const double depth = std::max(level.depth, 0.0);
    if (depth < visible.top || depth > visible.bottom) continue;
    const double y = visible.Y(depth);
    // The ▽ stands on the level; where there is no room above it (at the surface), it
    // hangs below.
    const bool below = y - kMarkHeight < visible.TopY();
    const double base = below ? y + kMarkHeight : y - kMarkHeight;
    painter.setPen(Pen(kFine * 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(centre - 200, y), QPointF(centre + 200, y));
    painter.drawPolygon(QPolygonF({QPointF(centre - 80, below ? y : base), QPointF(centre + 80, below ? y : base),
                                   QPointF(centre, below ? base : y)}));
    const QString text = level.flowing ? QStringLiteral("自噴")
                         : level.depth < 0 ? QStringLiteral("+%1 m").arg(-level.depth, 0, 'f', 2)
                                           : QString::number(level.depth, 'f', 2) + QStringLiteral(" m");
    // The value under the mark, or over it where the body ends.
    QRectF box(left + 30, std::max(y, base) + 20, width - 60, kSmallSize * 1.3);
    if (box.bottom() > visible.BottomY()) box.moveBottom(std::min(y, base) - 20);
    DrawFitted(painter, box, text, kSmallSize);
  }
  painter.restore();
}

std::vector<BedPenetrationTest> TestsByDepth(const BedBorehole& geology) {
  std::vector<BedPenetrationTest> tests = geology.penetrationTests;
  std::stable_sort(tests.begin(), tests.end(), [](const auto& a, const auto& b) { return a.depth < b.depth; });
  return tests;
}

// Blows as written: blows, or blows/cm where they drove the sampler other than by full.
QString BlowsText(std::optional<double> blows, std::optional<double> cm, double full, bool fractional) {
  if (!blows) return QString();
  const QString count = fractional ? QString::number(*blows, 'f', 1) : NumberText(std::round(*blows));
  return cm && *cm != full ? count + QStringLiteral("/") + NumberText(*cm) : count;
}

// Each test's blows on the line of its start: each 10 cm, then the whole test as blows
// over its penetration in cm (50/26). A row that would touch the one above is left out.
void DrawBlows(QPainter& painter, const BedBorehole& geology, const Visible& visible, const Columns& at) {
  const double left = at.Left(GeologyField::Blows);
  const bool fractional = HasFractionalBlows(geology);
  const double height = kSmallSize * 1.3;
  double last = -HUGE_VAL;
  for (const BedPenetrationTest& test : TestsByDepth(geology)) {
    if (test.depth < visible.top || test.depth > visible.bottom) continue;
    QRectF row(left, visible.Y(test.depth) - height / 2, Width(GeologyField::Blows), height);
    if (row.bottom() > visible.BottomY()) row.moveBottom(visible.BottomY());
    if (row.top() < visible.TopY()) row.moveTop(visible.TopY());
    if (row.top() < last) continue;
    last = row.bottom();
    for (size_t i = 0; i < test.increments.size(); ++i) {
      const BedIncrement& each = test.increments[i];
      DrawFitted(painter, QRectF(left + static_cast<double>(i) * kIncrementWidth + 20, row.top(), kIncrementWidth - 40, height),
                 BlowsText(each.blows, each.penetrationCm, 10, fractional), kSmallSize);
    }
    const double whole = left + 3 * kIncrementWidth;
    DrawFitted(painter, QRectF(whole + 20, row.top(), at.Right(GeologyField::Blows) - whole - 40, height),
               BlowsText(test.blows, test.penetrationCm, -1, fractional),
               kSmallSize);
  }
  painter.setPen(Pen(kFine, kGrid));
  for (int i = 1; i <= 3; ++i) {
    const double x = left + i * kIncrementWidth;
    painter.drawLine(QPointF(x, visible.TopY()), QPointF(x, visible.BottomY()));
  }
}

void DrawNValues(QPainter& painter, const BedBorehole& geology, const Visible& visible, const Columns& at) {
  const double left = at.Left(GeologyField::NValue);
  const double width = Width(GeologyField::NValue);
  painter.setPen(Pen(kFine, kGrid));
  for (int n = 0; n <= kNMax; n += 10) {
    const double x = NToX(at, n);
    painter.drawLine(QPointF(x, visible.TopY()), QPointF(x, visible.BottomY()));
  }
  const std::vector<BedPenetrationTest> tests = TestsByDepth(geology);
  // The line first, cut to the depths shown; a test without an N value breaks it.
  painter.setPen(Pen(kFine * 1.5));
  for (size_t i = 1; i < tests.size(); ++i) {
    const BedPenetrationTest& a = tests[i - 1];
    const BedPenetrationTest& b = tests[i];
    if (!a.nValue || !b.nValue || b.depth <= a.depth) continue;
    const double from = std::max(a.depth, visible.top), to = std::min(b.depth, visible.bottom);
    if (from >= to) continue;
    // Joined between the points as drawn: over 50 the point stands at the edge.
    const double xa = NToX(at, *a.nValue), xb = NToX(at, *b.nValue);
    auto xAt = [&](double depth) { return xa + (depth - a.depth) / (b.depth - a.depth) * (xb - xa); };
    painter.drawLine(QPointF(xAt(from), visible.Y(from)), QPointF(xAt(to), visible.Y(to)));
  }
  QRectF lastLabel;  // the value printed last: at a small scale the next may not fit below it
  const bool fractional = HasFractionalBlows(geology);
  // A test at the very bottom keeps its point and value: what would stand beyond the
  // body is cut, a value is moved up into it.
  painter.save();
  // An open point over 50 stands on the column's right edge, whole.
  painter.setClipRect(QRectF(left, visible.TopY(), width + kPointRadius + kFine, visible.BottomY() - visible.TopY()),
                      Qt::IntersectClip);
  for (const BedPenetrationTest& test : tests) {
    if (!test.nValue || test.depth < visible.top || test.depth > visible.bottom) continue;
    const double y = visible.Y(test.depth);
    const double x = NToX(at, *test.nValue);
    const bool over = *test.nValue > kNMax;
    painter.setPen(Pen(kFine));
    painter.setBrush(over ? QBrush(Qt::white) : QBrush(kInk));
    painter.drawEllipse(QPointF(x, y), kPointRadius, kPointRadius);
    painter.setBrush(Qt::NoBrush);
    // The value beside its point, on the side with room; over 50 left of the edge.
    const double labelWidth = 500;
    const bool onLeft = x > left + width / 2.0;
    QRectF box(onLeft ? x - kPointRadius - 40 - labelWidth : x + kPointRadius + 40, y - kSmallSize * 0.65, labelWidth,
               kSmallSize * 1.3);
    if (box.bottom() > visible.BottomY()) box.moveBottom(visible.BottomY());
    if (box.top() < visible.TopY()) box.moveTop(visible.TopY());
    if (box.bottom() > visible.BottomY() || box.intersects(lastLabel)) continue;
    DrawFitted(painter, box, NValueText(test, fractional), kSmallSize,
               Qt::AlignVCenter | (onLeft ? Qt::AlignRight : Qt::AlignLeft));
    lastLabel = box;
  }
  painter.restore();
}

}  // namespace

void AddGeology(LogLayout& layout, std::shared_ptr<const BedBorehole> geology, const GeologyColumns& columns) {
  if (!geology) return;
  const GeologyColumns shown = columns.For(*geology);
  int32_t width = 0;
  for (const GeologyField field : GeologyColumns::All()) width += shown.Shows(field) ? Width(field) : 0;
  for (LogLayout::Column& column : layout.columns) column.left += width - layout.geologyWidth;
  layout.geologyWidth = width;
  layout.geologyColumns = shown;
  // The body reaches the deepest layer, the drilled length, the end of the last test
  // (30 cm, or its penetration when deeper) and the deepest water level.
  double deepest = geology->totalLength.value_or(0);
  for (const BedLayer& layer : geology->layers) deepest = std::max(deepest, layer.bottom);
  for (const BedPenetrationTest& test : geology->penetrationTests) {
    deepest = std::max(deepest, test.depth + std::max(test.penetrationCm.value_or(0), 30.0) / 100);
  }
  for (const BedWaterLevel& level : geology->waterLevels) deepest = std::max(deepest, level.depth);
  const double metres = std::ceil(std::min(deepest, 20000.0));
  const auto bottom = static_cast<int32_t>(metres * kDepthUnitsPerMetre);
  if (bottom > layout.bottomDepth && layout.topDepth == 0) layout.ShowDepths(0, bottom);
  layout.geology = std::move(geology);
}

std::optional<std::pair<int32_t, int32_t>> GeologyColumnSpan(const LogLayout& layout, GeologyField field) {
  if (!layout.geology) return std::nullopt;
  const Columns at(layout);
  if (!at.Has(field)) return std::nullopt;
  return std::pair{static_cast<int32_t>(at.Left(field)), static_cast<int32_t>(at.Right(field))};
}

int32_t SoilColumnCentre(const LogLayout& layout) {
  const auto pattern = GeologyColumnSpan(layout, GeologyField::Pattern);
  return pattern ? (pattern->first + pattern->second) / 2 : layout.axisWidth;
}

void DrawGeology(const LogLayout& layout, QPainter& painter) {
  if (!layout.geology) return;
  const BedBorehole& geology = *layout.geology;
  const Columns at(layout);
  const Visible visible(layout);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The depth grid stays only where it helps read values: in the N column.
  for (const GeologyField field : GeologyColumns::All()) {
    if (at.Has(field) && field != GeologyField::NValue) {
      painter.fillRect(QRectF(at.Left(field), visible.TopY(), Width(field), visible.BottomY() - visible.TopY()),
                       Qt::white);
    }
  }
  DrawHeader(painter, layout, at);
  if (at.Has(GeologyField::Scale)) DrawScale(painter, layout, visible, at);
  DrawLayers(painter, geology, visible, at);
  if (at.Has(GeologyField::WaterLevel)) DrawWaterLevels(painter, geology, visible, at);
  if (at.Has(GeologyField::Blows)) DrawBlows(painter, geology, visible, at);
  if (at.Has(GeologyField::NValue)) DrawNValues(painter, geology, visible, at);
  painter.setPen(Pen(kBorder));
  for (const GeologyField field : GeologyColumns::All()) {
    if (at.Has(field)) painter.drawLine(QPointF(at.Left(field), 0), QPointF(at.Left(field), layout.Height()));
  }
  if (at.right > at.first) {
    painter.drawLine(QPointF(at.right, 0), QPointF(at.right, layout.Height()));
    painter.drawLine(QPointF(at.first, layout.headerHeight), QPointF(at.right, layout.headerHeight));
  }
  painter.restore();
}
