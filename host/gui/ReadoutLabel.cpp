/*
 * Keeps the full text and shows it cut on the right to the label's current width, working this out
 * again on each change of text and each resize. Its size hints report zero width, so only the
 * layout decides how wide it is. The tool tip carries the full text only when the shown text was
 * cut.
 */
#include "host/gui/ReadoutLabel.h"

#include <QFontMetrics>
#include <algorithm>

ReadoutLabel::ReadoutLabel(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("Readout"));
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ReadoutLabel::SetFullText(const QString& text) {
  // The same text again skips the work of eliding.
  if (text == full_) return;
  full_ = text;
  Elide();
}

QSize ReadoutLabel::sizeHint() const { return {0, QLabel::sizeHint().height()}; }

QSize ReadoutLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void ReadoutLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ReadoutLabel::Elide() {
  const int room = contentsRect().width();
  // The width can be negative before the first layout; it is clamped to zero, which shows no text.
  const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, room));
  setText(shown);
  setToolTip(shown == full_ ? QString() : full_);
}
