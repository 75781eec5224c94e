/*
 * Fills the box with A4 and A3 and selects the paper the choices remember.
 */
#include "host/gui/PaperBox.h"

PaperBox::PaperBox(const PrintChoices& choices, QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("PaperBox"));
  addItems({QStringLiteral("A4"), QStringLiteral("A3")});
  setCurrentText(choices.Paper());
}
