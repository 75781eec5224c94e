/*
 * Gathers the options for writing log files. The format rows follow LogFileTypes(), so the combo's
 * index picks the LogFileType, and list rows follow boreholes_, so row i is boreholes_[i].
 * UpdateChoices enables the encoding and ASCII controls by the chosen type, both at construction
 * and on each format change. Options and Chosen read the controls after the dialog closes, and
 * accept refuses to close while no borehole is checked.
 */
#include "host/gui/LogFileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

LogFileDialog::LogFileDialog(const std::vector<TBoringLogData*>& boreholes,
                             const std::vector<TBoringLogData*>& checked, QWidget* parent)
    : QDialog(parent), boreholes_(boreholes) {
  setObjectName(QStringLiteral("LogFileDialog"));
  setWindowTitle(QStringLiteral("検層データを書き出す"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  format_ = new QComboBox(this);
  format_->setObjectName(QStringLiteral("format"));
  // The rows must stay in the order of LogFileTypes(), since ChosenType indexes it by the current
  // row.
  for (const LogFileType& type : LogFileTypes()) {
    format_->addItem(
        QStringLiteral("%1 (*%2)").arg(QString::fromUtf8(type.description), QString::fromLatin1(type.extension)));
  }
  form->addRow(QStringLiteral("形式(&F):"), format_);
  encoding_ = new QComboBox(this);
  encoding_->setObjectName(QStringLiteral("encoding"));
  // Row 0 maps to Cp932 and row 1 to Utf8 in Options, so these two rows must keep this order.
  encoding_->addItem(QStringLiteral("Shift_JIS (コードページ 932)"));
  encoding_->addItem(QStringLiteral("UTF-8 (BOM 付き)"));
  form->addRow(QStringLiteral("CSV の文字コード(&C):"), encoding_);
  ascii_ = new QCheckBox(QStringLiteral("LAS の比抵抗の曲線名を RES1, RES2, ... にする(&A)"), this);
  ascii_->setObjectName(QStringLiteral("ascii"));
  form->addRow(QString(), ascii_);
  layout->addLayout(form);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("boreholes"));
  auto* listLabel = new QLabel(QStringLiteral("ボーリング(&B):"), this);
  listLabel->setBuddy(list_);
  layout->addWidget(listLabel);
  for (TBoringLogData* borehole : boreholes_) {
    auto* item = new QListWidgetItem(QString::fromStdU16String(borehole->BoringName), list_);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A borehole is checked when the same pointer is in checked.
    const bool on = std::find(checked.begin(), checked.end(), borehole) != checked.end();
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(list_);
  auto* all = new QPushButton(QStringLiteral("すべて選ぶ(&S)"), this);
  // This only checks rows; it never unchecks them.
  connect(all, &QPushButton::clicked, this, [this] {
    for (int row = 0; row < list_->count(); ++row) list_->item(row)->setCheckState(Qt::Checked);
  });
  layout->addWidget(all, 0, Qt::AlignLeft);
  auto* buttons = new QDialogButtonBox(this);
  // The file or folder chooser comes next, hence the dots.
  QPushButton* next = buttons->addButton(QStringLiteral("書き出す(&E)..."), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  next->setDefault(true);
  layout->addWidget(buttons);
  // Connected to the overridden accept, so that the check for no chosen borehole runs before
  // closing.
  connect(buttons, &QDialogButtonBox::accepted, this, &LogFileDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(format_, &QComboBox::currentIndexChanged, this, [this] { UpdateChoices(); });
  // Called once here so the enabled states match the first format before any change.
  UpdateChoices();
}

void LogFileDialog::UpdateChoices() {
  const LogFileType& type = ChosenType();
  encoding_->setEnabled(type.encodings);
  ascii_->setEnabled(type.asciiMnemonics);
}

const LogFileType& LogFileDialog::ChosenType() const {
  // An empty combo has index -1, which is clamped to the first type.
  return LogFileTypes()[static_cast<size_t>(std::max(0, format_->currentIndex()))];
}

LogFileOptions LogFileDialog::Options() const {
  LogFileOptions options;
  const LogFileType& type = ChosenType();
  options.format = type.format;
  // The encoding is read from the combo even while the combo is disabled.
  options.encoding = encoding_->currentIndex() == 1 ? CsvEncoding::Utf8 : CsvEncoding::Cp932;
  // A box checked under one format and then left checked under a format without asciiMnemonics
  // gives false.
  options.asciiMnemonics = type.asciiMnemonics && ascii_->isChecked();
  return options;
}

std::vector<TBoringLogData*> LogFileDialog::Chosen() const {
  std::vector<TBoringLogData*> chosen;
  for (int row = 0; row < list_->count(); ++row) {
    if (list_->item(row)->checkState() == Qt::Checked) chosen.push_back(boreholes_[static_cast<size_t>(row)]);
  }
  return chosen;
}

void LogFileDialog::accept() {
  // The warning leaves the dialog open so the user can check boreholes.
  if (Chosen().empty()) {
    QMessageBox::warning(this, windowTitle(), QStringLiteral("書き出すボーリングを選んでください"));
    return;
  }
  QDialog::accept();
}
