/*
 * Turns log sheets into printed pages. PaperByName picks the paper, and LimitDepths and
 * SheetsToPrint cut each sheet to the depths asked for. PlanPages works out the scale drawn and
 * the pages: strips of boreholes across the paper, each strip cut into pages down its depths.
 * PrintSheets plans every sheet first, so the page total is known before painting starts. It then
 * draws each page through PageSheet and DrawSheet at the plan's shrink, and the title block
 * unshrunk at the foot. Failures are raised as PageError with a message for the user.
 */
#include "host/drawing/LogPages.h"

#include <QPageLayout>
#include <algorithm>
#include <cmath>

#include "host/drawing/TitleBlock.h"
#include "host/drawing/Units.h"

namespace {

// Drawing units are 0.01 mm, so millimetres of the printable area times 100 are drawing units.
constexpr double kUnitsPerMillimetre = 100.0;

// Refuses a range that is not a number, reversed or empty.
void CheckRange(double from, double to) {
  // Checked first, because a NaN would slip past the reversed test below, where every comparison
  // with it is false.
  if (!std::isfinite(from) || !std::isfinite(to)) throw PageError("深度の範囲が数ではありません");
  if (from >= to) {
    throw PageError(
        QStringLiteral("深度の範囲 %1〜%2 m は逆か空です").arg(DepthValueText(from), DepthValueText(to)).toStdString());
  }
}

}  // namespace

QPageSize PaperByName(const QString& name) {
  const QString upper = name.trimmed().toUpper();
  if (upper == QStringLiteral("A4")) return QPageSize(QPageSize::A4);
  if (upper == QStringLiteral("A3")) return QPageSize(QPageSize::A3);
  throw PageError(QStringLiteral("用紙 %1 は使えません。A4 か A3 を指定してください").arg(name).toStdString());
}

void LimitDepths(LogSheet& sheet, std::optional<double> fromMetres, std::optional<double> toMetres) {
  // With neither bound given, the sheet keeps its depths and no rounding pass is made.
  if (!fromMetres && !toMetres) return;
  const double top = sheet.TopDepth();
  const double bottom = sheet.BottomDepth();
  const double from = fromMetres ? *fromMetres * kDepthUnitsPerMetre : top;
  const double to = toMetres ? *toMetres * kDepthUnitsPerMetre : bottom;
  CheckRange(from, to);
  // The bounds are compared in the sheet's own depths (its front panel's, drop included). A
  // missing bound equals the log's edge and so always passes.
  if (from < top || to > bottom) {
    throw PageError(QStringLiteral("深度の範囲 %1〜%2 m は柱状図 (%3〜%4 m) の外にはみ出しています")
                        .arg(DepthValueText(from), DepthValueText(to), DepthValueText(top), DepthValueText(bottom))
                        .toStdString());
  }
  // Rounded to whole TDepth units, since metres times units per metre need not be whole.
  sheet.ShowDepths(static_cast<int32_t>(std::lround(from)), static_cast<int32_t>(std::lround(to)));
}

PagePlan PlanPages(const LogSheet& sheet, double width, double height, PaperFit fit) {
  PagePlan plan;
  // Drawing units and TDepth units are both 1e-5 m, so this ratio is the N of 1 : N; 1000 units
  // per metre gives 100.
  const double natural = static_cast<double>(kDepthUnitsPerMetre) / sheet.UnitsPerMetre();  // 1 : natural at true size
  plan.scale = static_cast<int32_t>(natural);
  // An empty sheet gets a plan with no pages, so PrintSheets counts nothing for it.
  if (sheet.Empty()) return plan;
  // Starting at 1 keeps the divisor below from being zero.
  int32_t widest = 1;
  for (const LogSheet::Panel& panel : sheet.panels) widest = std::max(widest, panel.layout.Width());
  // room is the share of its own width the chosen span may keep. When fitting the width, the span
  // is the whole sheet; otherwise it is the widest single borehole, since narrower ones can move
  // on to another strip.
  const double room = width / (fit == PaperFit::kWidth ? std::max(1, sheet.Width()) : widest);
  // E.g. natural 100, paper 19000 units wide, widest log 25000: room is 0.76, and 100 / 0.76 =
  // 131.6 rounds up to 1 : 132. The shrink is then 100 / 132 ≈ 0.758, just inside room. The 1e-9
  // stops a quotient that is whole but for rounding error from going one higher.
  if (room < 1) {
    // Rounded to a whole 1 : N, so that the title block states exactly what is drawn.
    plan.scale = static_cast<int32_t>(std::ceil(natural / room - 1e-9));
    plan.shrink = natural / plan.scale;
  }
  // The boreholes side by side that fit across the paper make a strip.
  std::vector<std::pair<size_t, size_t>> strips;
  size_t first = 0;
  double used = 0;
  for (size_t i = 0; i < sheet.panels.size(); ++i) {
    const double panelWidth = sheet.panels[i].layout.Width() * plan.shrink;
    // A strip takes boreholes until the next one would overrun the width. The i > first test lets
    // a borehole wider than the paper stand alone in its own strip, and the half unit absorbs
    // rounding in the shrunk widths.
    if (i > first && used + panelWidth > width + 0.5) {
      strips.emplace_back(first, i - first);
      first = i;
      used = 0;
    }
    used += panelWidth;
  }
  strips.emplace_back(first, sheet.panels.size() - first);
  plan.strips = strips.size();

  // The header and the bottom margin recur at full size on every page, so only the rest of the
  // height holds depths.
  const double fixed = sheet.HeaderHeight() + (sheet.PageHeight() - sheet.Height());
  // The title block at the foot of the page is never shrunk.
  const double body = (height - TitleBlockHeight(sheet) - kTitleBlockGap) / plan.shrink - fixed;
  // Dividing by shrink turns the paper's height back into the sheet's own drawing units. E.g. a
  // body of 20000 units at 1000 per metre gives 20 m of depth per page.
  const double step = body * kDepthUnitsPerMetre / sheet.UnitsPerMetre();
  // A step below one depth unit would be cast to 0, and the loop below would never advance.
  if (body <= 0 || step < 1) throw PageError("用紙が小さすぎて柱状図が収まりません");
  // Pages of a metre or more end on whole metres. E.g. a 20.5 m step from 3.2 m gives 23.7 m, cut
  // back to 23 m.
  const bool wholeMetres = step >= kDepthUnitsPerMetre;
  const int64_t bottom = sheet.BottomDepth();
  // Each strip covers the sheet's whole depth range, so a sheet two strips wide and three pages
  // deep makes six pages, strip by strip.
  for (const auto& [firstPanel, count] : strips) {
    for (int64_t top = sheet.TopDepth(); top < bottom;) {
      int64_t next = top + static_cast<int64_t>(step);
      // Still past top: the step is a metre or more.
      if (wholeMetres) next = next / kDepthUnitsPerMetre * kDepthUnitsPerMetre;
      // The last page of a strip ends at the sheet's bottom, however short that page is.
      next = std::min(next, bottom);
      plan.pages.push_back({firstPanel, count, static_cast<int32_t>(top), static_cast<int32_t>(next)});
      top = next;
    }
  }
  return plan;
}

PagePlan PlanPages(const LogSheet& sheet, const QPageLayout& paper, PaperFit fit) {
  // paintRect leaves out the layout's margins.
  const QRectF area = paper.paintRect(QPageLayout::Millimeter);
  return PlanPages(sheet, area.width() * kUnitsPerMillimetre, area.height() * kUnitsPerMillimetre, fit);
}

LogSheet PageSheet(const LogSheet& sheet, const PagePlan::Page& page) {
  LogSheet part = sheet;
  // Indexes past the end are clamped, so a page beyond the sheet gives no panels instead of
  // reading out of range.
  const auto first = sheet.panels.begin() + static_cast<std::ptrdiff_t>(std::min(page.firstPanel, sheet.panels.size()));
  const auto last = first + static_cast<std::ptrdiff_t>(std::min<size_t>(page.panelCount, sheet.panels.end() - first));
  part.panels.assign(first, last);
  const int32_t left = part.panels.empty() ? 0 : part.panels.front().left;
  // The page's first borehole moves to x 0, since the page is drawn from its left edge.
  for (LogSheet::Panel& panel : part.panels) panel.left -= left;
  part.ShowDepths(page.topDepth, page.bottomDepth);
  return part;
}

std::vector<LogSheet> SheetsToPrint(ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes,
                                    int32_t unitsPerMetre, std::optional<double> fromMetres,
                                    std::optional<double> toMetres, std::vector<String>* missed,
                                    const BoreholeGeology& geology, Hang hang) {
  // A missing bound is infinite, so the max and min below fall back on each log's own top or
  // bottom.
  const double from = fromMetres ? *fromMetres * kDepthUnitsPerMetre : -HUGE_VAL;
  const double to = toMetres ? *toMetres * kDepthUnitsPerMetre : HUGE_VAL;
  // Tested on the given metres; value_or(0) lets a missing bound pass.
  if (!std::isfinite(fromMetres.value_or(0)) || !std::isfinite(toMetres.value_or(0))) {
    throw PageError("深度の範囲が数ではありません");
  }
  // A lone bound cannot be reversed, so the order is checked only when both are given.
  if (fromMetres && toMetres) CheckRange(from, to);
  std::vector<LogSheet> sheets;
  double shallowest = HUGE_VAL, deepest = -HUGE_VAL;
  for (TBoringLogData* borehole : boreholes) {
    // Each sheet holds one panel, so its depths are the borehole's own, with a drop of zero.
    LogSheet sheet = LayoutSheet(viewer, {borehole}, unitsPerMetre, geology, hang);
    // The span over all boreholes is kept only for the error message below.
    shallowest = std::min<double>(shallowest, sheet.TopDepth());
    deepest = std::max<double>(deepest, sheet.BottomDepth());
    const double top = std::max<double>(from, sheet.TopDepth());
    const double bottom = std::min<double>(to, sheet.BottomDepth());
    // A borehole the range misses is skipped and its name recorded; a null borehole is recorded as
    // an empty name.
    if (top >= bottom) {
      if (missed != nullptr) missed->push_back(borehole != nullptr ? borehole->BoringName : String());
      continue;
    }
    sheet.ShowDepths(static_cast<int32_t>(std::lround(top)), static_cast<int32_t>(std::lround(bottom)));
    sheets.push_back(std::move(sheet));
  }
  // An empty list of boreholes returns no sheets and raises nothing.
  if (sheets.empty() && !boreholes.empty()) {
    throw PageError(QStringLiteral("深度の範囲 %1〜%2 m は、選んだどのボーリングの柱状図 (%3〜%4 m) にもかかりません")
                        .arg(fromMetres ? DepthValueText(from) : QStringLiteral("上端"),
                             toMetres ? DepthValueText(to) : QStringLiteral("下端"), DepthValueText(shallowest),
                             DepthValueText(deepest))
                        .toStdString());
  }
  return sheets;
}

void PrintSheet(const LogSheet& sheet, ViewerAddon& viewer, QPagedPaintDevice& device, const TitleBlock& title,
                const DrawProgress& progress, PaperFit fit) {
  PrintSheets({sheet}, viewer, device, title, progress, fit);
}

void PrintSheets(const std::vector<LogSheet>& sheets, ViewerAddon& viewer, QPagedPaintDevice& device,
                 const TitleBlock& title, const DrawProgress& progress, PaperFit fit) {
  // The title block is checked before any page begins, so a text that is too long stops the job
  // with nothing printed.
  CheckTitleBlock(title);
  const QPageLayout paper = device.pageLayout();
  std::vector<PagePlan> plans;
  size_t total = 0;
  // Every sheet is planned first, so progress can report the total and an empty job fails before
  // painting starts.
  for (const LogSheet& sheet : sheets) {
    plans.push_back(PlanPages(sheet, paper, fit));
    total += plans.back().pages.size();
  }
  if (total == 0) throw PageError("印刷するページがありません");
  const double dpi = device.logicalDpiY();
  // Drawing units per device pixel; scaling by its inverse lets the drawing code work in drawing
  // units.
  const double unitsPerPixel = kDrawingUnitsPerInch / dpi;
  const QRectF area = paper.paintRect(QPageLayout::Millimeter);
  const double width = area.width() * kUnitsPerMillimetre, height = area.height() * kUnitsPerMillimetre;
  QPainter painter;
  if (!painter.begin(&device)) throw PageError("印刷を始められません");
  size_t done = 0;
  for (size_t s = 0; s < sheets.size(); ++s) {
    const PagePlan& plan = plans[s];
    const int count = static_cast<int>(plan.pages.size());
    for (int i = 0; i < count; ++i, ++done) {
      if (progress) progress(done, total);
      // The device opens on its first page, so a new page is requested only from the second page
      // on.
      if (done > 0 && !device.newPage()) throw PageError("次のページを始められません");
      const LogSheet page = PageSheet(sheets[s], plan.pages[static_cast<size_t>(i)]);
      painter.save();
      painter.scale(1 / unitsPerPixel, 1 / unitsPerPixel);
      painter.save();
      painter.scale(plan.shrink, plan.shrink);
      // The clip is set in shrunk drawing units to the page's width and height, which keeps the
      // logs within their own extent.
      painter.setClipRect(QRectF(0, 0, page.Width(), page.PageHeight()));
      DrawSheet(page, viewer, painter);
      painter.restore();
      {
        // The title block is drawn after the shrink is undone, at full size across the printable
        // width. Its surface is scoped to end before the outer restore.
        PainterSurface surface(painter);
        DrawTitleBlock(surface, title, page, i + 1, count, 0, static_cast<int32_t>(height) - TitleBlockHeight(page),
                       static_cast<int32_t>(width), plan.scale);
      }
      painter.restore();
    }
  }
  if (!painter.end()) throw PageError("印刷を終えられません");
}
