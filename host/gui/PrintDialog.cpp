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
#include "host/gui/PaperBox.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/TaskProgress.h"
#include "host/gui/TitleBox.h"

namespace {

std::vector<TBoringLogData*> BoreholesOf(const LogSheet& sheet) {
  std::vector<TBoringLogData*> boreholes;
  for (const LogSheet::Panel& panel : sheet.panels) boreholes.push_back(panel.borehole);
  return boreholes;
}

}  // namespace

PrintDialog::PrintDialog(const LogSheet& sheet, ViewerAddon& viewer, PrintChoices& choices, QWidget* parent)
    : QDialog(parent), sheet_(sheet), viewer_(viewer), choices_(choices) {
  setObjectName(QStringLiteral("PrintDialog"));
  setWindowTitle(QStringLiteral("印刷"));
  auto* form = new QFormLayout(this);
  paper_ = new PaperBox(choices, this);
  form->addRow(QStringLiteral("用紙(&S)"), paper_);
  depths_ = new DepthRangeBox(sheet, this);
  depths_->Recall(choices);
  form->addRow(depths_);
  title_ = new TitleBox(choices, this);
  form->addRow(title_);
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
  choices_.SetUpPrinter(printer, paper_->currentText(), BoreholesOf(sheet_));
}

bool PrintDialog::PrintOn(QPrinter& printer) {
  try {
    TaskProgress progress(this, QStringLiteral("印刷しています..."));
    const TitleBlock title = title_->Title();
    progress.RunHere(
        [&](const TaskProgress::Progress& step) { PrintSheet(ChosenSheet(), viewer_, printer, title, step); });
    if (printer.outputFormat() == QPrinter::PdfFormat) choices_.SetFileWritten(printer.outputFileName());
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
    CheckTitleBlock(title_->Title());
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

void PrintDialog::done(int result) {
  // Remembered however the dialog closes: the next print starts from here.
  choices_.SetPaper(paper_->currentText());
  depths_->Keep(choices_);
  title_->Remember(choices_);
  QDialog::done(result);
}
