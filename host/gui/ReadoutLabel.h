#pragma once

#include <QLabel>

#include "host/gui/Room.h"

// The status bar's read-out: one line that takes the width the window gives it and
// never asks for more, so that a long read-out cannot widen the window. What does not
// fit ends in "…", and the whole text is the tool tip.
class ReadoutLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ReadoutLabel(QWidget* parent);

  void SetFullText(const QString& text);
  const QString& FullText() const { return full_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString full_;
};
