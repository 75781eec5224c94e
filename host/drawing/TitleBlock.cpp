#include "host/drawing/TitleBlock.h"

#include <QFontMetricsF>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

#include "host/drawing/PageError.h"
#include "host/drawing/PainterSurface.h"
#include "host/drawing/TitleGrid.h"
#include "host/drawing/Units.h"

namespace {

constexpr int32_t kRow = kTitleBlockHeight / 2;
constexpr int32_t kPadding = 120;
constexpr int32_t kInk = 0x000000;  // black
// The share of the width of each of the four cells in a row.
constexpr std::array<double, 4> kCells = {0.36, 0.26, 0.18, 0.20};
constexpr size_t kScaleCell = 2;  // of the first row

// An angle as the file gives it, its missing parts shown as missing.
QString Angle(const BedAngle& angle) {
  auto part = [](const std::optional<double>& value, const char16_t* unit) {
    return (value ? QString::number(*value, 'g', 10) : QStringLiteral("—")) + QString::fromStdU16String(unit);
  };
  return part(angle.degrees, u"°") + part(angle.minutes, u"′") + part(angle.seconds, u"″");
}

// The datum by its name; a code the exchange data do not define, as written.
QString Datum(const std::string& code) {
  const QString trimmed = QString::fromStdString(code).trimmed();
  bool number = false;
  switch (trimmed.toInt(&number)) {
    case 0: if (number) return QStringLiteral("日本測地系"); break;
    case 1: return QStringLiteral("JGD2000");
    case 2: return QStringLiteral("JGD2011");
    default: break;
  }
  return QStringLiteral("測地系 ") + trimmed;
}

QString Position(const BedPosition& position) {
  QString text = QStringLiteral("北緯 %1 東経 %2").arg(Angle(position.latitude), Angle(position.longitude));
  if (position.geodeticSystem) text += QStringLiteral(" (%1)").arg(Datum(*position.geodeticSystem));
  return text;
}

// Where a line of text may break, within what fits but not before its half: after two
// blanks (between the parts of a cell), else after a list's separator, else after a
// blank, else anywhere.
qsizetype BreakAt(const QString& text, qsizetype fits) {
  for (const QString& after : {QStringLiteral("  "), QStringLiteral("; "), QStringLiteral(", "),
                               QStringLiteral("、"), QStringLiteral(" ")}) {
    for (qsizetype i = fits; i > fits / 2; --i) {
      if (text.left(i).endsWith(after)) return i;
    }
  }
  return std::max<qsizetype>(1, fits);
}

// How many characters of text fit into width at the font.
qsizetype Fitting(const QFontMetricsF& metrics, const QString& text, double width) {
  qsizetype count = 0;
  while (count < text.size() && metrics.horizontalAdvance(text.left(count + 1)) <= width) ++count;
  return count;
}

// Draws text into a cell of the block, left-aligned: on one line at the normal size
// when it fits, else on two lines, smaller (down to 80 %) when two lines do not hold it
// at that size, and the second cut short with "…" when even that is not enough.
void DrawCellText(TLxDrawSurface& surface, const QString& text, int32_t left, int32_t top, int32_t right,
                  int32_t bottom) {
  constexpr double kSmallest = 0.8;
  const int32_t x = left + kPadding;
  const double width = right - left - 2.0 * kPadding;
  const int32_t middle = (top + bottom) / 2;
  if (QFontMetricsF(PainterSurface::TextFont()).horizontalAdvance(text) <= width) {
    surface.TextOut(x, middle, kTextFromX, text.toStdU16String());
    return;
  }
  int32_t size = PainterSurface::kTextSize;
  QStringList lines;
  for (; size >= PainterSurface::kTextSize * kSmallest; size -= 10) {
    const QFontMetricsF metrics(PainterSurface::TextFont(size));
    const qsizetype first = BreakAt(text, Fitting(metrics, text, width));
    const QString rest = text.mid(first).trimmed();
    lines = {text.left(first).trimmed(), rest};
    if (metrics.horizontalAdvance(rest) <= width) break;
  }
  size = std::max(size, static_cast<int32_t>(PainterSurface::kTextSize * kSmallest));
  const QFontMetricsF metrics(PainterSurface::TextFont(size));
  lines[1] = metrics.elidedText(lines[1], Qt::ElideRight, width);
  surface.SetFontSize(size);
  const int32_t step = size * 115 / 100;
  surface.TextOut(x, middle - step / 2, kTextFromX, lines[0].toStdU16String());
  surface.TextOut(x, middle + step / 2, kTextFromX, lines[1].toStdU16String());
  surface.SetFontSize(PainterSurface::kTextSize);
}

// The geology row's two texts: the surveys, and the boreholes' positions.
std::pair<QString, QString> GeologyTexts(const LogSheet& page) {
  QStringList surveys, positions;
  int withGeology = 0;
  for (const LogSheet::Panel& panel : page.panels) withGeology += panel.layout.geology ? 1 : 0;
  for (const LogSheet::Panel& panel : page.panels) {
    if (!panel.layout.geology) continue;
    const BedBorehole& geology = *panel.layout.geology;
    const QString survey = geology.surveyName ? QString::fromStdString(*geology.surveyName) : QStringLiteral("—");
    if (!surveys.contains(survey)) surveys << survey;
    QString position = Position(geology.position);
    if (withGeology > 1 && panel.borehole != nullptr) {
      position = QString::fromStdU16String(panel.borehole->BoringName) + QStringLiteral(": ") + position;
    }
    positions << position;
  }
  return {QStringLiteral("調査名: ") + surveys.join(QStringLiteral(", ")),
          QStringLiteral("位置: ") + positions.join(QStringLiteral("; "))};
}

// The scale cell: the scale above, below it a bar of a round length at that scale, with
// its length beside it.
void DrawScale(TLxDrawSurface& surface, int32_t scale, int32_t left, int32_t top, int32_t right) {
  const QString text = QStringLiteral("縮尺 1/%1").arg(scale);
  surface.TextOutWidth(left + kPadding, top + kRow * 32 / 100, right - left - 2 * kPadding, kTextFromX,
                       text.toStdU16String());
  constexpr int32_t kLabelRoom = 800;
  constexpr int32_t kTick = 60;
  const double unitsPerMetre = static_cast<double>(kDrawingUnitsPerMetreAtFullSize) / std::max(1, scale);
  const double room = right - left - 2 * kPadding - kLabelRoom;
  int metres = 0;
  for (const int length : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
    if (length * unitsPerMetre <= room) metres = length;
  }
  if (metres == 0) return;  // too narrow a cell for a bar
  const int32_t barLeft = left + kPadding;
  const auto barRight = static_cast<int32_t>(std::lround(barLeft + metres * unitsPerMetre));
  const int32_t y = top + kRow * 72 / 100;
  surface.MoveTo(barLeft, y);
  surface.LineTo(barRight, y);
  for (const int32_t x : {barLeft, (barLeft + barRight) / 2, barRight}) {
    surface.MoveTo(x, y - kTick);
    surface.LineTo(x, y + (x == (barLeft + barRight) / 2 ? 0 : kTick));
  }
  surface.TextOut(barRight + kPadding / 2, y, kTextFromX, QStringLiteral("%1 m").arg(metres).toStdU16String());
}

bool HasGeology(const LogSheet& page) {
  return std::any_of(page.panels.begin(), page.panels.end(),
                     [](const LogSheet::Panel& panel) { return panel.layout.geology != nullptr; });
}

// The page's depths; hung on elevation its elevations, after the depths of one borehole.
QString DepthsText(const LogSheet& page) {
  const QString depths =
      QStringLiteral("深度 %1〜%2 m").arg(DepthValueText(page.TopDepth()), DepthValueText(page.BottomDepth()));
  if (!page.topElevation) return depths;
  const QString elevations =
      QStringLiteral("標高 %1〜%2 m")
          .arg(DepthValueText(page.ElevationAt(page.TopDepth())), DepthValueText(page.ElevationAt(page.BottomDepth())));
  return page.panels.size() == 1 ? depths + QStringLiteral("  ") + elevations : elevations;
}

}  // namespace

void CheckTitleBlock(const TitleBlock& title) {
  for (const auto& [what, text] : {std::pair{"現場名", &title.site}, std::pair{"備考", &title.note}}) {
    if (text->size() > kTitleTextLimit) {
      throw PageError(QStringLiteral("%1は %2 文字までにしてください (%3 文字あります)")
                          .arg(QString::fromUtf8(what))
                          .arg(kTitleTextLimit)
                          .arg(text->size())
                          .toStdString());
    }
  }
}

int32_t TitleBlockHeight(const LogSheet& page) { return kTitleBlockHeight + (HasGeology(page) ? kRow : 0); }

void DrawTitleBlock(TLxDrawSurface& surface, const TitleBlock& title, const LogSheet& page, int number, int count,
                    int32_t left, int32_t top, int32_t width, int32_t scale) {
  QStringList names;
  for (const LogSheet::Panel& panel : page.panels) {
    if (panel.borehole != nullptr) names << QString::fromStdU16String(panel.borehole->BoringName);
  }
  const std::array<QString, 8> texts = {
      QStringLiteral("現場: ") + title.site,
      QStringLiteral("ボーリング: ") + names.join(QStringLiteral(", ")),
      QString(),  // the scale and its bar (DrawScale)
      DepthsText(page),
      QStringLiteral("ファイル: ") + title.projectName,
      QStringLiteral("備考: ") + title.note,
      QStringLiteral("日付 ") + title.date.toString(Qt::ISODate),
      QStringLiteral("ページ %1 / %2").arg(number).arg(count),
  };
  surface.SetColor(kInk);
  surface.SetLineWeight(1);
  if (HasGeology(page)) {
    // The geology's row above the others: the surveys left, the positions right.
    const auto [surveys, positions] = GeologyTexts(page);
    const auto middle = static_cast<int32_t>(left + width * (kCells[0] + kCells[1]));
    surface.Rectangle(left, top, left + width, top + kRow);
    surface.MoveTo(middle, top);
    surface.LineTo(middle, top + kRow);
    for (const auto& [cellLeft, cellRight, text] :
         {std::tuple{left, middle, surveys}, std::tuple{middle, left + width, positions}}) {
      surface.SetClipRect(cellLeft, top, cellRight, top + kRow);
      DrawCellText(surface, text, cellLeft, top, cellRight, top + kRow);
      surface.ResetClipRect();
    }
    top += kRow;
  }
  DrawTitleGrid(surface, kCells, left, top, width, kTitleBlockHeight,
                [&](size_t row, size_t cell, int32_t cellLeft, int32_t cellTop, int32_t cellRight, int32_t cellBottom) {
                  if (row == 0 && cell == kScaleCell) {
                    DrawScale(surface, scale, cellLeft, cellTop, cellRight);
                  } else {
                    DrawCellText(surface, texts[row * kCells.size() + cell], cellLeft, cellTop, cellRight, cellBottom);
                  }
                });
}
