#include "host/gui/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "host/addons/ExceptionText.h"
#include "host/drawing/LogPages.h"
#include "host/gui/DepthRangeBox.h"
#include "host/gui/TaskProgress.h"

PrintDialog::PrintDialog(const LogSheet& sheet, ViewerAddon& viewer, QWidget* parent)
    : QDialog(parent), viewer_(viewer) {
  setObjectName(QStringLiteral("PrintDialog"));
  setWindowTitle(QStringLiteral("印刷"));
  auto* form = new QFormLayout(this);
  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("PaperBox"));
  paper_->addItems({QStringLiteral("A4"), QStringLiteral("A3")});
  form->addRow(QStringLiteral("用紙(&S)"), paper_);
  depths_ = new DepthRangeBox(sheet, this);
  form->addRow(depths_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* preview = buttons->addButton(QStringLiteral("プレビュー(&V)..."), QDialogButtonBox::ActionRole);
  QPushButton* print = buttons->addButton(QStringLiteral("印刷(&P)..."), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  print->setDefault(true);
  form->addRow(buttons);
  connect(preview, &QPushButton::clicked, this, [this] { Preview(); });
  connect(print, &QPushButton::clicked, this, [this] { PrintWithDialog(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void PrintDialog::SetPaper(const QString& name) { paper_->setCurrentText(name); }

void PrintDialog::SetDepths(double fromMetres, double toMetres) { depths_->SetDepths(fromMetres, toMetres); }

LogSheet PrintDialog::ChosenSheet() const { return depths_->ChosenSheet(); }

void PrintDialog::SetUp(QPrinter& printer) const {
  printer.setPageSize(PaperByName(paper_->currentText()));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  printer.setDocName(windowTitle());
}

bool PrintDialog::PrintOn(QPrinter& printer) {
  try {
    TaskProgress progress(this, QStringLiteral("印刷しています..."));
    progress.RunHere([&](const TaskProgress::Progress& step) { PrintSheet(ChosenSheet(), viewer_, printer, step); });
    return true;
  } catch (const TaskCancelled&) {
    printer.abort();
    return false;
  } catch (...) {
    QMessageBox::critical(this, QStringLiteral("印刷"),
                          QStringLiteral("印刷できませんでした: ") + QString::fromStdString(ExceptionText(std::current_exception())));
    return false;
  }
}

bool PrintDialog::Prepare(QPrinter& printer, const QString& title) {
  try {
    ChosenSheet();
    SetUp(printer);
    return true;
  } catch (const PageError& error) {
    QMessageBox::warning(this, title, QString::fromUtf8(error.what()));
    return false;
  }
}

void PrintDialog::Preview() {
  QPrinter printer(QPrinter::HighResolution);
  if (!Prepare(printer, QStringLiteral("印刷プレビュー"))) return;
  QPrintPreviewDialog preview(&printer, this);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintOn(*target); });
  preview.exec();
}

void PrintDialog::PrintWithDialog() {
  QPrinter printer(QPrinter::HighResolution);
  if (!Prepare(printer, QStringLiteral("印刷"))) return;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (PrintOn(printer)) accept();
}
