/*
 * Draws the foot of a section sheet: a title grid of eight texts at the bottom left and the
 * borehole plan at the right. The texts are laid out row-major, index row × 4 + cell, so the first
 * four fill the top row. DrawSectionFoot narrows the title block by the plan's width plus the gap
 * and aligns both parts to the bottom of the foot band.
 */
#include "host/drawing/SectionTitleBlock.h"

#include <QStringList>
#include <algorithm>
#include <array>

#include "host/drawing/TitleGrid.h"
#include "host/drawing/Units.h"

namespace {

// Each text is drawn at cellTop + kRow / 2, the vertical middle of its half-height row.
constexpr int32_t kRow = kSectionTitleHeight / 2;
constexpr int32_t kPadding = 120;
// The share of the width of each of the four cells in a row.
constexpr std::array<double, 4> kCells = {0.30, 0.32, 0.22, 0.16};

QString Names(const Section& section) {
  QStringList names;
  for (const LogSheet::Panel& panel : section.sheet.panels) {
    if (panel.borehole != nullptr) names << QString::fromStdU16String(panel.borehole->BoringName);
  }
  // Panels without a borehole are skipped, so no empty name appears between the dashes.
  return names.join(QStringLiteral(" – "));
}

// Surveys are listed once each, in first-seen order; "—" is shown when no panel has a named
// survey.
QString Surveys(const Section& section) {
  QStringList surveys;
  for (const LogSheet::Panel& panel : section.sheet.panels) {
    if (!panel.layout.geology || !panel.layout.geology->surveyName) continue;
    const QString survey = QString::fromStdString(*panel.layout.geology->surveyName);
    if (!surveys.contains(survey)) surveys << survey;
  }
  return surveys.isEmpty() ? QStringLiteral("—") : surveys.join(QStringLiteral(", "));
}

// The length is the span of the station distances, not their sum; no stations gives 0. Example: 0,
// 35.5 and 120.25 give 120.25.
QString LineLength(const Section& section) {
  double low = 0, high = 0;
  for (size_t i = 0; i < section.stations.size(); ++i) {
    low = i == 0 ? section.stations[i].distance : std::min(low, section.stations[i].distance);
    high = i == 0 ? section.stations[i].distance : std::max(high, section.stations[i].distance);
  }
  return QStringLiteral("測線長 %1 m (JGD2011)").arg(high - low, 0, 'f', 2);
}

}  // namespace

void DrawSectionTitleBlock(TLxDrawSurface& surface, const SectionTitle& title, const Section& section, int number,
                           int count, int32_t left, int32_t top, int32_t width) {
  const std::array<QString, 8> texts = {
      QStringLiteral("現場: ") + title.site,
      QStringLiteral("断面: ") + Names(section),
      section.ScaleText(),
      QStringLiteral("日付 ") + title.date.toString(Qt::ISODate),
      QStringLiteral("ファイル: ") + title.projectName,
      QStringLiteral("調査名: ") + Surveys(section),
      LineLength(section),
      QStringLiteral("ページ %1 / %2").arg(number).arg(count),
  };
  surface.SetColor(0);
  surface.SetLineWeight(1);
  DrawTitleGrid(surface, kCells, left, top, width, kSectionTitleHeight,
                [&](size_t row, size_t cell, int32_t cellLeft, int32_t cellTop, int32_t cellRight, int32_t) {
                  surface.TextOutWidth(cellLeft + kPadding, cellTop + kRow / 2, cellRight - cellLeft - 2 * kPadding,
                                       kTextFromX, texts[row * kCells.size() + cell].toStdU16String());
                });
}

void DrawSectionFoot(QPainter& painter, PainterSurface::Lines lines, const SectionTitle& title, const Section& section,
                     int number, int count, int32_t left, int32_t top, int32_t width) {
  const int32_t titleWidth = width - kSectionPlanWidth - kSectionPlanGap;
  {
    PainterSurface surface(painter, lines);
    // Both parts sit at the foot band's bottom. Example: a 3200-high plan sets the band to 3200,
    // so the 1400-high block starts 1800 below top.
    DrawSectionTitleBlock(surface, title, section, number, count, left, top + kSectionFootHeight - kSectionTitleHeight,
                          titleWidth);
  }
  DrawSectionPlan(section, painter,
                  QRectF(left + width - kSectionPlanWidth, top + kSectionFootHeight - kSectionPlanHeight,
                         kSectionPlanWidth, kSectionPlanHeight));
}
