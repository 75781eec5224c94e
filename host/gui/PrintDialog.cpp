#include "host/gui/PrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>

#include "host/ExceptionText.h"
#include "host/LogPages.h"

namespace {
constexpr double kMetre = 100000.0;  // TDepth value of one metre
}

PrintDialog::PrintDialog(const LogSheet& sheet, ViewerAddon& viewer, QWidget* parent)
    : QDialog(parent), sheet_(sheet), viewer_(viewer) {
  setObjectName(QStringLiteral("PrintDialog"));
  setWindowTitle(QStringLiteral("印刷"));
  auto* form = new QFormLayout(this);
  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("PaperBox"));
  paper_->addItems({QStringLiteral("A4"), QStringLiteral("A3")});
  form->addRow(QStringLiteral("用紙(&P)"), paper_);
  const auto depthBox = [this](const char* name, double value) {
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QString::fromUtf8(name));
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" m"));
    box->setRange(sheet_.TopDepth() / kMetre, sheet_.BottomDepth() / kMetre);
    box->setValue(value);
    return box;
  };
  from_ = depthBox("FromBox", sheet_.TopDepth() / kMetre);
  to_ = depthBox("ToBox", sheet_.BottomDepth() / kMetre);
  form->addRow(QStringLiteral("深度 から(&F)"), from_);
  form->addRow(QStringLiteral("深度 まで(&T)"), to_);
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

void PrintDialog::SetDepths(double fromMetres, double toMetres) {
  from_->setValue(fromMetres);
  to_->setValue(toMetres);
}

LogSheet PrintDialog::ChosenSheet() const {
  LogSheet sheet = sheet_;
  LimitDepths(sheet, from_->value(), to_->value());
  return sheet;
}

void PrintDialog::SetUp(QPrinter& printer) const {
  printer.setPageSize(PaperByName(paper_->currentText()));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  printer.setDocName(windowTitle());
}

bool PrintDialog::PrintOn(QPrinter& printer) {
  try {
    PrintSheet(ChosenSheet(), viewer_, printer);
    return true;
  } catch (...) {
    QMessageBox::critical(this, QStringLiteral("印刷"),
                          QStringLiteral("印刷できませんでした: ") + QString::fromStdString(ExceptionText(std::current_exception())));
    return false;
  }
}

void PrintDialog::Preview() {
  QPrinter printer(QPrinter::HighResolution);
  try {
    ChosenSheet();
    SetUp(printer);
  } catch (const PageError& error) {
    QMessageBox::warning(this, QStringLiteral("印刷プレビュー"), QString::fromUtf8(error.what()));
    return;
  }
  QPrintPreviewDialog preview(&printer, this);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { PrintOn(*target); });
  preview.exec();
}

void PrintDialog::PrintWithDialog() {
  QPrinter printer(QPrinter::HighResolution);
  try {
    ChosenSheet();
    SetUp(printer);
  } catch (const PageError& error) {
    QMessageBox::warning(this, QStringLiteral("印刷"), QString::fromUtf8(error.what()));
    return;
  }
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (PrintOn(printer)) accept();
}
