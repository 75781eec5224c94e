#include "host/gui/SectionView.h"

#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "host/drawing/LogPages.h"
#include "host/drawing/SectionDrawing.h"
#include "host/geology/GeodeticPosition.h"
#include "host/gui/ZoomSteps.h"

namespace {
constexpr double kUnitsPerInch = 2540.0;  // drawing units are 0.01 mm
}  // namespace

SectionView::SectionView(ViewerAddon& viewer, Section section, QWidget* parent)
    : QAbstractScrollArea(parent), viewer_(viewer), section_(std::move(section)) {
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  UpdateScrollBars();
}

double SectionView::PixelsPerUnit() const { return zoom_ * logicalDpiY() / kUnitsPerInch; }

void SectionView::SetZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.05, 8.0);
  UpdateScrollBars();
  viewport()->update();
}

void SectionView::UpdateScrollBars() {
  const QSizeF size = WindowSize(section_, WholeSection(section_)) * PixelsPerUnit();
  horizontalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(size.width())) - viewport()->width()));
  verticalScrollBar()->setRange(0, std::max(0, static_cast<int>(std::ceil(size.height())) - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  verticalScrollBar()->setPageStep(viewport()->height());
}

void SectionView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QSizeF size = WindowSize(section_, WholeSection(section_)) * PixelsPerUnit();
  painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
  painter.fillRect(QRectF(QPointF(0, 0), size), Qt::white);
  painter.scale(PixelsPerUnit(), PixelsPerUnit());
  DrawSectionWindow(section_, WholeSection(section_), viewer_, painter);
}

void SectionView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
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

SectionView* ShowSection(QWidget* parent, ViewerAddon& viewer, const std::vector<TBoringLogData*>& boreholes,
                         const BoreholeGeology& geology, int unitsPerMetre) {
  const QString caption = QStringLiteral("断面図");
  if (boreholes.size() < 2) {
    QMessageBox::information(parent, caption, QStringLiteral("断面図にするボーリングを一覧で 2 本以上選んでください"));
    return nullptr;
  }
  SectionOptions options;
  options.verticalScale = 100000 / std::max(1, unitsPerMetre);
  Section section;
  try {
    section = LayoutSection(viewer, boreholes, geology, options);
    // Along the line, whatever the order they were chosen in.
    std::vector<size_t> order(boreholes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return section.stations[a].distance < section.stations[b].distance;
    });
    if (!std::is_sorted(order.begin(), order.end())) {
      std::vector<TBoringLogData*> sorted;
      for (const size_t i : order) sorted.push_back(boreholes[i]);
      section = LayoutSection(viewer, sorted, geology, options);
    }
  } catch (const PositionError& error) {
    QMessageBox::warning(parent, caption, QString::fromUtf8(error.what()));
    return nullptr;
  } catch (const PageError& error) {
    QMessageBox::warning(parent, caption, QString::fromUtf8(error.what()));
    return nullptr;
  }
  QStringList names;
  for (const LogSheet::Panel& panel : section.sheet.panels) {
    if (panel.borehole != nullptr) names << QString::fromStdU16String(panel.borehole->BoringName);
  }
  auto* view = new SectionView(viewer, std::move(section), parent);
  view->setWindowFlag(Qt::Window);
  view->setAttribute(Qt::WA_DeleteOnClose);
  view->setObjectName(QStringLiteral("SectionView"));
  view->setWindowTitle(caption + QStringLiteral(" — ") + names.join(QStringLiteral(" – ")) + QStringLiteral("  ") +
                       view->Shown().ScaleText());
  view->resize(1100, 700);
  view->show();
  return view;
}
