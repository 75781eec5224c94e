#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <vector>

#include "host/session/Session.h"
#include "host/drawing/GeologyColumn.h"
#include "host/drawing/LogSheet.h"
#include "host/gui/Room.h"

// The logs of the chosen boreholes side by side on screen, at a zoom of the page (1.0:
// true size at the screen's physical resolution); Ctrl + wheel zooms. The header stays
// at the top while the bodies scroll beneath it, the first log's depth axis stays at the
// left edge while the columns scroll sideways beside it (the corner above it stays both
// ways), and only the depths in view are drawn. Ctrl + wheel zooms about the depth under
// the mouse; the arrow keys scroll by a grid step (a metre), Home and End (also with
// Ctrl) go to the top and bottom of the logs.
// Under the mouse a hair line crosses the logs, and ReadoutChanged tells what every
// curve reads there; the read-out follows the hair line through every scroll, zoom and
// resize. When the mouse leaves the logs the hair line stays at its depth, as ShowDepth
// puts it there without the mouse.
class LogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  LogView(Session& session, QWidget* parent);

  // The boreholes to show, left to right; none shows nothing. The layout is made anew.
  void ShowBoreholes(const std::vector<TBoringLogData*>& boreholes);
  void ShowBorehole(TBoringLogData* borehole);
  // The geology drawn beside the boreholes that have any, and read out at the hair line;
  // the layout is made anew.
  void SetGeology(GeologyByBorehole geology);
  // Which of the geology's columns are drawn; the layout is made anew.
  void SetGeologyColumns(const GeologyColumns& columns);
  const BoreholeGeology& Geology() const { return geology_; }
  // The first borehole shown, or null.
  TBoringLogData* Borehole() const { return boreholes_.empty() ? nullptr : boreholes_.front(); }
  const std::vector<TBoringLogData*>& Boreholes() const { return boreholes_; }
  // The whole sheet, every depth.
  const LogSheet& Sheet() const { return sheet_; }
  // Lays the logs out again, after their data or the viewer's settings changed.
  void Relayout();

  double Zoom() const { return zoom_; }
  // The screen's physical resolution, or its logical one where it reports none.
  double DotsPerInch() const;
  void SetZoom(double zoom);
  // The zoom at which the whole width of the log takes that many pixels.
  double FitWidthZoom(int pixels) const;
  int UnitsPerMetre() const { return unitsPerMetre_; }
  void SetUnitsPerMetre(int unitsPerMetre);
  // How the boreholes side by side line up: on their tops or on elevation (the second
  // scale on the depth axis). The layout is made anew.
  Hang Hanging() const { return hang_; }
  void SetHanging(Hang hang);

  // The width in pixels of the depth axis that stays at the left edge (its right edge
  // line included); 0 without logs.
  int FrozenAxisWidth() const;

  // The depths of the sheet (TDepth values; see LogSheet) whose bodies are in view.
  int32_t ViewTopDepth() const;
  int32_t ViewBottomDepth() const;
  // The depth at a y of the viewport, or -1 in the header or beyond the logs.
  int64_t DepthAt(int y) const;
  // The read-out of a y of the viewport: the depth and every borehole's curves; empty
  // in the header or beyond the logs.
  QString ReadoutAt(int y) const;
  // The read-out at a depth (TDepth value); empty beyond the logs.
  QString ReadoutAtDepth(int64_t depth) const;
  // The y in the viewport of a depth (TDepth value).
  int YOfDepth(int64_t depth) const;

  // The depth the hair line crosses, or -1 without one.
  int64_t HairDepth() const { return hairDepth_; }
  // The y of the hair line in the viewport, or -1 without one.
  int HairY() const;
  // Scrolls the depth (TDepth value) into view where it is not, and puts the hair line
  // there until the mouse moves over the logs.
  void ShowDepth(int64_t depth);
  // The name of the borehole whose depth axis stays at the left edge: the one whose own
  // axis has scrolled past it, and whose columns are beside it (the next log's axis
  // pushes it out, rather than standing beside a copy of itself). Empty without logs.
  String FrozenAxisName() const;

 signals:
  void ZoomChanged(double zoom);
  // The read-out under the mouse; empty when the mouse left the logs.
  void ReadoutChanged(const QString& text);
  // The body scrolled or zoomed: the depth at the top of the view changed.
  void DepthsScrolled(int32_t topDepth);
  // SetGeology gave the boreholes other geology.
  void GeologyChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  double PixelsPerUnit() const;
  // A metre of depth, the grid's step, in pixels.
  int GridStep() const;
  // Scrolls so that the depth (TDepth value) stands at y of the viewport.
  void PutDepthAt(int64_t depth, int y);
  void UpdateScrollBars();
  void Invalidate();
  void PaintLogs();
  const LogSheet::Panel* FrozenAxisPanel() const;
  // How far left the next log's own axis pushes the frozen one as it arrives beside it
  // (0 or less, in pixels), so that the two never stand side by side.
  int FrozenAxisShift() const;
  // Puts the hair line under the mouse (pointerY >= 0) or at the depth, then tells the
  // read-out when it changed.
  void UpdateHair();

  Session& session_;
  std::vector<TBoringLogData*> boreholes_;
  BoreholeGeology geology_;
  LogSheet sheet_;
  double zoom_ = 1.0;
  int unitsPerMetre_ = 1000;
  Hang hang_ = Hang::Tops;
  QPixmap picture_;  // the logs as drawn last; the hair line goes on top
  bool pictureValid_ = false;
  int pointerY_ = -1;        // the mouse's y over the viewport, -1 when elsewhere
  int64_t hairDepth_ = -1;   // where the hair line crosses, -1 nowhere
  QString readout_;          // as told last
};
