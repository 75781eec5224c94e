#include "host/drawing/LogPages.h"

#include <QPageLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kMetre = 100000;        // TDepth value of one metre
constexpr double kUnitsPerInch = 2540.0;  // drawing units are 0.01 mm
constexpr int32_t kFooter = 500;          // below the bottom margin: the page number

QString Metres(double depthValue) { return QString::number(depthValue / kMetre, 'f', 2); }

}  // namespace

QPageSize PaperByName(const QString& name) {
  const QString upper = name.trimmed().toUpper();
  if (upper == QStringLiteral("A4")) return QPageSize(QPageSize::A4);
  if (upper == QStringLiteral("A3")) return QPageSize(QPageSize::A3);
  throw PageError(QStringLiteral("用紙 %1 は使えません。A4 か A3 を指定してください").arg(name).toStdString());
}

void LimitDepths(LogSheet& sheet, std::optional<double> fromMetres, std::optional<double> toMetres) {
  if (!fromMetres && !toMetres) return;
  const double top = sheet.TopDepth();
  const double bottom = sheet.BottomDepth();
  const double from = fromMetres ? *fromMetres * kMetre : top;
  const double to = toMetres ? *toMetres * kMetre : bottom;
  if (!std::isfinite(from) || !std::isfinite(to)) throw PageError("深度の範囲が数ではありません");
  if (from >= to) {
    throw PageError(QStringLiteral("深度の範囲 %1〜%2 m は逆か空です").arg(Metres(from), Metres(to)).toStdString());
  }
  if (from < top || to > bottom) {
    throw PageError(QStringLiteral("深度の範囲 %1〜%2 m は柱状図 (%3〜%4 m) の外にはみ出しています")
                        .arg(Metres(from), Metres(to), Metres(top), Metres(bottom))
                        .toStdString());
  }
  sheet.ShowDepths(static_cast<int32_t>(std::lround(from)), static_cast<int32_t>(std::lround(to)));
}

PagePlan PlanPages(const LogSheet& sheet, double width, double height) {
  PagePlan plan;
  if (sheet.Empty()) return plan;
  plan.shrink = std::min(1.0, width / std::max(1, sheet.Width()));
  const double fixed = sheet.HeaderHeight() + (sheet.PageHeight() - sheet.Height()) + kFooter;
  const double body = height / plan.shrink - fixed;
  const double step = body * kMetre / sheet.UnitsPerMetre();
  if (body <= 0 || step < 1) throw PageError("用紙が小さすぎて柱状図が収まりません");
  const bool wholeMetres = step >= kMetre;
  const int64_t bottom = sheet.BottomDepth();
  for (int64_t top = sheet.TopDepth(); top < bottom;) {
    int64_t next = top + static_cast<int64_t>(step);
    if (wholeMetres) next = next / kMetre * kMetre;  // still past top: the step is a metre or more
    next = std::min(next, bottom);
    plan.pages.push_back({static_cast<int32_t>(top), static_cast<int32_t>(next)});
    top = next;
  }
  return plan;
}

void PrintSheet(const LogSheet& sheet, ViewerAddon& viewer, QPagedPaintDevice& device, const DrawProgress& progress) {
  const double dpi = device.logicalDpiY();
  const QRectF area = device.pageLayout().paintRectPixels(static_cast<int>(dpi));
  const double unitsPerPixel = kUnitsPerInch / dpi;
  const PagePlan plan = PlanPages(sheet, area.width() * unitsPerPixel, area.height() * unitsPerPixel);
  QPainter painter;
  if (!painter.begin(&device)) throw PageError("印刷を始められません");
  const int count = static_cast<int>(plan.pages.size());
  for (int i = 0; i < count; ++i) {
    if (progress) progress(static_cast<size_t>(i), static_cast<size_t>(count));
    if (i > 0 && !device.newPage()) throw PageError("次のページを始められません");
    LogSheet page = sheet;
    page.ShowDepths(plan.pages[static_cast<size_t>(i)].topDepth, plan.pages[static_cast<size_t>(i)].bottomDepth);
    painter.save();
    painter.scale(plan.shrink / unitsPerPixel, plan.shrink / unitsPerPixel);
    painter.setClipRect(QRectF(0, 0, page.Width(), page.PageHeight() + kFooter));
    DrawSheet(page, viewer, painter);
    {
      PainterSurface surface(painter);
      surface.TextOut(page.Width() / 2, page.PageHeight() + kFooter, 0x22,
                      QStringLiteral("%1 / %2").arg(i + 1).arg(count).toStdU16String());
    }
    painter.restore();
  }
  if (!painter.end()) throw PageError("印刷を終えられません");
}
