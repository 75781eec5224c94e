/*
 * Asks the user to pick a borehole for each file, with one combo box per file in the order the
 * files were passed, so file index i refers to files[i] in Chosen and Choose. Each box starts with
 * an item carrying -1, followed by the boreholes carrying their indexes. Both accessors use at(),
 * so an out-of-range file index throws std::out_of_range.
 */
#include "host/gui/GeologyMatchDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <algorithm>

GeologyMatchDialog::GeologyMatchDialog(const std::vector<File>& files, const QStringList& boreholes, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("GeologyMatchDialog"));
  setWindowTitle(QStringLiteral("ボーリング交換用データの対応付け"));
  auto* form = new QFormLayout(this);
  form->addRow(new QLabel(QStringLiteral("次のボーリング交換用データに当たるボーリングが決まりません。ボーリングを選んでください。"), this));
  for (size_t i = 0; i < files.size(); ++i) {
    auto* choice = new QComboBox(this);
    choice->setObjectName(QStringLiteral("GeologyChoice%1").arg(i));
    // Being the first item, it is the one selected at the start, so an untouched box pairs
    // nothing.
    choice->addItem(QStringLiteral("対応付けない"), -1);
    // The item data is the index into boreholes, which is what Chosen returns.
    for (int b = 0; b < boreholes.size(); ++b) choice->addItem(boreholes[b], b);
    const QString name = files[i].boreholeName.isEmpty() ? QStringLiteral("ボーリング名なし")
                                                         : QStringLiteral("「%1」").arg(files[i].boreholeName);
    auto* label = new QLabel(QStringLiteral("%1 (%2)").arg(QFileInfo(files[i].path).fileName(), name), this);
    label->setToolTip(files[i].path);
    form->addRow(label, choice);
    choices_.push_back(choice);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

std::optional<int> GeologyMatchDialog::Chosen(size_t file) const {
  const int borehole = choices_.at(file)->currentData().toInt();
  return borehole < 0 ? std::nullopt : std::optional<int>(borehole);
}

void GeologyMatchDialog::Choose(size_t file, int borehole) {
  QComboBox* choice = choices_.at(file);
  // findData returns -1 for a borehole not in the list, and clamping that to 0 selects 対応付けない, so
  // -1 and unknown indexes both leave the file unpaired.
  choice->setCurrentIndex(std::max(0, choice->findData(borehole)));
}
