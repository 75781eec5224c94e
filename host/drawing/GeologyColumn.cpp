#include "host/drawing/GeologyColumn.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kMetre = 100000;  // TDepth value of one metre

// Widths of the geology's columns, left to right (drawing units, 0.01 mm).
constexpr int32_t kPatternWidth = 600;
constexpr int32_t kNameWidth = 1500;
constexpr int32_t kColourWidth = 800;
constexpr int32_t kWaterWidth = 800;
constexpr int32_t kNWidth = 2000;
constexpr int32_t kGeologyWidth = kPatternWidth + kNameWidth + kColourWidth + kWaterWidth + kNWidth;
constexpr double kNMax = 50;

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

// The columns' left edges and their right end, for a layout with geology.
struct Columns {
  double pattern, name, colour, water, n, right;
  explicit Columns(const LogLayout& layout)
      : pattern(layout.axisWidth),
        name(pattern + kPatternWidth),
        colour(name + kNameWidth),
        water(colour + kColourWidth),
        n(water + kWaterWidth),
        right(n + kNWidth) {}
};

// The visible part of the body in depth (metres) and in y.
struct Visible {
  double top = 0, bottom = 0;  // metres
  const LogLayout* layout = nullptr;

  explicit Visible(const LogLayout& shown)
      : top(shown.topDepth / kMetre), bottom(shown.bottomDepth / kMetre), layout(&shown) {}
  double Y(double metres) const {
    return layout->headerHeight + (metres * kMetre - layout->topDepth) * layout->unitsPerMetre / kMetre;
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

void DrawSymbol(QPainter& painter, SoilPattern pattern, QPointF c) {
  const double x = c.x(), y = c.y();
  switch (pattern) {
    case SoilPattern::Gravel:
      painter.drawEllipse(c, 42.0, 42.0);
      break;
    case SoilPattern::Sand:
      painter.setBrush(kInk);
      painter.drawEllipse(c, 14.0, 14.0);
      painter.setBrush(Qt::NoBrush);
      break;
    case SoilPattern::Silt:
      painter.drawLine(QPointF(x - 45, y), QPointF(x + 5, y));
      painter.setBrush(kInk);
      painter.drawEllipse(QPointF(x + 32, y), 10.0, 10.0);
      painter.setBrush(Qt::NoBrush);
      break;
    case SoilPattern::Clay:
      painter.drawLine(QPointF(x - 48, y), QPointF(x + 48, y));
      break;
    case SoilPattern::Organic:  // a tuft
      painter.drawLine(QPointF(x, y + 35), QPointF(x - 35, y - 30));
      painter.drawLine(QPointF(x, y + 35), QPointF(x, y - 40));
      painter.drawLine(QPointF(x, y + 35), QPointF(x + 35, y - 30));
      break;
    case SoilPattern::VolcanicAsh:  // a v
      painter.drawPolyline(QPolygonF({QPointF(x - 35, y - 30), QPointF(x, y + 30), QPointF(x + 35, y - 30)}));
      break;
    case SoilPattern::Rock:
      painter.drawLine(QPointF(x - 40, y + 40), QPointF(x + 40, y - 40));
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

void DrawHeader(QPainter& painter, const LogLayout& layout, const Columns& at) {
  const double header = layout.headerHeight;
  const double captionTop = header - 300 - kTextSize;
  const std::array<std::pair<double, const char16_t*>, 4> captions = {
      std::pair{at.pattern, u"柱状図"}, {at.name, u"土質名"}, {at.colour, u"色調"}, {at.water, u"孔内水位"}};
  const std::array<double, 4> widths = {kPatternWidth, kNameWidth, kColourWidth, kWaterWidth};
  for (size_t i = 0; i < captions.size(); ++i) {
    DrawFitted(painter, QRectF(captions[i].first + 40, captionTop, widths[i] - 80, 2 * kTextSize),
               QString::fromStdU16String(captions[i].second), kTextSize);
  }
  DrawFitted(painter, QRectF(at.n, header - 900 - kTextSize, kNWidth, 2 * kTextSize), QStringLiteral("N値"), kTextSize);
  painter.setPen(Pen(kBorder));
  for (int n = 0; n <= kNMax; n += 10) {
    const double x = at.n + n / kNMax * kNWidth;
    painter.drawLine(QPointF(x, header - 120), QPointF(x, header));
    const double labelWidth = 300;
    const double left = std::clamp(x - labelWidth / 2, at.n, at.right - labelWidth);
    DrawFitted(painter, QRectF(left, header - 420, labelWidth, 280), QString::number(n), kSmallSize);
  }
}

void DrawLayers(QPainter& painter, const BedBorehole& geology, const Visible& visible, const Columns& at) {
  const double yOfSurface = visible.Y(0);
  for (const BedLayer& layer : geology.layers) {
    const auto [top, bottom] = visible.Span(layer.top, layer.bottom);
    if (top >= bottom) continue;
    const QString name = layer.name ? QString::fromStdString(*layer.name) : QStringLiteral("—");
    DrawPattern(painter, PatternOfSoil(name), QRectF(at.pattern, top, kPatternWidth, bottom - top), yOfSurface);
    DrawFitted(painter, QRectF(at.name + 60, top, kNameWidth - 120, bottom - top), name, kTextSize);
    painter.setPen(Pen(kBorder));
    if (layer.bottom <= visible.bottom) painter.drawLine(QPointF(at.pattern, bottom), QPointF(at.colour, bottom));
  }
  for (const BedColour& colour : geology.colours) {
    const auto [top, bottom] = visible.Span(colour.top, colour.bottom);
    if (top >= bottom) continue;
    DrawFitted(painter, QRectF(at.colour + 40, top, kColourWidth - 80, bottom - top),
               colour.name ? QString::fromStdString(*colour.name) : QStringLiteral("—"), kTextSize);
    painter.setPen(Pen(kBorder));
    if (colour.bottom <= visible.bottom) painter.drawLine(QPointF(at.colour, bottom), QPointF(at.water, bottom));
  }
}

void DrawWaterLevels(QPainter& painter, const BedBorehole& geology, const Visible& visible, const Columns& at) {
  const double centre = at.water + kWaterWidth / 2.0;
  for (const BedWaterLevel& level : geology.waterLevels) {
    const double y = visible.Y(level.depth);
    // Only a whole mark: the ▽ above the level, its depth below.
    if (y - kMarkHeight < visible.TopY() || y + 40 + kSmallSize > visible.BottomY()) continue;
    painter.setPen(Pen(kFine * 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(centre - 200, y), QPointF(centre + 200, y));
    painter.drawPolygon(QPolygonF({QPointF(centre - 80, y - kMarkHeight), QPointF(centre + 80, y - kMarkHeight),
                                   QPointF(centre, y)}));
    DrawFitted(painter, QRectF(at.water + 30, y + 20, kWaterWidth - 60, kSmallSize * 1.3),
               QString::number(level.depth, 'f', 2) + QStringLiteral(" m"), kSmallSize);
  }
}

// The x of an N value: 0 to 50 across the column, beyond 50 at its right edge.
double NToX(const Columns& at, double n) { return at.n + std::clamp(n, 0.0, kNMax) / kNMax * kNWidth; }

void DrawNValues(QPainter& painter, const BedBorehole& geology, const Visible& visible, const Columns& at) {
  painter.setPen(Pen(kFine, kGrid));
  for (int n = 10; n < kNMax; n += 10) {
    const double x = NToX(at, n);
    painter.drawLine(QPointF(x, visible.TopY()), QPointF(x, visible.BottomY()));
  }
  std::vector<BedPenetrationTest> tests = geology.penetrationTests;
  std::stable_sort(tests.begin(), tests.end(), [](const auto& a, const auto& b) { return a.depth < b.depth; });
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
  for (const BedPenetrationTest& test : tests) {
    if (!test.nValue || test.depth < visible.top || test.depth > visible.bottom) continue;
    const double y = visible.Y(test.depth);
    const double x = NToX(at, *test.nValue);
    const bool over = *test.nValue > kNMax;
    painter.setPen(Pen(kFine));
    painter.setBrush(over ? QBrush(Qt::white) : QBrush(kInk));
    if (y - kPointRadius >= visible.TopY() && y + kPointRadius <= visible.BottomY()) {
      painter.drawEllipse(QPointF(x, y), kPointRadius, kPointRadius);
    }
    painter.setBrush(Qt::NoBrush);
    // The value beside its point, on the side with room; over 50 left of the edge.
    const double width = 500;
    const bool left = x > at.n + kNWidth / 2.0;
    const QRectF box(left ? x - kPointRadius - 40 - width : x + kPointRadius + 40, y - kSmallSize * 0.65, width,
                     kSmallSize * 1.3);
    if (box.top() < visible.TopY() || box.bottom() > visible.BottomY() || box.intersects(lastLabel)) continue;
    const QString value =
        over ? QStringLiteral("%1→").arg(NumberText(std::round(*test.nValue))) : NumberText(*test.nValue);
    DrawFitted(painter, box, value, kSmallSize, Qt::AlignVCenter | (left ? Qt::AlignRight : Qt::AlignLeft));
    lastLabel = box;
  }
}

}  // namespace

SoilPattern PatternOfSoil(const QString& name) {
  // Each kind's words; the one ending last in the name is its main word, and at one end
  // the longer word (泥岩 over 泥, 火山灰質粘土 is a clay).
  static const std::array<std::pair<SoilPattern, std::array<const char16_t*, 4>>, 7> kWords = {{
      {SoilPattern::Gravel, {u"礫", u"玉石", u"転石", u"ぐり石"}},
      {SoilPattern::Sand, {u"砂", u"", u"", u""}},
      {SoilPattern::Silt, {u"シルト", u"", u"", u""}},
      {SoilPattern::Clay, {u"粘土", u"粘性土", u"", u""}},
      {SoilPattern::Organic, {u"有機質土", u"腐植土", u"泥炭", u"ピート"}},
      {SoilPattern::VolcanicAsh, {u"火山灰", u"ローム", u"軽石", u"スコリア"}},
      {SoilPattern::Rock, {u"岩", u"", u"", u""}},
  }};
  SoilPattern found = SoilPattern::None;
  qsizetype bestEnd = -1, bestLength = 0;
  for (const auto& [pattern, words] : kWords) {
    for (const char16_t* word : words) {
      const QString text = QString::fromStdU16String(word);
      if (text.isEmpty()) continue;
      const qsizetype at = name.lastIndexOf(text);
      if (at < 0) continue;
      const qsizetype end = at + text.size();
      if (end > bestEnd || (end == bestEnd && text.size() > bestLength)) {
        found = pattern;
        bestEnd = end;
        bestLength = text.size();
      }
    }
  }
  return found;
}

void AddGeology(LogLayout& layout, std::shared_ptr<const BedBorehole> geology) {
  if (!geology) return;
  if (!layout.geology) {
    layout.geologyWidth = kGeologyWidth;
    for (LogLayout::Column& column : layout.columns) column.left += kGeologyWidth;
  }
  double deepest = 0;
  for (const BedLayer& layer : geology->layers) deepest = std::max(deepest, layer.bottom);
  for (const BedPenetrationTest& test : geology->penetrationTests) deepest = std::max(deepest, test.depth);
  for (const BedWaterLevel& level : geology->waterLevels) deepest = std::max(deepest, level.depth);
  const double metres = std::ceil(std::min(deepest, 20000.0));
  const auto bottom = static_cast<int32_t>(metres * kMetre);
  if (bottom > layout.bottomDepth && layout.topDepth == 0) layout.ShowDepths(0, bottom);
  layout.geology = std::move(geology);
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
  painter.fillRect(QRectF(at.pattern, visible.TopY(), at.n - at.pattern, visible.BottomY() - visible.TopY()), Qt::white);
  DrawHeader(painter, layout, at);
  DrawLayers(painter, geology, visible, at);
  DrawWaterLevels(painter, geology, visible, at);
  DrawNValues(painter, geology, visible, at);
  painter.setPen(Pen(kBorder));
  for (double x : {at.pattern, at.name, at.colour, at.water, at.n}) {
    painter.drawLine(QPointF(x, 0), QPointF(x, layout.Height()));
  }
  painter.drawLine(QPointF(at.pattern, layout.headerHeight), QPointF(at.right, layout.headerHeight));
  painter.restore();
}
