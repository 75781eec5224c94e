#include "host/gui/LogView.h"

#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <exception>

#include "host/PainterSurface.h"

namespace {
constexpr double kUnitsPerInch = 2540.0;  // drawing units are 0.01 mm
}

LogView::LogView(Session& session, QWidget* parent) : QWidget(parent), session_(session) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

double LogView::DotsPerInch() const {
  // Screens that report no size, or a wrong one, get the logical resolution.
  const QScreen* screen = this->screen();
  const double physical = screen != nullptr ? screen->physicalDotsPerInchY() : 0.0;
  return physical >= 50.0 && physical <= 600.0 ? physical : logicalDpiY();
}

double LogView::PixelsPerUnit() const { return zoom_ * DotsPerInch() / kUnitsPerInch; }

double LogView::FitWidthZoom(int pixels) const {
  if (layout_.Width() <= 0 || pixels <= 0) return zoom_;
  return pixels * kUnitsPerInch / (layout_.Width() * DotsPerInch());
}

void LogView::ShowBorehole(TBoringLogData* borehole) {
  borehole_ = borehole;
  Relayout();
}

void LogView::Relayout() {
  if (borehole_ == nullptr || !session_.HasViewer()) {
    layout_ = LogLayout();
    setFixedSize(0, 0);
  } else {
    layout_ = LayoutLog(session_.Viewer(), borehole_, unitsPerMetre_);
    const double scale = PixelsPerUnit();
    setFixedSize(static_cast<int>(std::ceil(layout_.Width() * scale)) + 1,
                 static_cast<int>(std::ceil(layout_.PageHeight() * scale)) + 1);
  }
  update();
}

void LogView::SetZoom(double zoom) {
  zoom = std::clamp(zoom, 0.1, 8.0);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Relayout();
  emit ZoomChanged(zoom_);
}

void LogView::SetUnitsPerMetre(int unitsPerMetre) {
  unitsPerMetre_ = unitsPerMetre;
  Relayout();
}

void LogView::paintEvent(QPaintEvent*) {
  if (borehole_ == nullptr || !session_.HasViewer()) return;
  QPainter painter(this);
  painter.scale(PixelsPerUnit(), PixelsPerUnit());
  PainterSurface surface(painter);
  try {
    DrawLog(layout_, session_.Viewer(), borehole_, surface);
  } catch (...) {
    // An add-on that fails while drawing must not take the program down with it.
    painter.resetTransform();
    painter.setPen(Qt::red);
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop,
                     tr("この柱状図を描けませんでした (アドオンのエラー)"));
  }
}

void LogView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    SetZoom(zoom_ * (event->angleDelta().y() > 0 ? 1.25 : 0.8));
    event->accept();
    return;
  }
  QWidget::wheelEvent(event);
}
