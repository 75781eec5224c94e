/*
 * Draws a LogSheet laid out from the shown boreholes, the viewer, units per metre, geology and
 * hanging, in a scroll area. Every change to these goes through Relayout, which rebuilds the
 * sheet, resizes the scroll bars, drops the cached picture and recomputes the hair line. The logs
 * are painted into picture_, which paintEvent redraws only when it is invalid or the viewport's
 * pixel size changed. The hair line and read-out follow the mouse, or a depth set by ShowDepth.
 * The vertical scroll value counts pixels of body below the fixed header, and depths convert
 * through UnitsPerMetre and kDepthUnitsPerMetre.
 */
#include "host/gui/LogView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "host/drawing/LogReadout.h"
#include "host/drawing/Units.h"
#include "host/gui/ZoomSteps.h"

namespace {
const QColor kHairColour(0xD0, 0x20, 0x20);
}  // namespace

LogView::LogView(Session& session, QWidget* parent) : QAbstractScrollArea(parent), session_(session) {
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
  viewport()->setMouseTracking(true);
}

double LogView::DotsPerInch() const {
  // Screens that report no size, or a wrong one, get the logical resolution.
  const QScreen* screen = this->screen();
  const double physical = screen != nullptr ? screen->physicalDotsPerInchY() : 0.0;
  // Only values from 50 to 600 are believed, so a screen reporting 0 or 2000 dpi gets logicalDpiY.
  return physical >= 50.0 && physical <= 600.0 ? physical : logicalDpiY();
}

// At zoom 1, one inch of drawing takes DotsPerInch pixels.
double LogView::PixelsPerUnit() const { return zoom_ * DotsPerInch() / kDrawingUnitsPerInch; }

// Gives the zoom at which the sheet is exactly pixels wide. For example, a sheet two inches wide,
// at 96 dpi and 384 pixels, gives 384 / (2 × 96) = 2. A zero or negative width keeps the current
// zoom.
double LogView::FitWidthZoom(int pixels) const {
  if (sheet_.Width() <= 0 || pixels <= 0) return zoom_;
  return pixels * kDrawingUnitsPerInch / (sheet_.Width() * DotsPerInch());
}

void LogView::ShowBoreholes(const std::vector<TBoringLogData*>& boreholes) {
  boreholes_ = boreholes;
  Relayout();
}

void LogView::ShowBorehole(TBoringLogData* borehole) {
  // A null borehole gives an empty sheet.
  ShowBoreholes(borehole != nullptr ? std::vector<TBoringLogData*>{borehole} : std::vector<TBoringLogData*>{});
}

void LogView::SetGeology(GeologyByBorehole geology) {
  geology_.boreholes = std::move(geology);
  Relayout();
  emit GeologyChanged();
}

void LogView::SetGeologyColumns(const GeologyColumns& columns) {
  geology_.columns = columns;
  Relayout();
}

void LogView::Relayout() {
  // With no boreholes or no viewer, the sheet is empty, and painting shows only the background.
  sheet_ = boreholes_.empty() || !session_.HasViewer() ? LogSheet()
                                                       : LayoutSheet(session_.Viewer(), boreholes_, unitsPerMetre_, geology_, hang_);
  // The order matters: the scroll bars are sized from the new sheet, and the hair is read against
  // it after the picture is dropped.
  UpdateScrollBars();
  Invalidate();
  UpdateHair();
}

void LogView::SetZoom(double zoom) {
  // An unchanged zoom, including one clamped back to the current value, returns without any
  // signal.
  zoom = std::clamp(zoom, ZoomSteps::kMinimum, ZoomSteps::kMaximum);
  if (zoom == zoom_) return;
  // The depth at the top of the view stays there.
  const double top = verticalScrollBar()->value() / PixelsPerUnit();
  zoom_ = zoom;
  UpdateScrollBars();
  verticalScrollBar()->setValue(static_cast<int>(std::lround(top * PixelsPerUnit())));
  Invalidate();
  UpdateHair();
  emit ZoomChanged(zoom_);
  emit DepthsScrolled(ViewTopDepth());
}

void LogView::SetUnitsPerMetre(int unitsPerMetre) {
  unitsPerMetre_ = unitsPerMetre;
  Relayout();
}

void LogView::SetHanging(Hang hang) {
  hang_ = hang;
  Relayout();
}

void LogView::UpdateScrollBars() {
  const double scale = PixelsPerUnit();
  // The header stays put, so only the body scrolls. For example, a 1000 px body in a 600 px
  // viewport with a 100 px header shows 500 px at a time, and the range ends at 500.
  const int header = static_cast<int>(std::ceil(sheet_.HeaderHeight() * scale));
  const int body = static_cast<int>(std::ceil((sheet_.PageHeight() - sheet_.HeaderHeight()) * scale));
  const int visible = std::max(0, viewport()->height() - header);
  verticalScrollBar()->setRange(0, std::max(0, body - visible));
  verticalScrollBar()->setPageStep(std::max(1, visible));
  verticalScrollBar()->setSingleStep(20);
  const int width = static_cast<int>(std::ceil(sheet_.Width() * scale)) + 1;
  horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
  horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
  horizontalScrollBar()->setSingleStep(20);
}

int LogView::FrozenAxisWidth() const {
  if (sheet_.Empty()) return 0;
  // The axis' right edge line, 0.18 mm wide and centred on the edge, belongs to it.
  constexpr int32_t kHalfEdgeLine = 10;
  return static_cast<int>(std::ceil((sheet_.panels.front().layout.axisWidth + kHalfEdgeLine) * PixelsPerUnit()));
}

int32_t LogView::ViewTopDepth() const {
  // Pixels become drawing units, then depth units, and the result is capped at the sheet's bottom
  // depth.
  const double units = verticalScrollBar()->value() / PixelsPerUnit();
  return static_cast<int32_t>(std::min<int64_t>(
      sheet_.BottomDepth(),
      sheet_.TopDepth() + static_cast<int64_t>(units * kDepthUnitsPerMetre / sheet_.UnitsPerMetre())));
}

int32_t LogView::ViewBottomDepth() const {
  const double scale = PixelsPerUnit();
  // The ceil counts a partly shown last row as in view.
  const double body = std::max(0.0, viewport()->height() / scale - sheet_.HeaderHeight());
  return static_cast<int32_t>(std::min<int64_t>(
      sheet_.BottomDepth(),
      ViewTopDepth() + static_cast<int64_t>(std::ceil(body * kDepthUnitsPerMetre / sheet_.UnitsPerMetre()))));
}

int64_t LogView::DepthAt(int y) const {
  // It gives -1 for an empty sheet, for the header, and for anything below the bottom depth;
  // callers take any negative value as no depth.
  if (sheet_.Empty()) return -1;
  const double units = y / PixelsPerUnit() - sheet_.HeaderHeight();
  if (units < 0) return -1;
  const int64_t depth = ViewTopDepth() + std::llround(units * kDepthUnitsPerMetre / sheet_.UnitsPerMetre());
  return depth > sheet_.BottomDepth() ? -1 : depth;
}

int LogView::YOfDepth(int64_t depth) const {
  // This is the inverse of DepthAt, and the result may fall outside the viewport.
  const double units = static_cast<double>(depth - ViewTopDepth()) * sheet_.UnitsPerMetre() / kDepthUnitsPerMetre;
  return static_cast<int>(std::lround((units + sheet_.HeaderHeight()) * PixelsPerUnit()));
}

QString LogView::ReadoutAt(int y) const { return ReadoutAtDepth(DepthAt(y)); }

QString LogView::ReadoutAtDepth(int64_t depth) const {
  // An empty result is what makes UpdateHair drop the hair line.
  if (sheet_.Empty() || depth < sheet_.TopDepth() || depth > sheet_.BottomDepth()) return {};
  // Hung on elevation, the boreholes meet at an elevation and each is read at its depth.
  const bool elevation = sheet_.topElevation.has_value();
  QString text = elevation ? QStringLiteral("標高 ") + DepthText(sheet_.ElevationAt(depth))
                           : QStringLiteral("深度 ") + DepthText(depth);
  for (const LogSheet::Panel& panel : sheet_.panels) {
    // Each panel is read at its own depth. For example, a depth of 500 with a drop of 200 is read
    // at 300 in that borehole.
    const int64_t own = depth - panel.drop;
    text += QStringLiteral("    ") + ReadOut(panel.borehole, own, elevation);
    // Geology is added only when the map holds a non-null entry for that panel's borehole.
    if (const auto geology = geology_.boreholes.find(panel.borehole); geology != geology_.boreholes.end() && geology->second) {
      text += ReadOutGeology(*geology->second, own);
    }
  }
  return text;
}

void LogView::Invalidate() {
  pictureValid_ = false;
  viewport()->update();
}

void LogView::PaintLogs() {
  const qreal ratio = viewport()->devicePixelRatioF();
  // The pixmap is sized in device pixels, and its ratio is set so that painting uses logical
  // coordinates.
  picture_ = QPixmap(viewport()->size() * ratio);
  picture_.setDevicePixelRatio(ratio);
  picture_.fill(viewport()->palette().color(QPalette::Dark));
  // It is marked valid even for an empty sheet, so the background alone is not painted again on
  // every event.
  pictureValid_ = true;
  if (sheet_.Empty()) return;
  const double scale = PixelsPerUnit();
  // Only the depths in view, and a little more below, so that the frame's bottom line
  // and the labels moved in from the body's end stay out of sight until the end.
  LogSheet view = sheet_;
  const int32_t top = ViewTopDepth();
  int64_t bottom = ViewBottomDepth();
  if (bottom < sheet_.BottomDepth()) {
    // The margin below is a fixed amount in drawing units plus 20 pixels turned into units, both
    // converted into depth units and capped at the sheet's end.
    bottom = std::min<int64_t>(
        sheet_.BottomDepth(),
        bottom + static_cast<int64_t>((400 + 20 / scale) * kDepthUnitsPerMetre / sheet_.UnitsPerMetre()));
  }
  view.ShowDepths(top, static_cast<int32_t>(bottom));
  const int scroll = horizontalScrollBar()->value();
  // The frozen axis' right edge; the next log's own axis pushes it out as it arrives.
  const int shift = scroll > 0 ? FrozenAxisShift() : 0;
  // shift is zero or negative, so the frozen axis narrows and slides out as the next log's axis
  // comes in.
  const int axis = scroll > 0 ? FrozenAxisWidth() + shift : 0;
  const QRect all(QPoint(0, 0), viewport()->size());
  QPainter painter(&picture_);
  // The columns are clipped to the right of the frozen axis so that they do not paint under it.
  if (axis > 0) painter.setClipRect(all.adjusted(axis, 0, 0, 0));
  painter.translate(-scroll, 0);
  painter.scale(scale, scale);
  try {
    DrawSheet(view, session_.Viewer(), painter);
    if (axis > 0) {
      // Scrolled sideways, the first log's axis is drawn again at the left edge, over
      // the place the columns leave free for it.
      painter.resetTransform();
      painter.setClipRect(QRect(0, 0, axis, all.height()));
      painter.translate(shift, 0);
      painter.scale(scale, scale);
      // It is the axis of the log beside it, with that borehole's name.
      const LogSheet::Panel& beside = view.panels[static_cast<size_t>(FrozenAxisPanel() - sheet_.panels.data())];
      PainterSurface surface(painter);
      DrawLogFrame(beside.layout, beside.borehole != nullptr ? beside.borehole->BoringName : String(), surface);
    }
  } catch (...) {
    // An add-on that fails while drawing must not take the program down with it.
    painter.resetTransform();
    painter.setClipping(false);
    painter.setPen(Qt::red);
    painter.drawText(QRect(QPoint(8, 8), viewport()->size() - QSize(16, 16)), Qt::AlignLeft | Qt::AlignTop,
                     tr("この柱状図を描けませんでした (アドオンのエラー)"));
  }
}

void LogView::paintEvent(QPaintEvent*) {
  // A change in the device pixel ratio also changes the wanted size, so the picture is redrawn
  // then too.
  if (!pictureValid_ || picture_.size() != viewport()->size() * viewport()->devicePixelRatioF()) PaintLogs();
  QPainter painter(viewport());
  painter.drawPixmap(0, 0, picture_);
  const int hair = HairY();
  if (hair >= 0) {
    painter.setPen(QPen(kHairColour, 0));
    // The line stops at the sheet's right edge as shown after horizontal scrolling.
    const int right = static_cast<int>(std::ceil(sheet_.Width() * PixelsPerUnit())) - horizontalScrollBar()->value();
    painter.drawLine(0, hair, std::min(right, viewport()->width()), hair);
  }
}

const LogSheet::Panel* LogView::FrozenAxisPanel() const {
  if (sheet_.Empty()) return nullptr;
  // The log whose own axis has scrolled past the left edge.
  const int scroll = horizontalScrollBar()->value();
  const LogSheet::Panel* beside = &sheet_.panels.front();
  for (const LogSheet::Panel& panel : sheet_.panels) {
    // This picks the last panel whose left edge is at or before the scroll position. For example,
    // with panels at 0, 300 and 600 px and a scroll of 350, it picks the second panel.
    if (std::lround(panel.left * PixelsPerUnit()) <= scroll) beside = &panel;
  }
  return beside;
}

int LogView::FrozenAxisShift() const {
  const LogSheet::Panel* beside = FrozenAxisPanel();
  if (beside == nullptr || beside == &sheet_.panels.back()) return 0;
  // This is the next panel's left edge in viewport pixels. With a frozen axis 80 px wide and the
  // next panel at 50, the shift is -30.
  const long next = std::lround(beside[1].left * PixelsPerUnit()) - horizontalScrollBar()->value();
  return static_cast<int>(std::min(0L, next - FrozenAxisWidth()));
}

String LogView::FrozenAxisName() const {
  const LogSheet::Panel* panel = FrozenAxisPanel();
  return panel != nullptr && panel->borehole != nullptr ? panel->borehole->BoringName : String();
}

int LogView::HairY() const {
  if (hairDepth_ < 0 || sheet_.Empty()) return -1;
  // The pointer's position wins over the stored depth.
  const int y = pointerY_ >= 0 ? pointerY_ : YOfDepth(hairDepth_);
  // Never over the header, nor below the end of the log.
  const int header = static_cast<int>(std::ceil(sheet_.HeaderHeight() * PixelsPerUnit()));
  const int end = std::min(viewport()->height() - 1, YOfDepth(sheet_.BottomDepth()));
  return y >= header && y <= end ? y : -1;
}

void LogView::ShowDepth(int64_t depth) {
  // Depths outside the sheet are ignored. Clearing pointerY_ makes the hair show this depth rather
  // than the mouse's.
  if (sheet_.Empty() || depth < sheet_.TopDepth() || depth > sheet_.BottomDepth()) return;
  pointerY_ = -1;
  hairDepth_ = depth;
  if (depth < ViewTopDepth() || depth > ViewBottomDepth()) {
    // Brought to the middle of the body in view.
    const double scale = PixelsPerUnit();
    const double units = static_cast<double>(depth - sheet_.TopDepth()) * sheet_.UnitsPerMetre() / kDepthUnitsPerMetre;
    const double body = viewport()->height() - sheet_.HeaderHeight() * scale;
    // Setting the scroll value also runs scrollContentsBy when it changes, and Qt clamps it into
    // the range.
    verticalScrollBar()->setValue(static_cast<int>(std::lround(units * scale - body / 2)));
  }
  UpdateHair();
}

void LogView::UpdateHair() {
  // While the pointer is over the view, the depth follows it. An empty read-out then clears the
  // depth, so the hair line hides.
  if (pointerY_ >= 0) hairDepth_ = DepthAt(pointerY_);
  const QString text = ReadoutAtDepth(hairDepth_);
  if (text.isEmpty()) hairDepth_ = -1;
  // The update always runs so the line moves, but the signal fires only when the text changes.
  viewport()->update();
  if (text == readout_) return;
  readout_ = text;
  emit ReadoutChanged(text);
}

bool LogView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::MouseMove) {
    pointerY_ = static_cast<QMouseEvent*>(event)->position().toPoint().y();
    UpdateHair();
  } else if (event->type() == QEvent::Leave) {
    // The hair line stays at its depth, and the read-out with it, so that the mouse can
    // go on to the status bar and rest on the read-out for its whole text.
    pointerY_ = -1;
    UpdateHair();
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void LogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // A resize changes the visible body, so the scroll ranges and the picture must be redone.
  UpdateScrollBars();
  Invalidate();
  UpdateHair();
}

void LogView::scrollContentsBy(int, int dy) {
  // The header stays: the whole view is drawn again rather than shifted.
  Invalidate();
  UpdateHair();
  // DepthsScrolled fires only for vertical scrolling.
  if (dy != 0) emit DepthsScrolled(ViewTopDepth());
}

void LogView::wheelEvent(QWheelEvent* event) {
  if (event->modifiers() & Qt::ControlModifier) {
    const int y = event->position().toPoint().y();
    // The depth under the pointer is taken before zooming and put back at the same y, so zooming
    // keeps that depth under the mouse.
    const int64_t depth = DepthAt(y);
    SetZoom(event->angleDelta().y() > 0 ? ZoomSteps::In(zoom_) : ZoomSteps::Out(zoom_));
    if (depth >= 0) PutDepthAt(depth, y);
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

void LogView::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = verticalScrollBar();
  switch (event->key()) {
    // Up and Down move by one metre's worth of pixels; the scroll bar clamps them at its ends.
    case Qt::Key_Up: bar->setValue(bar->value() - GridStep()); break;
    case Qt::Key_Down: bar->setValue(bar->value() + GridStep()); break;
    case Qt::Key_Home: bar->setValue(bar->minimum()); break;
    case Qt::Key_End: bar->setValue(bar->maximum()); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
  }
  event->accept();
}

int LogView::GridStep() const {
  // It is at least 1 pixel, so a tiny zoom still moves the view.
  return std::max(1, static_cast<int>(std::lround(sheet_.UnitsPerMetre() * PixelsPerUnit())));
}

void LogView::PutDepthAt(int64_t depth, int y) {
  const double units = static_cast<double>(depth - sheet_.TopDepth()) * sheet_.UnitsPerMetre() / kDepthUnitsPerMetre;
  // This scrolls so the depth lands at viewport y, the inverse of DepthAt: the depth's pixel from
  // the sheet's top, header included, minus y.
  verticalScrollBar()->setValue(static_cast<int>(std::lround((units + sheet_.HeaderHeight()) * PixelsPerUnit() - y)));
}
