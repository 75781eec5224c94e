/*
 * A dialog holding a DepthRangeBox and two buttons. On accept, the range is checked and, if
 * usable, kept in the shared choices before the dialog closes.
 */
#include "host/gui/ExportDialog.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "host/drawing/LogPages.h"
#include "host/gui/DepthRangeBox.h"
#include "host/gui/PrintChoices.h"

ExportDialog::ExportDialog(const LogSheet& sheet, PrintChoices& choices, QWidget* parent)
    : QDialog(parent), choices_(choices) {
  setObjectName(QStringLiteral("ExportDialog"));
  setWindowTitle(QStringLiteral("柱状図を書き出す"));
  auto* layout = new QVBoxLayout(this);
  depths_ = new DepthRangeBox(sheet, this);
  // The range chosen before for these boreholes fills the boxes before the dialog is shown.
  depths_->Recall(choices);
  layout->addWidget(depths_);
  auto* buttons = new QDialogButtonBox(this);
  // The file chooser comes next, hence the dots.
  QPushButton* next = buttons->addButton(QStringLiteral("書き出す(&E)..."), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  next->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &ExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ExportDialog::SetDepths(double fromMetres, double toMetres) { depths_->SetDepths(fromMetres, toMetres); }

LogSheet ExportDialog::ChosenSheet() const { return depths_->ChosenSheet(); }

void ExportDialog::accept() {
  try {
    // The sheet is discarded; the call is made only to see whether it throws, so an unusable range
    // leaves the dialog open with a message.
    ChosenSheet();
  } catch (const PageError& error) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    return;
  }
  // Only a range that passed is kept, so choices never hold one that was refused.
  depths_->Keep(choices_);
  QDialog::accept();
}
