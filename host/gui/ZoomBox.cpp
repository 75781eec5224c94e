/*
 * An editable combo box that shows the view's zoom as a percentage and turns an entry picked from
 * the list, or typed and confirmed with Enter, into ZoomChosen or FitWidthChosen. ShowZoom writes
 * the text with signals blocked and records shown_. The box goes back to shown_ whenever an entry
 * is rejected or editing ends without a choice.
 */
#include "host/gui/ZoomBox.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <cmath>

#include "host/gui/ZoomSteps.h"

namespace {

const QString kFitWidth = QStringLiteral("幅に合わせる");

// Rounds to a whole percent: 2.094 becomes "209 %".
QString PercentText(double zoom) { return QStringLiteral("%1 %").arg(std::lround(zoom * 100)); }

}  // namespace

ZoomBox::ZoomBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("ZoomBox"));
  setEditable(true);
  // Typed text never becomes an item of the list.
  setInsertPolicy(QComboBox::NoInsert);
  setToolTip(QStringLiteral("表示倍率"));
  for (const int percent : {50, 75, 100, 150, 200}) addItem(QStringLiteral("%1 %").arg(percent), percent / 100.0);
  addItem(kFitWidth);
  setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Picked from the list, or typed and confirmed; a half-typed number is not applied.
  connect(this, &QComboBox::activated, this, [this](int index) { Choose(itemText(index)); });
  connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { Choose(lineEdit()->text()); });
  // Leaving the field without pressing Enter puts back the zoom that is shown; after Enter the
  // text already shows the new zoom.
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { ShowZoom(shown_); });
  ShowZoom(shown_);
}

void ZoomBox::ShowZoom(double zoom) {
  shown_ = zoom;
  const QSignalBlocker blocker(this);
  // No list item stays current, so only the edit text shows the zoom.
  setCurrentIndex(-1);
  setEditText(PercentText(zoom));
}

void ZoomBox::Choose(const QString& text) {
  if (text == kFitWidth) {
    // Choosing 幅に合わせる sets no number here; the box goes back to the last zoom it showed.
    ShowZoom(shown_);
    emit FitWidthChosen();
    return;
  }
  // Takes digits, with optional decimals, an optional %, and spaces around them: "150" gives 1.5
  // and " 87.5 % " gives 0.875, while "-5" or "1e2" do not match.
  static const QRegularExpression percent(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*%?\\s*$"));
  const QRegularExpressionMatch match = percent.match(text);
  // Text that does not match gives 0, which is below kMinimum and so is rejected.
  const double zoom = match.hasMatch() ? match.captured(1).toDouble() / 100.0 : 0.0;
  if (zoom < ZoomSteps::kMinimum || zoom > ZoomSteps::kMaximum) {
    ShowZoom(shown_);  // not a zoom the view takes: the box shows the one it has
    return;
  }
  ShowZoom(zoom);
  emit ZoomChosen(zoom);
}
