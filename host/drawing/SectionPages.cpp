/*
 * Splits a section over sheets of paper and prints them. PlanSectionPages turns the printable area
 * into a grid of SectionWindows: ranges down the depth, breaking at whole metres where it can,
 * crossed with ranges across from Across, which end before a panel they would cut. PrintSection
 * measures the device's paint area in drawing units, plans the windows, then draws each on its own
 * page with the section foot at its bottom, raising PageError when the device fails or the sheets
 * would be too many.
 */
#include "host/drawing/SectionPages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "host/drawing/LogPages.h"
#include "host/drawing/Units.h"

namespace {

// Drawing units are 0.01 mm, so 100 units make a millimetre.
QString Millimetres(double units) { return QString::number(units / 100, 'f', 0) + QStringLiteral(" mm"); }

// The x ranges of the sheets across: each as wide as the room, ending before a panel it
// would cut where it can.
std::vector<std::pair<int32_t, int32_t>> Across(const Section& section, double room) {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  const int64_t end = section.Right();
  for (int64_t start = 0; start < end;) {
    int64_t stop = std::min<int64_t>(end, start + static_cast<int64_t>(room));
    for (bool moved = true; moved && stop < end;) {
      moved = false;
      for (const LogSheet::Panel& panel : section.sheet.panels) {
        const int64_t right = static_cast<int64_t>(panel.left) + panel.layout.Width();
        // A panel starting inside the range and crossing its end pulls the end back to its left
        // edge; one starting exactly at start is never moved, so each range keeps some width.
        if (panel.left > start && panel.left < stop && right > stop) {
          stop = panel.left;
          moved = true;
        }
      }
    }
    ranges.emplace_back(static_cast<int32_t>(start), static_cast<int32_t>(stop));
    start = stop;
    // One range past the limit is enough for PlanSectionPages to refuse the plan.
    if (ranges.size() > kMostSectionSheets) break;
  }
  return ranges;
}

}  // namespace

QPageLayout SectionPaper(const QString& name, bool landscape) {
  // Paper names are matched after trimming and ignoring case; the margins are 10 mm on each side.
  const QString upper = name.trimmed().toUpper();
  const std::array<std::pair<const char*, QPageSize::PageSizeId>, 4> papers = {
      std::pair{"A4", QPageSize::A4}, {"A3", QPageSize::A3}, {"A2", QPageSize::A2}, {"A1", QPageSize::A1}};
  for (const auto& [paperName, id] : papers) {
    if (upper == QLatin1String(paperName)) {
      return QPageLayout(QPageSize(id), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
  }
  throw PageError(QStringLiteral("用紙 %1 は使えません。A4, A3, A2, A1 のどれかを指定してください").arg(name).toStdString());
}

std::vector<SectionWindow> PlanSectionPages(const Section& section, double width, double height) {
  // The room across is the paper width less the two elevation scales; a panel wider than that
  // could never fit on a sheet.
  const double room = width - 2 * kElevationScaleWidth;
  for (const LogSheet::Panel& panel : section.sheet.panels) {
    if (panel.layout.Width() > room) {
      throw PageError(QStringLiteral("ボーリング %1 の柱状図の幅 %2 が用紙の幅 (目盛りを除き %3) に収まりません。"
                                     "大きな用紙か横向き (--landscape) にするか、--logs で検層を減らしてください")
                          .arg(panel.borehole != nullptr ? QString::fromStdU16String(panel.borehole->BoringName) : QString(),
                               Millimetres(panel.layout.Width()), Millimetres(std::max(0.0, room)))
                          .toStdString());
    }
  }
  const double body = height - kSectionFootHeight - kSectionTitleGap - kDistanceScaleHeight - section.sheet.HeaderHeight();
  // The depth span one sheet holds: a body of 20000 units at 1000 units per metre holds 20 m.
  const double step = body * kDepthUnitsPerMetre / section.sheet.UnitsPerMetre();
  if (step < kDepthUnitsPerMetre) throw PageError("用紙が小さすぎて断面図が収まりません (1 m も描けません)");
  const int64_t top = section.sheet.TopDepth(), bottom = section.sheet.BottomDepth();
  std::vector<std::pair<int32_t, int32_t>> down;
  for (int64_t from = top; from < bottom;) {
    // Sheets below break at whole metres of the sheet's depth.
    int64_t to =
        std::min<int64_t>(bottom, (from + static_cast<int64_t>(step)) / kDepthUnitsPerMetre * kDepthUnitsPerMetre);
    // When rounding down would give an empty range, the full step is used instead.
    if (to <= from) to = std::min<int64_t>(bottom, from + static_cast<int64_t>(step));
    down.emplace_back(static_cast<int32_t>(from), static_cast<int32_t>(to));
    from = to;
    if (down.size() > kMostSectionSheets) break;
  }
  const auto across = Across(section, room);
  if (across.size() * down.size() > kMostSectionSheets) {
    throw PageError(QStringLiteral("断面図が用紙 %1 枚を超えます。縮尺を小さくするか、大きな用紙にしてください")
                        .arg(kMostSectionSheets)
                        .toStdString());
  }
  std::vector<SectionWindow> windows;
  for (const auto& [from, to] : down) {
    // Rows go down the depth, each row across, so pages run left to right, then downward.
    for (const auto& [left, right] : across) windows.push_back({left, right, from, to});
  }
  return windows;
}

void PrintSection(const Section& section, ViewerAddon& viewer, QPagedPaintDevice& device, const SectionTitle& title,
                  const DrawProgress& progress) {
  const double dpi = device.logicalDpiY();
  const QRectF area = device.pageLayout().paintRectPixels(static_cast<int>(dpi));
  // An inch is 2540 drawing units, so at 300 dpi a pixel is about 8.47 units.
  const double unitsPerPixel = kDrawingUnitsPerInch / dpi;
  const double width = area.width() * unitsPerPixel, height = area.height() * unitsPerPixel;
  const std::vector<SectionWindow> windows = PlanSectionPages(section, width, height);
  QPainter painter;
  if (!painter.begin(&device)) throw PageError("印刷を始められません");
  for (size_t i = 0; i < windows.size(); ++i) {
    // Progress is told the page index and count before each page is drawn.
    if (progress) progress(i, windows.size());
    if (i > 0 && !device.newPage()) throw PageError("次のページを始められません");
    painter.save();
    // Scaling lets the section be drawn in drawing units onto device pixels.
    painter.scale(1 / unitsPerPixel, 1 / unitsPerPixel);
    DrawSectionWindow(section, windows[i], viewer, painter);
    DrawSectionFoot(painter, PainterSurface::Lines::Thinned, title, section, static_cast<int>(i + 1),
                    static_cast<int>(windows.size()), 0, static_cast<int32_t>(height) - kSectionFootHeight,
                    static_cast<int32_t>(width));
    painter.restore();
  }
  if (!painter.end()) throw PageError("印刷を終えられません");
}
