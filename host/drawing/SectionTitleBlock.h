#pragma once

#include <QDate>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "host/drawing/PainterSurface.h"
#include "host/drawing/Room.h"
#include "host/drawing/SectionLayout.h"
#include "host/drawing/SectionPlan.h"
#include "lib/Lxdrawsurface.h"

// The block at the foot of a section's sheet: the site, the boreholes along the line,
// both scales and the vertical exaggeration, the date; the project, the line's length,
// the surveys, the sheet's number.
struct SectionTitle {
  QString projectName;  // the project's file name, without folder
  QString site;         // may be empty
  QDate date = QDate::currentDate();
};

inline constexpr int32_t kSectionTitleHeight = 1400;
inline constexpr int32_t kSectionTitleGap = 300;
// The foot of a sheet: the title block at its bottom left, the plan (SectionPlan.h) at its
// right.
inline constexpr int32_t kSectionFootHeight = std::max(kSectionTitleHeight, kSectionPlanHeight);
inline constexpr int32_t kSectionPlanGap = 200;  // between the title block and the plan

// Draws the block of sheet number of count, width wide with its top left corner at
// left, top.
void DrawSectionTitleBlock(TLxDrawSurface& surface, const SectionTitle& title, const Section& section, int number,
                           int count, int32_t left, int32_t top, int32_t width);

// Draws the foot of sheet number of count, width wide with its top left corner at left,
// top: the title block and the plan beside it.
void DrawSectionFoot(QPainter& painter, PainterSurface::Lines lines, const SectionTitle& title, const Section& section,
                     int number, int count, int32_t left, int32_t top, int32_t width);
