#pragma once

#include <QAbstractScrollArea>
#include <vector>

#include "host/drawing/GeologyColumn.h"
#include "host/drawing/SectionLayout.h"
#include "host/gui/Room.h"

// The geological section of the boreholes chosen in the window (表示 → 断面図,
// SectionWindow.h): the section as `borehole-host section` draws it (SectionDrawing.h),
// at 1:500 across and the log view's scale down, scrolled, and zoomed as the log view is
// (Ctrl + wheel, through the same steps).
class SectionView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  SectionView(ViewerAddon& viewer, Section section, QWidget* parent = nullptr);

  const Section& Shown() const { return section_; }
  // Shows another layout of the section, at the same zoom and place.
  void SetSection(Section section);
  double Zoom() const { return zoom_; }
  void SetZoom(double zoom);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  double PixelsPerUnit() const;
  void UpdateScrollBars();

  ViewerAddon& viewer_;
  Section section_;
  double zoom_ = 1.0;
};
