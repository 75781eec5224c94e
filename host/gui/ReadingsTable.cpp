/*
 * Shows a borehole's readings in a row-selecting table through the ReadingsModel it owns, and
 * fills that model only when the table can be seen. ShowBorehole stores the borehole and geology
 * and reads them at once if the table is visible. If the table is hidden, it empties the model and
 * marks the table stale, so that showEvent does the read on the next show. Read fills the model
 * and sizes each column from its header or a sample number, and sizeHint adds up those widths.
 * Moving the current row emits DepthChosen with that row's depth, and Ctrl+C copies SelectionText.
 */
#include "host/gui/ReadingsTable.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

ReadingsTable::ReadingsTable(QWidget* parent) : QTableView(parent), model_(this) {
  setObjectName(QStringLiteral("ReadingsTable"));
  setModel(&model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setWordWrap(false);
  // Rows of one height, so that the view never measures a million of them.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Six pixels of padding around one line of text; in Fixed mode every row has this height.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->hide();
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setStretchLastSection(true);
  // Fires for keyboard moves as well as clicks; an invalid current index, as after the model is
  // reset, emits nothing.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) emit DepthChosen(model_.DepthOf(current.row()));
  });
}

void ReadingsTable::ShowBorehole(TBoringLogData* borehole, std::shared_ptr<const BedBorehole> geology) {
  // A million readings take a moment to order: a hidden table waits until it is shown,
  // holding nothing of the data meanwhile.
  borehole_ = borehole;
  geology_ = std::move(geology);
  // Decided anew on each call, so a read made while visible also cancels a read that an earlier
  // hidden call left pending.
  stale_ = !isVisible();
  if (stale_) {
    // Resets only a model that holds something, so a hidden table keeps no data of the old
    // borehole either.
    if (model_.Borehole() != nullptr) model_.ShowBorehole(nullptr);
    return;
  }
  Read();
}

void ReadingsTable::showEvent(QShowEvent* event) {
  QTableView::showEvent(event);
  if (stale_) {
    stale_ = false;
    Read();
  }
}

void ReadingsTable::Read() {
  model_.ShowBorehole(borehole_, geology_.get());
  // The columns fit their names, measured on the header only (not on every row).
  for (int column = 0; column < model_.columnCount(); ++column) {
    const QString name = model_.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The wider of the header text and a sample value, plus 24 px: a 40 px header against a 56 px
    // "00000.00" gives 80 px.
    setColumnWidth(column, std::max(horizontalHeader()->fontMetrics().horizontalAdvance(name),
                                    fontMetrics().horizontalAdvance(QStringLiteral("00000.00"))) +
                               24);
  }
  updateGeometry();
}

QSize ReadingsTable::sizeHint() const {
  // Frame on both sides plus the vertical scroll bar, which a long list of readings will show.
  int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int column = 0; column < model_.columnCount(); ++column) width += columnWidth(column);
  return {width, QTableView::sizeHint().height()};
}

void ReadingsTable::ScrollToDepth(int64_t depth) {
  const int row = model_.RowAt(depth);
  // RowAt gives a negative row when no row matches, and then the view stays where it is.
  if (row >= 0) scrollTo(model_.index(row, 0), QAbstractItemView::PositionAtTop);
}

QString ReadingsTable::SelectionText() const { return model_.Text(selectionModel()->selection()); }

void ReadingsTable::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    const QString text = SelectionText();
    // An empty selection leaves the clipboard as it was, but the key is still accepted so the base
    // class does not handle Copy as well.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}
