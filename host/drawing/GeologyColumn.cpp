#include "host/drawing/GeologyColumn.h"

#include <QFontMetricsF>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "host/geology/FinalWaterLevels.h"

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
  painter.save();
  painter.setClipRect(QRectF(at.water, visible.TopY(), kWaterWidth, visible.BottomY() - visible.TopY()),
                      Qt::IntersectClip);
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
    QRectF box(at.water + 30, std::max(y, base) + 20, kWaterWidth - 60, kSmallSize * 1.3);
    if (box.bottom() > visible.BottomY()) box.moveBottom(std::min(y, base) - 20);
    DrawFitted(painter, box, text, kSmallSize);
  }
  painter.restore();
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
  const bool fractional = HasFractionalBlows(geology);
  // A test at the very bottom keeps its point and value: what would stand beyond the
  // body is cut, a value is moved up into it.
  painter.save();
  // An open point over 50 stands on the column's right edge, whole.
  painter.setClipRect(QRectF(at.n, visible.TopY(), kNWidth + kPointRadius + kFine, visible.BottomY() - visible.TopY()),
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
    const double width = 500;
    const bool left = x > at.n + kNWidth / 2.0;
    QRectF box(left ? x - kPointRadius - 40 - width : x + kPointRadius + 40, y - kSmallSize * 0.65, width,
               kSmallSize * 1.3);
    if (box.bottom() > visible.BottomY()) box.moveBottom(visible.BottomY());
    if (box.top() < visible.TopY()) box.moveTop(visible.TopY());
    if (box.bottom() > visible.BottomY() || box.intersects(lastLabel)) continue;
    DrawFitted(painter, box, NValueText(test, fractional), kSmallSize,
               Qt::AlignVCenter | (left ? Qt::AlignRight : Qt::AlignLeft));
    lastLabel = box;
  }
  painter.restore();
}

}  // namespace

SoilPattern PatternOfSoil(const QString& name) {
  // Each kind's words; the one ending last in the name is its main word, and at one end
  // the longer word (泥岩 over 泥, 火山灰質粘土 is a clay, 凝灰角礫岩 a tuff).
  struct Kind {
    SoilPattern pattern;
    std::initializer_list<const char16_t*> words;
  };
  static const Kind kKinds[] = {
      {SoilPattern::Fill, {u"盛土", u"埋土", u"埋戻し土"}},
      {SoilPattern::Gravel, {u"礫", u"玉石", u"転石", u"ぐり石"}},
      {SoilPattern::Sand, {u"砂"}},
      {SoilPattern::Silt, {u"シルト"}},
      {SoilPattern::Clay, {u"粘土", u"粘性土"}},
      {SoilPattern::Organic, {u"有機質土", u"腐植土", u"泥炭", u"ピート", u"表土"}},
      {SoilPattern::VolcanicAsh, {u"火山灰", u"ローム", u"軽石", u"スコリア"}},
      {SoilPattern::Talus, {u"崖錐", u"崖錐堆積物"}},
      {SoilPattern::Terrace, {u"段丘", u"段丘堆積物"}},
      {SoilPattern::Mudstone, {u"泥岩", u"シルト岩"}},
      {SoilPattern::Sandstone, {u"砂岩"}},
      {SoilPattern::Conglomerate, {u"礫岩"}},
      {SoilPattern::Shale, {u"頁岩"}},
      {SoilPattern::Tuff, {u"凝灰岩", u"凝灰角礫岩"}},
      {SoilPattern::Chert, {u"チャート"}},
      {SoilPattern::Limestone, {u"石灰岩"}},
      {SoilPattern::Granite, {u"花崗岩", u"花こう岩", u"閃緑岩", u"斑れい岩", u"花崗閃緑岩"}},
      {SoilPattern::Andesite, {u"安山岩", u"流紋岩", u"デイサイト"}},
      {SoilPattern::Basalt, {u"玄武岩"}},
      {SoilPattern::Schist, {u"片岩", u"粘板岩", u"千枚岩", u"片麻岩"}},
      {SoilPattern::Serpentinite, {u"蛇紋岩"}},
      {SoilPattern::Rock, {u"岩"}},
  };
  SoilPattern found = SoilPattern::None;
  qsizetype bestEnd = -1, bestLength = 0;
  for (const Kind& kind : kKinds) {
    for (const char16_t* word : kind.words) {
      const QString text = QString::fromStdU16String(word);
      const qsizetype at = name.lastIndexOf(text);
      if (at < 0) continue;
      const qsizetype end = at + text.size();
      if (end > bestEnd || (end == bestEnd && text.size() > bestLength)) {
        found = kind.pattern;
        bestEnd = end;
        bestLength = text.size();
      }
    }
  }
  return found;
}

QString NValueText(const BedPenetrationTest& test, bool fractional) {
  if (!test.nValue) return QString();
  const auto number = [fractional](double value) {
    return fractional ? QString::number(value, 'f', 1) : NumberText(std::round(value));
  };
  if (test.blows && test.penetrationCm && *test.penetrationCm < 30) {
    return number(*test.blows) + QStringLiteral("/") + NumberText(*test.penetrationCm);
  }
  return number(*test.nValue) + (*test.nValue > kNMax ? QStringLiteral("→") : QString());
}

bool HasFractionalBlows(const BedBorehole& geology) {
  return std::any_of(geology.penetrationTests.begin(), geology.penetrationTests.end(),
                     [](const BedPenetrationTest& test) { return test.blows && *test.blows != std::floor(*test.blows); });
}

void AddGeology(LogLayout& layout, std::shared_ptr<const BedBorehole> geology) {
  if (!geology) return;
  if (!layout.geology) {
    layout.geologyWidth = kGeologyWidth;
    for (LogLayout::Column& column : layout.columns) column.left += kGeologyWidth;
  }
  // The body reaches the deepest layer, the drilled length, the end of the last test
  // (30 cm, or its penetration when deeper) and the deepest water level.
  double deepest = geology->totalLength.value_or(0);
  for (const BedLayer& layer : geology->layers) deepest = std::max(deepest, layer.bottom);
  for (const BedPenetrationTest& test : geology->penetrationTests) {
    deepest = std::max(deepest, test.depth + std::max(test.penetrationCm.value_or(0), 30.0) / 100);
  }
  for (const BedWaterLevel& level : geology->waterLevels) deepest = std::max(deepest, level.depth);
  const double metres = std::ceil(std::min(deepest, 20000.0));
  const auto bottom = static_cast<int32_t>(metres * kMetre);
  if (bottom > layout.bottomDepth && layout.topDepth == 0) layout.ShowDepths(0, bottom);
  layout.geology = std::move(geology);
}

int32_t SoilColumnCentre(const LogLayout& layout) {
  return layout.axisWidth + (layout.geology ? kPatternWidth / 2 : 0);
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
