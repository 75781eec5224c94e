/*
 * A group box with two line edits, for the site name and a note, filled in from the title stored
 * in PrintChoices. Title returns the stored TitleBlock with these two texts replaced, so its other
 * fields pass through unchanged. Remember writes the typed texts back into the choices.
 */
#include "host/gui/TitleBox.h"

#include <QFormLayout>
#include <QLineEdit>

#include "host/gui/PrintChoices.h"

TitleBox::TitleBox(const PrintChoices& choices, QWidget* parent)
    : QGroupBox(QStringLiteral("表題欄"), parent), title_(choices.Title()) {
  setObjectName(QStringLiteral("TitleBox"));
  auto* form = new QFormLayout(this);
  // Each edit is a child of the box and holds at most kTitleTextLimit characters.
  const auto line = [this](const char* name, const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setMaxLength(kTitleTextLimit);
    edit->setMinimumWidth(280);
    return edit;
  };
  site_ = line("SiteEdit", title_.site);
  note_ = line("NoteEdit", title_.note);
  form->addRow(QStringLiteral("現場名(&N)"), site_);
  form->addRow(QStringLiteral("備考(&M)"), note_);
}

void TitleBox::SetTexts(const QString& site, const QString& note) {
  site_->setText(site);
  note_->setText(note);
}

TitleBlock TitleBox::Title() const {
  // A copy of title_: fields other than site and note stay as they were read when the box was
  // built.
  TitleBlock title = title_;
  title.site = site_->text();
  title.note = note_->text();
  return title;
}

void TitleBox::Remember(PrintChoices& choices) const { choices.SetTitle(site_->text(), note_->text()); }
