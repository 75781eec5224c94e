/*
 * Draws the small plan of a section's positioned boreholes and works out its scale. Places
 * collects the positioned stations, the line from the first to the last of them, and the box
 * around their places and their projected feet on that line. SectionPlanScale turns that box into
 * a round 1:N for the drawing box. DrawSectionPlan builds the same Places and scale to map metres
 * into the box, then draws the marks, offsets, scale bar and unplaced names. It reads
 * section.sheet.panels[i] for each station index i, so panels must have an entry for every
 * station.
 */
#include "host/drawing/SectionPlan.h"

#include <QFont>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kMargin = 250;
constexpr double kCaptionBand = 450;  // the caption at the top
constexpr double kFootBand = 500;     // the scale bar and what has no position, at the bottom
constexpr int kTextSize = 170;
constexpr double kMark = 60;  // a borehole's circle

QFont Font() {
  QFont font;
  font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
  font.setPixelSize(kTextSize);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QPen Pen(double width, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(Qt::black);
  pen.setWidthF(width);
  pen.setStyle(style);
  return pen;
}

// 1, 2, 2.5 or 5 times a power of ten, the smallest not below value.
double RoundUp(double value) {
  // The tolerance keeps an exact round value from being pushed up by float error. Example: 0.034
  // gives power 0.01, and the steps 0.01, 0.02 and 0.025 fall short, so the result is 0.05; 250
  // gives 250.
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (const double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (step * power >= value * (1 - 1e-9)) return step * power;
  }
  return 10 * power;
}

// The positioned boreholes' places and where each off the line is projected onto it, in
// metres east and north.
struct Places {
  // These are indexes into section.stations, in the section's order.
  std::vector<size_t> stations;  // the positioned ones, by index
  QPointF start, direction;      // the line: from the first positioned, its unit vector
  double west = 0, east = 0, south = 0, north = 0;

  explicit Places(const Section& section) {
    for (size_t i = 0; i < section.stations.size(); ++i) {
      if (section.stations[i].positioned) stations.push_back(i);
    }
    if (stations.empty()) return;
    const Station& first = section.stations[stations.front()];
    const Station& last = section.stations[stations.back()];
    start = QPointF(first.east, first.north);
    const QPointF along(last.east - first.east, last.north - first.north);
    const double length = std::hypot(along.x(), along.y());
    // When the first and last positioned stations coincide, or only one is positioned, the length
    // is 0 and the line points east so Foot stays finite.
    direction = length > 0 ? along / length : QPointF(1, 0);
    west = east = first.east;
    south = north = first.north;
    for (const size_t i : stations) {
      // The box holds the feet as well as the places, so the dashed offsets drawn later stay
      // inside the plan.
      for (const QPointF& p : {Place(section, i), Foot(section, i)}) {
        west = std::min(west, p.x());
        east = std::max(east, p.x());
        south = std::min(south, p.y());
        north = std::max(north, p.y());
      }
    }
  }
  static QPointF Place(const Section& section, size_t i) {
    return {section.stations[i].east, section.stations[i].north};
  }
  QPointF Foot(const Section& section, size_t i) const {
    const Station& first = section.stations[stations.front()];
    // A station's foot is the point on the line at its distance along the section, counted from
    // the first positioned station.
    return start + direction * (section.stations[i].distance - first.distance);
  }
};

}  // namespace

int64_t SectionPlanScale(const Section& section, double width, double height) {
  const Places places(section);
  // With no positioned borehole there is no scale; DrawSectionPlan then draws only the caption,
  // the arrow and the unplaced names.
  if (places.stations.empty()) return 0;
  // The usable area is the box less the side margins, the caption band and the foot band. Example:
  // 6000 × 3200 gives 5500 across and 2250 down.
  const double across = width - 2 * kMargin, down = height - kCaptionBand - kFootBand;
  if (across <= 0 || down <= 0) return 0;
  // Metres per drawing unit that fit both ways, with a little air, at least a metre's
  // worth, as a round scale.
  const double metresPerUnit = std::max(std::max(places.east - places.west, 1.0) * 1.1 / across,
                                        std::max(places.north - places.south, 1.0) * 1.1 / down);
  // Example: a 200 m by 50 m spread in 5500 × 2250 needs max(220/5500, 55/2250) = 0.04 m per unit,
  // which is scaled to 1:N and rounded up to a round N.
  return static_cast<int64_t>(RoundUp(metresPerUnit * kDrawingUnitsPerMetreAtFullSize));
}

void DrawSectionPlan(const Section& section, QPainter& painter, const QRectF& box) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Pen(10));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box);
  painter.setFont(Font());
  const Places places(section);
  // The scale comes from this box's size, so it matches the space the marks are placed in.
  const int64_t scale = SectionPlanScale(section, box.width(), box.height());
  const QRectF caption(box.left() + kMargin, box.top() + 80, box.width() - 2 * kMargin, kCaptionBand - 120);
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                   scale > 0 ? QStringLiteral("平面図 1/%1").arg(scale) : QStringLiteral("平面図"));

  // North up: an arrow in the top right corner.
  const QPointF tip(box.right() - kMargin, box.top() + 120);
  painter.setPen(Pen(10));
  painter.drawLine(tip, tip + QPointF(0, 300));
  painter.setBrush(Qt::black);
  painter.drawPolygon(QPolygonF({tip, tip + QPointF(-50, 120), tip + QPointF(50, 120)}));
  painter.setBrush(Qt::NoBrush);
  painter.drawText(QRectF(tip.x() - 300, tip.y(), 220, 250), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("N"));

  // Names are collected in station order; a panel without a borehole adds an empty name.
  QStringList unplaced;
  for (size_t i = 0; i < section.stations.size(); ++i) {
    const TBoringLogData* borehole = section.sheet.panels[i].borehole;
    const QString name = borehole != nullptr ? QString::fromStdU16String(borehole->BoringName) : QString();
    if (!section.stations[i].positioned) unplaced << name;
  }
  const double foot = box.bottom() - kFootBand;
  if (scale > 0) {
    const double unitsPerMetre = kDrawingUnitsPerMetreAtFullSize / static_cast<double>(scale);
    const QPointF middle((places.west + places.east) / 2, (places.south + places.north) / 2);
    // The drawing is centred between the bottom of the caption band and the top of the foot band,
    // not in the whole box.
    const QPointF centre(box.center().x(), (box.top() + kCaptionBand + foot) / 2);
    // Painter y grows downward, so northing is subtracted to keep north up.
    const auto at = [&](const QPointF& metres) {
      return QPointF(centre.x() + (metres.x() - middle.x()) * unitsPerMetre,
                     centre.y() - (metres.y() - middle.y()) * unitsPerMetre);
    };
    // The line, from the first positioned borehole to the last.
    painter.setPen(Pen(25));
    // The line is drawn before the marks, so each mark's white fill covers it where they overlap.
    painter.drawLine(at(Places::Place(section, places.stations.front())),
                     at(Places::Place(section, places.stations.back())));
    for (const size_t i : places.stations) {
      const QPointF place = at(Places::Place(section, i));
      const QPointF projected = at(places.Foot(section, i));
      // A borehole within one mark radius of its foot gets no dashed line, since the line would be
      // hidden under its circle.
      if (std::hypot(place.x() - projected.x(), place.y() - projected.y()) > kMark) {
        painter.setPen(Pen(8, Qt::DashLine));
        painter.drawLine(place, projected);
      }
      painter.setPen(Pen(10));
      painter.setBrush(Qt::white);
      painter.drawEllipse(place, kMark, kMark);
      painter.setBrush(Qt::NoBrush);
      painter.drawLine(place - QPointF(kMark, 0), place + QPointF(kMark, 0));
      painter.drawLine(place - QPointF(0, kMark), place + QPointF(0, kMark));
      const TBoringLogData* borehole = section.sheet.panels[i].borehole;
      // The name sits above and to the right of the circle, bottom-aligned in a 250-unit-high
      // rectangle.
      painter.drawText(QRectF(place.x() + kMark + 30, place.y() - kMark - 260, 2000, 250),
                       Qt::AlignLeft | Qt::AlignBottom,
                       borehole != nullptr ? QString::fromStdU16String(borehole->BoringName) : QString());
    }
    // A scale bar of a round length, at most a third of the box.
    const double metres = RoundUp((box.width() - 2 * kMargin) / 3 / unitsPerMetre) / 2;
    const double length = metres * unitsPerMetre;
    const QPointF left(box.left() + kMargin, foot + 200);
    painter.setPen(Pen(15));
    painter.drawLine(left, left + QPointF(length, 0));
    for (const double x : {0.0, length}) painter.drawLine(left + QPointF(x, -60), left + QPointF(x, 0));
    painter.drawText(QRectF(left.x() + length + 60, left.y() - 200, 1200, 250), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("%1 m").arg(metres, 0, 'g', 6));
  }
  // The unplaced list is drawn even when the scale is 0, below the scale bar's line.
  if (!unplaced.isEmpty()) {
    painter.drawText(QRectF(box.left() + kMargin, foot + 250, box.width() - 2 * kMargin, 230),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("位置なし: ") + unplaced.join(QStringLiteral(", ")));
  }
  // This undoes the pen, brush, font and antialiasing set above, so the caller's painter state is
  // unchanged.
  painter.restore();
}
