#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <vector>

#include "host/commands/Session.h"
#include "host/drawing/LogSheet.h"
#include "host/gui/Room.h"

// The logs of the chosen boreholes side by side on screen, at a zoom of the page (1.0:
// true size at the screen's physical resolution); Ctrl + wheel zooms. The header stays
// at the top while the bodies scroll beneath it, the first log's depth axis stays at the
// left edge while the columns scroll sideways beside it (the corner above it stays both
// ways), and only the depths in view are drawn.
// Under the mouse a hair line crosses the logs, and ReadoutChanged tells what every
// curve reads there.
class LogView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  LogView(Session& session, QWidget* parent);

  // The boreholes to show, left to right; none shows nothing. The layout is made anew.
  void ShowBoreholes(const std::vector<TBoringLogData*>& boreholes);
  void ShowBorehole(TBoringLogData* borehole);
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

  // The width in pixels of the depth axis that stays at the left edge (its right edge
  // line included); 0 without logs.
  int FrozenAxisWidth() const;

  // The depths (TDepth values) whose bodies are in view.
  int32_t ViewTopDepth() const;
  int32_t ViewBottomDepth() const;
  // The depth at a y of the viewport, or -1 in the header or beyond the logs.
  int64_t DepthAt(int y) const;
  // The read-out of a y of the viewport: the depth and every borehole's curves; empty
  // in the header or beyond the logs.
  QString ReadoutAt(int y) const;

 signals:
  void ZoomChanged(double zoom);
  // The read-out under the mouse; empty when the mouse left the logs.
  void ReadoutChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  double PixelsPerUnit() const;
  void UpdateScrollBars();
  void Invalidate();
  void PaintLogs();
  void SetHair(int y);

  Session& session_;
  std::vector<TBoringLogData*> boreholes_;
  LogSheet sheet_;
  double zoom_ = 1.0;
  int unitsPerMetre_ = 1000;
  QPixmap picture_;  // the logs as drawn last; the hair line goes on top
  bool pictureValid_ = false;
  int hairY_ = -1;
};
