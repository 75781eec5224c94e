#pragma once

#include <QComboBox>

#include "host/gui/PrintChoices.h"
#include "host/gui/Room.h"

// The paper a print goes on, A4 or A3; at first the one chosen last.
class PaperBox : public QComboBox {
 public:
  PaperBox(const PrintChoices& choices, QWidget* parent);
};
