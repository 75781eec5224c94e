#pragma once

#include <QWidget>

#include "host/LogLayout.h"
#include "host/Session.h"

// The log of one borehole on screen: the depth axis and the viewer's columns, drawn
// through the painter surface at a zoom of the page (1.0: true size at the screen's
// physical resolution).
// Ctrl + wheel zooms.
class LogView : public QWidget {
  Q_OBJECT

 public:
  LogView(Session& session, QWidget* parent);

  // The borehole to show; null shows nothing. The layout is made anew.
  void ShowBorehole(TBoringLogData* borehole);
  TBoringLogData* Borehole() const { return borehole_; }
  // Lays the log out again, after its data or the viewer's settings changed.
  void Relayout();

  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);
  // The zoom at which the whole width of the log takes that many pixels.
  double FitWidthZoom(int pixels) const;
  int UnitsPerMetre() const { return unitsPerMetre_; }
  void SetUnitsPerMetre(int unitsPerMetre);

 signals:
  void ZoomChanged(double zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  double PixelsPerUnit() const;
  double DotsPerInch() const;

  Session& session_;
  TBoringLogData* borehole_ = nullptr;
  LogLayout layout_;
  double zoom_ = 1.0;
  int unitsPerMetre_ = 1000;
};
