#pragma once

#include <QGroupBox>

#include "host/drawing/TitleBlock.h"
#include "host/gui/Room.h"

class PrintChoices;
class QLineEdit;

// The texts a user types for the title block of printed pages: the site's name and a
// note, each up to kTitleTextLimit characters, filled in with what was typed for the
// project before.
class TitleBox : public QGroupBox {
 public:
  TitleBox(const PrintChoices& choices, QWidget* parent);

  void SetTexts(const QString& site, const QString& note);
  // The project's title block with the typed texts.
  TitleBlock Title() const;
  // Keeps the typed texts for the project.
  void Remember(PrintChoices& choices) const;

 private:
  TitleBlock title_;
  QLineEdit* site_ = nullptr;
  QLineEdit* note_ = nullptr;
};
