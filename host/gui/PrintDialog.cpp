/*
 * Builds the print dialog over its own copy of the sheet. Any change of paper, orientation, scale
 * or depths runs UpdatePages, which rescales the copy and shows what PlanPages makes of it.
 * Preview and Print both pass through Prepare, which checks the depths and the title block and
 * sets the printer up through PrintChoices, before Qt's dialog takes over. PrintOn then draws the
 * chosen sheet under a TaskProgress. done writes the paper, orientation, depths and titles back to
 * PrintChoices whichever way the dialog closes.
 */
#include "host/gui/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>

#include "host/addons/ExceptionText.h"
#include "host/drawing/LogPages.h"
#include "host/drawing/Units.h"
#include "host/gui/DepthRangeBox.h"
#include "host/gui/PaperBox.h"
#include "host/gui/PrintChoices.h"
#include "host/gui/TaskProgress.h"
#include "host/gui/TitleBox.h"

namespace {

// Gives one entry per panel in panel order, null boreholes included; DefaultPath skips the nulls.
std::vector<TBoringLogData*> BoreholesOf(const LogSheet& sheet) {
  std::vector<TBoringLogData*> boreholes;
  for (const LogSheet::Panel& panel : sheet.panels) boreholes.push_back(panel.borehole);
  return boreholes;
}

}  // namespace

// windowScale_ is the denominator of the window's scale: a sheet at
// kDrawingUnitsPerMetreAtFullSize / 200 units per metre gives 200. std::max keeps a zero or
// negative value from being a divisor.
PrintDialog::PrintDialog(const LogSheet& sheet, ViewerAddon& viewer, PrintChoices& choices, QWidget* parent)
    : QDialog(parent),
      sheet_(sheet),
      windowScale_(kDrawingUnitsPerMetreAtFullSize / std::max(1, sheet.UnitsPerMetre())),
      viewer_(viewer),
      choices_(choices) {
  setObjectName(QStringLiteral("PrintDialog"));
  setWindowTitle(QStringLiteral("印刷"));
  auto* form = new QFormLayout(this);
  paper_ = new PaperBox(choices, this);
  form->addRow(QStringLiteral("用紙(&S)"), paper_);
  orientation_ = new QComboBox(this);
  orientation_->setObjectName(QStringLiteral("OrientationBox"));
  orientation_->addItem(QStringLiteral("縦"), QPageLayout::Portrait);
  orientation_->addItem(QStringLiteral("横"), QPageLayout::Landscape);
  // The combo boxes are filled before any signal is connected, so setting them here does not call
  // UpdatePages while pages_ is still null.
  SetOrientation(choices.Orientation());
  form->addRow(QStringLiteral("向き(&O)"), orientation_);
  scale_ = new QComboBox(this);
  scale_->setObjectName(QStringLiteral("ScaleBox"));
  // Each item's data is the scale's denominator; 0 stands for fitting to the paper's width.
  for (const int scale : {100, 200, 500}) scale_->addItem(QStringLiteral("1/%1").arg(scale), scale);
  scale_->addItem(QStringLiteral("用紙の幅に合わせる"), 0);
  // A window scale that is not among the presets, such as 1/250, is added at the top so the dialog
  // opens at the window's scale.
  if (scale_->findData(windowScale_) < 0) scale_->insertItem(0, QStringLiteral("1/%1").arg(windowScale_), windowScale_);
  scale_->setCurrentIndex(scale_->findData(windowScale_));
  form->addRow(QStringLiteral("縮尺(&C)"), scale_);
  depths_ = new DepthRangeBox(sheet_, this);
  // Recall restores the depths remembered for this sheet's boreholes in this project.
  depths_->Recall(choices);
  form->addRow(depths_);
  pages_ = new QLabel(this);
  pages_->setObjectName(QStringLiteral("PageCount"));
  form->addRow(QString(), pages_);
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
  const auto changed = [this] { UpdatePages(); };
  connect(paper_, &QComboBox::currentIndexChanged, this, changed);
  connect(orientation_, &QComboBox::currentIndexChanged, this, changed);
  connect(scale_, &QComboBox::currentIndexChanged, this, changed);
  depths_->OnChange(changed);
  // Fills the page count once for the starting choices, since no signal has fired yet.
  UpdatePages();
}

void PrintDialog::SetPaper(const QString& name) { paper_->setCurrentText(name); }

void PrintDialog::SetOrientation(QPageLayout::Orientation orientation) {
  orientation_->setCurrentIndex(orientation_->findData(orientation));
}

// A scale not in the list selects the first item, because findData gives -1 and std::max turns it
// into 0.
void PrintDialog::SetScale(int scale) { scale_->setCurrentIndex(std::max(0, scale_->findData(scale))); }

QPageLayout::Orientation PrintDialog::Orientation() const {
  return static_cast<QPageLayout::Orientation>(orientation_->currentData().toInt());
}

// Data 0, the "fit to width" item, chooses kWidth; every other item prints at true scale.
PaperFit PrintDialog::Fit() const { return scale_->currentData().toInt() == 0 ? PaperFit::kWidth : PaperFit::kTrueScale; }

// These are the same 10 mm margins that SetUpPrinter gives the printer, so the page count shown
// matches the printed one.
QPageLayout PrintDialog::Paper() const {
  return QPageLayout(PaperByName(paper_->currentText()),
                     Orientation(), QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter);
}

void PrintDialog::UpdatePages() {
  // Fitted to the paper, the logs are laid out at the scale of the window.
  const int scale = scale_->currentData().toInt();
  // This uses integer division. For 1/500 the sheet gets kDrawingUnitsPerMetreAtFullSize / 500
  // units per metre; when fitted to width it is laid out at windowScale_.
  sheet_.SetUnitsPerMetre(kDrawingUnitsPerMetreAtFullSize / (scale > 0 ? scale : windowScale_));
  pages_->setText(PagesText());
}

QString PrintDialog::PagesText() const {
  try {
    // PlanPages or ChosenSheet raise PageError for choices that cannot be printed; the label then
    // shows an empty text.
    const PagePlan plan = PlanPages(ChosenSheet(), Paper(), Fit());
    QString text = QStringLiteral("%1 ページ").arg(plan.pages.size());
    if (plan.strips > 1) {
      // The rows are the pages divided by the strips: 6 pages in 2 strips reads "横 2 × 縦 3".
      text += QStringLiteral(" (横 %1 × 縦 %2)").arg(plan.strips).arg(plan.pages.size() / plan.strips);
    }
    // A shrink below 1 means fitting to the width made the logs smaller, so the scale that results
    // is shown.
    if (plan.shrink < 1) text += QStringLiteral("、縮尺 1/%1 に縮小").arg(plan.scale);
    return text;
  } catch (const PageError&) {
    return QString();
  }
}

void PrintDialog::SetDepths(double fromMetres, double toMetres) { depths_->SetDepths(fromMetres, toMetres); }

LogSheet PrintDialog::ChosenSheet() const { return depths_->ChosenSheet(); }

void PrintDialog::SetUp(QPrinter& printer) const {
  // The file is named after every panel's borehole in sheet_, whatever depths are chosen.
  choices_.SetUpPrinter(printer, paper_->currentText(), BoreholesOf(sheet_),
                        Orientation());
}

bool PrintDialog::PrintOn(QPrinter& printer) {
  try {
    TaskProgress progress(this, QStringLiteral("印刷しています..."));
    const TitleBlock title = title_->Title();
    // The title block is read once, before drawing starts, and the task lambda uses that copy.
    progress.RunHere(
        [&](const TaskProgress::Progress& step) { PrintSheet(ChosenSheet(), viewer_, printer, title, step, Fit()); });
    // Only PDF output records its folder, so the next default path for this project points there.
    if (printer.outputFormat() == QPrinter::PdfFormat) choices_.SetFileWritten(printer.outputFileName());
    return true;
  } catch (const TaskCancelled&) {
    // A cancelled task aborts the printer's run, and false is returned without a message.
    printer.abort();
    return false;
  } catch (...) {
    // Any other exception becomes an error box; returning false keeps the print dialog open.
    QMessageBox::critical(this, QStringLiteral("印刷"),
                          QStringLiteral("印刷できませんでした: ") + QString::fromStdString(ExceptionText(std::current_exception())));
    return false;
  }
}

bool PrintDialog::Prepare(QPrinter& printer, const QString& title) {
  try {
    // ChosenSheet is called only for its check: it raises PageError for unusable depths, and its
    // result is not used.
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
  // The preview calls PrintOn on each paintRequested, for example after a change in its page
  // setup; closing the preview leaves this dialog open.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintOn(*target); });
  preview.exec();
}

void PrintDialog::PrintWithDialog() {
  QPrinter printer(QPrinter::HighResolution);
  if (!Prepare(printer, QStringLiteral("印刷"))) return;
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The dialog closes only after a print that succeeded; a cancel in Qt's dialog or a failed print
  // leaves it open.
  if (PrintOn(printer)) accept();
}

void PrintDialog::done(int result) {
  // Remembered however the dialog closes: the next print starts from here.
  choices_.SetPaper(paper_->currentText());
  choices_.SetOrientation(Orientation());
  depths_->Keep(choices_);
  title_->Remember(choices_);
  QDialog::done(result);
}
