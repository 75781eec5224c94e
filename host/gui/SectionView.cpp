/*
 * A scrolling view of a Section, drawn by DrawSectionWindow. The section's size in drawing units
 * (WindowSize) times PixelsPerUnit gives its size in pixels. That size sets the scroll ranges and
 * the white page painted under the drawing. A change of zoom, a new section and a resize each work
 * out the ranges again. Painting shifts by the scroll positions and then scales drawing units to
 * pixels.
 */
#include "host/gui/SectionView.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "host/drawing/LogPages.h"
#include "host/drawing/SectionDrawing.h"
#include "host/drawing/Units.h"
#include "host/gui/ZoomSteps.h"

SectionView::SectionView(ViewerAddon& viewer, Section section, QWidget* parent)
    : QAbstractScrollArea(parent), viewer_(viewer), section_(std::move(section)) {
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  UpdateScrollBars();
}

// Converts drawing units to screen pixels through the screen's logical DPI, so a zoom of 1 shows
// the drawing at true size.
double SectionView::PixelsPerUnit() const { return zoom_ * logicalDpiY() / kDrawingUnitsPerInch; }

void SectionView::SetZoom(double zoom) {
  // Holds any zoom between 0.05 and 8 before it is used.
  zoom_ = std::clamp(zoom, 0.05, 8.0);
  UpdateScrollBars();
  viewport()->update();
}

void SectionView::SetSection(Section section) {
  section_ = std::move(section);
  UpdateScrollBars();
  viewport()->update();
}

void SectionView::UpdateScrollBars() {
  const QSizeF size = WindowSize(section_, WholeSection(section_)) * PixelsPerUnit();
  // The range is the part that does not fit: a 1500 px section in a 900 px viewport scrolls from 0
  // to 600, and a smaller section gives 0, with no scrolling.
  horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(size.width())) - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(size.height())) - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setPageStep(viewport()->height());
}

void SectionView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QSizeF size = WindowSize(section_, WholeSection(section_)) * PixelsPerUnit();
  // Shifts before scaling, so the scroll offsets stay in pixels and not in drawing units.
  painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  painter.scale(PixelsPerUnit(), PixelsPerUnit());
  DrawSectionWindow(section_, WholeSection(section_), viewer_, painter);
}

void SectionView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    // Any positive wheel delta is one step in, whatever its size.
    SetZoom(event->angleDelta().y() > 0 ? ZoomSteps::In(zoom_) : ZoomSteps::Out(zoom_));
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void SectionView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}
