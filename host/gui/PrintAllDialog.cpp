/*
 * Lets the user tick boreholes, pick paper, depths and title, then prints them or saves them as
 * one PDF. The constructor lays out the checklist, the paper box, the depth range and the title
 * box, and wires the buttons. Save and print first run Check, which builds the sheets once so a
 * bad choice warns before any chooser opens. They then build the sheets again and draw them under
 * a cancellable TaskProgress. Only a successful run calls accept, and done stores the paper,
 * depths and title in the print choices on every close.
 */
#include "host/gui/PrintAllDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>

#include "host/addons/ExceptionText.h"
#include "host/drawing/LogExport.h"
#include "host/drawing/LogPages.h"
#include "host/files/UserFile.h"
#include "host/gui/DepthRangeBox.h"
#include "host/gui/FileToWrite.h"
#include "host/gui/PaperBox.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/TaskProgress.h"
#include "host/gui/TitleBox.h"

// all_ is built from the parameters, not the members, and gives the depth box the depths any
// borehole reaches before any is ticked.
PrintAllDialog::PrintAllDialog(const std::vector<TBoringLogData*>& boreholes,
                               const std::vector<TBoringLogData*>& chosen, ViewerAddon& viewer,
                               int32_t unitsPerMetre, PrintChoices& choices, QWidget* parent,
                               const BoreholeGeology& geology, Hang hang)
    : QDialog(parent),
      boreholes_(boreholes),
      viewer_(viewer),
      unitsPerMetre_(unitsPerMetre),
      geology_(geology),
      hang_(hang),
      choices_(choices),
      all_(LayoutSheet(viewer, boreholes, unitsPerMetre, geology)) {
  setObjectName(QStringLiteral("PrintAllDialog"));
  setWindowTitle(QStringLiteral("すべて印刷"));
  auto* form = new QFormLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("BoringChecks"));
  for (TBoringLogData* borehole : boreholes_) {
    auto* item = new QListWidgetItem(QString::fromStdU16String(borehole->BoringName), list_);
    // Checkable but not selectable, so the ticks alone mark the choice.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
  }
  // With one or no borehole chosen, all start ticked: chosen {B2} ticks every row, while chosen
  // {B1, B3} ticks only those two.
  Tick(chosen.size() > 1 ? chosen : boreholes_);
  form->addRow(QStringLiteral("ボーリング(&B)"), list_);
  paper_ = new PaperBox(choices, this);
  form->addRow(QStringLiteral("用紙(&S)"), paper_);
  depths_ = new DepthRangeBox(all_, this);
  depths_->Recall(choices);
  depths_->WarnFor(Ticked());
  form->addRow(depths_);
  // Connected only once depths_ exists, because the Tick above already emits itemChanged for each
  // row. Later Tick calls refresh the warning through it.
  connect(list_, &QListWidget::itemChanged, this, [this] { depths_->WarnFor(Ticked()); });
  title_ = new TitleBox(choices, this);
  form->addRow(title_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(QStringLiteral("PDF に保存(&D)..."), QDialogButtonBox::ActionRole);
  QPushButton* print = buttons->addButton(QStringLiteral("印刷(&P)..."), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::RejectRole);
  print->setDefault(true);
  form->addRow(buttons);
  connect(save, &QPushButton::clicked, this, [this] { SaveWithChooser(); });
  // The AcceptRole button's accepted signal is left unconnected, so the dialog closes only when
  // PrintWithDialog succeeds and calls accept itself.
  connect(print, &QPushButton::clicked, this, [this] { PrintWithDialog(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Row n is boreholes_[n], since the rows were added in that order and none are added or removed
// afterwards.
std::vector<TBoringLogData*> PrintAllDialog::Ticked() const {
  std::vector<TBoringLogData*> ticked;
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->checkState() == Qt::Checked) ticked.push_back(boreholes_[static_cast<size_t>(row)]);
  }
  return ticked;
}

// Boreholes not in the project are ignored, and every row not found is unticked.
void PrintAllDialog::Tick(const std::vector<TBoringLogData*>& boreholes) {
  for (int row = 0; row < list_->count(); ++row) {
    const bool tick = std::find(boreholes.begin(), boreholes.end(), boreholes_[static_cast<size_t>(row)]) != boreholes.end();
    list_->item(row)->setCheckState(tick ? Qt::Checked : Qt::Unchecked);
  }
}

void PrintAllDialog::SetPaper(const QString& name) { paper_->setCurrentText(name); }

void PrintAllDialog::SetDepths(double fromMetres, double toMetres) { depths_->SetDepths(fromMetres, toMetres); }

// Checks run in order: no tick, then the title block, then the depths. The first failure raises
// PageError before any sheet is built.
std::vector<LogSheet> PrintAllDialog::Sheets() const {
  const std::vector<TBoringLogData*> ticked = Ticked();
  if (ticked.empty()) throw PageError("印刷するボーリングを選んでください");
  CheckTitleBlock(title_->Title());
  depths_->ChosenSheet();  // refuses values beyond every log
  return SheetsToPrint(viewer_, ticked, unitsPerMetre_, depths_->FromMetres(), depths_->ToMetres(), nullptr, geology_, hang_);
}

// A dry run of Sheets; the sheets are thrown away and built again when printing or saving.
bool PrintAllDialog::Check() {
  try {
    Sheets();
    return true;
  } catch (const PageError& error) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    return false;
  }
}

bool PrintAllDialog::SaveAs(const QString& path) {
  try {
    const std::vector<LogSheet> sheets = Sheets();
    TaskProgress progress(this, QStringLiteral("%1 を書き出しています...").arg(QFileInfo(path).fileName()));
    progress.RunHere([&](const TaskProgress::Progress& step) {
      ExportPages(sheets, viewer_, path, PaperByName(paper_->currentText()), title_->Title(), step);
    });
    // Remembered only after the export returned without error.
    choices_.SetFileWritten(path);
    return true;
  } catch (const TaskCancelled&) {
    return false;  // nothing was written
  } catch (const PageError& error) {
    QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
  } catch (const FileError& error) {
    QMessageBox::critical(this, windowTitle(),
                          QStringLiteral("%1 を書き込めません: %2").arg(path, QString::fromUtf8(error.what())));
  } catch (...) {
    QMessageBox::critical(this, windowTitle(),
                          QStringLiteral("柱状図を描けません: ") + QString::fromStdString(ExceptionText(std::current_exception())));
  }
  // Every failure other than a cancel has been shown to the user by this point.
  return false;
}

bool PrintAllDialog::PrintOn(QPrinter& printer) {
  try {
    const std::vector<LogSheet> sheets = Sheets();
    TaskProgress progress(this, QStringLiteral("印刷しています..."));
    progress.RunHere([&](const TaskProgress::Progress& step) {
      PrintSheets(sheets, viewer_, printer, title_->Title(), step);
    });
    // Only PDF output leaves a file to remember; a real printer has none.
    if (printer.outputFormat() == QPrinter::PdfFormat) choices_.SetFileWritten(printer.outputFileName());
    return true;
  } catch (const TaskCancelled&) {
    // Aborts the print run so the pages already drawn are discarded.
    printer.abort();
    return false;
  } catch (...) {
    QMessageBox::critical(this, windowTitle(),
                          QStringLiteral("印刷できませんでした: ") + QString::fromStdString(ExceptionText(std::current_exception())));
    return false;
  }
}

void PrintAllDialog::SaveWithChooser() {
  if (!Check()) return;
  // The suggested name comes from the ticked boreholes. The single PDF filter is the one selected.
  const std::optional<ChosenFile> file =
      ChooseFileToWrite(this, QStringLiteral("PDF に保存"), choices_.DefaultPath(Ticked(), QStringLiteral(".pdf")),
                        {{QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf")}}, 0);
  // A cancelled chooser or a failed save leaves the dialog open for another try.
  if (file && SaveAs(file->path)) accept();
}

void PrintAllDialog::PrintWithDialog() {
  if (!Check()) return;
  QPrinter printer(QPrinter::HighResolution);
  choices_.SetUpPrinter(printer, paper_->currentText(), Ticked());
  QPrintDialog dialog(&printer, this);
  // Cancelling the printer dialog leaves this dialog open.
  if (dialog.exec() != QDialog::Accepted) return;
  if (PrintOn(printer)) accept();
}

// accept and reject both end here, so closing with 閉じる still keeps the choices.
void PrintAllDialog::done(int result) {
  choices_.SetPaper(paper_->currentText());
  depths_->Keep(choices_);
  title_->Remember(choices_);
  QDialog::done(result);
}
