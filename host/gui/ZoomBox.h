#pragma once

#include <QComboBox>

#include "host/gui/Room.h"

// The zoom of the log view in the status bar: the zoom it has ("209 %"), a list of the
// usual ones and 幅に合わせる; a percentage typed in and confirmed with Enter is taken
// as well.
class ZoomBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ZoomBox(QWidget* parent);

  // Shows the view's zoom (1.0: 100 %) without telling anyone.
  void ShowZoom(double zoom);

 signals:
  void ZoomChosen(double zoom);
  void FitWidthChosen();

 private:
  void Choose(const QString& text);

  double shown_ = 1.0;
};
