#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

#include "host/drawing/LogSheet.h"
#include "host/drawing/Room.h"
#include "lib/Lxdrawsurface.h"

// The block at the foot of every printed page: the project's file name, the site and a
// note as the user typed them, and the date; each page adds its boreholes, scale, depths
// and number.
struct TitleBlock {
  QString projectName;  // the project's file name, without folder
  QString site;         // may be empty
  QString note;         // may be empty
  QDate date = QDate::currentDate();
};

// The most characters a site name or note may have.
constexpr int kTitleTextLimit = 200;
// The block's height in drawing units (0.01 mm), and the room kept above it. A page
// with geology adds a row that names its surveys and positions.
constexpr int32_t kTitleBlockHeight = 1400;
constexpr int32_t kTitleBlockGap = 300;
int32_t TitleBlockHeight(const LogSheet& page);

// Raises PageError when the site name or the note is longer than kTitleTextLimit.
void CheckTitleBlock(const TitleBlock& title);

// Draws the block of page number of count, for the page's sheet (its boreholes and
// depths) drawn at 1 : scale, width wide with its top left corner at left, top. Beside
// the scale stands a scale bar at that scale, so that the page can be measured.
void DrawTitleBlock(TLxDrawSurface& surface, const TitleBlock& title, const LogSheet& page, int number, int count,
                    int32_t left, int32_t top, int32_t width, int32_t scale);
