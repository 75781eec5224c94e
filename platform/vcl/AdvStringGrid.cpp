/*
 * Builds a string grid on a QTableWidget. The fixed row is the horizontal header and the fixed
 * column is the vertical header. The cell where both meet is the corner button, whose text lives
 * in corner_, and the other cells are table items shifted by fixed_cols_ and fixed_rows_.
 * GridView, GridHeader and GridDelegate hold a reference to the grid, read its options, colours
 * and current cell while painting, and draw through PaintCell. A Qt section is one pixel larger
 * than the grid's width or height wherever a grid line is drawn. Shape and option changes go
 * through Reshape, which rebuilds the view, while colour setters only repaint.
 */
#include "platform/vcl/AdvStringGrid.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QRect>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "platform/vcl/Qtbridge.h"

EInvalidGridOperation::~EInvalidGridOperation() = default;

namespace {

// One cell as the grid draws it: background, text two pixels in, vertically centred,
// and the grid lines on its right and bottom edges. rect includes the lines.
void PaintCell(QPainter& painter, const QRect& rect, int32_t col_line, int32_t row_line, const QColor& background,
               const QColor& text_color, const QFont& font, const QString& text, const QColor& line_color,
               bool raised, const QPalette& palette) {
  // The lines come off the right and bottom, so cell is only the area for background and text;
  // with col_line 1, a 65-pixel-wide rect gives a 64-pixel-wide cell.
  const QRect cell = rect.adjusted(0, 0, -col_line, -row_line);
  painter.fillRect(cell, background);
  // The bevel needs at least two pixels each way, or its light and dark lines would fall on the
  // same pixels.
  if (raised && cell.width() > 1 && cell.height() > 1) {
    painter.setPen(ColorToQColor(clBtnHighlight, palette));
    painter.drawLine(cell.topLeft(), cell.topRight());
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
    painter.setPen(ColorToQColor(clBtnShadow, palette));
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomRight());
  }
  if (!text.isEmpty()) {
    // The clip keeps long text inside the cell; save and restore lift the clip again, so the grid
    // lines drawn afterwards are not cut off.
    painter.save();
    painter.setClipRect(cell);
    painter.setFont(font);
    painter.setPen(text_color);
    painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
  }
  painter.setPen(line_color);
  // Each line sits on the pixel taken off rect and runs to rect's far edge, so the right and
  // bottom lines meet at the corner.
  if (col_line > 0) painter.drawLine(cell.right() + 1, cell.top(), cell.right() + 1, rect.bottom());
  if (row_line > 0) painter.drawLine(cell.left(), cell.bottom() + 1, rect.right(), cell.bottom() + 1);
}

}  // namespace

// The grid's widget. Home and End go to the first and last row, as in the classic grid.
class GridView final : public QTableWidget {
 public:
  explicit GridView(TAdvStringGrid& grid) : grid_(grid) {
    // Disabled so that a click on the corner selects nothing.
    setCornerButtonEnabled(false);
    // The corner button is found as the view's button child; the filter lets eventFilter paint it
    // like a header.
    corner_ = findChild<QAbstractButton*>();
    corner_->installEventFilter(this);
  }

  using QTableWidget::updateGeometries;

 protected:
  // With the focus, a dotted frame inside the current row (or cell), as the classic grid
  // draws it.
  void paintEvent(QPaintEvent* event) override {
    QTableWidget::paintEvent(event);
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) return;
    QRect rect = visualRect(current);
    // With goRowSelect the frame spans the whole row, from the first column's rectangle to the
    // last one's.
    if ((grid_.options_ & goRowSelect) != 0) {
      rect = visualRect(model()->index(current.row(), 0)).united(visualRect(model()->index(current.row(), columnCount() - 1)));
    }
    QPainter painter(viewport());
    painter.setPen(QPen(ColorToQColor(grid_.selection_text_color_, palette()), 1, Qt::DotLine));
    painter.drawRect(rect.adjusted(1, 1, -3, -3));  // inside the cell's lines
  }
  void focusInEvent(QFocusEvent* event) override {
    QTableWidget::focusInEvent(event);
    // Repainting shows or removes the focus frame that paintEvent draws only while the view has
    // the focus.
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QTableWidget::focusOutEvent(event);
    viewport()->update();
  }

  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex current = currentIndex();
    // Home and End keep the current column; every other action moves as the table does.
    if (action == MoveHome) return model()->index(0, current.column());
    if (action == MoveEnd) return model()->index(rowCount() - 1, current.column());
    return QTableWidget::moveCursor(action, modifiers);
  }

  // The corner cell is drawn like the headers.
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only paint events of the corner button are handled here; all other events go on to
    // QTableWidget.
    if (watched != corner_ || event->type() != QEvent::Paint) return QTableWidget::eventFilter(watched, event);
    QPainter painter(corner_);
    const QPalette& p = palette();
    // Column 0 and row 0 decide the corner's lines, so the fixed-line options apply when there are
    // a fixed row and a fixed column.
    PaintCell(painter, corner_->rect(), grid_.ColLine(0), grid_.RowLine(0), ColorToQColor(clBtnFace, p),
              p.color(QPalette::ButtonText), font(), ToQ(grid_.corner_), ColorToQColor(grid_.grid_line_color_, p),
              true, p);
    // Answering true keeps the button from painting itself over this.
    return true;
  }

 private:
  TAdvStringGrid& grid_;
  QWidget* corner_ = nullptr;
};

// The fixed row (horizontal) or the fixed column (vertical), in the classic raised style
// with the fixed font.
class GridHeader final : public QHeaderView {
 public:
  GridHeader(Qt::Orientation orientation, TAdvStringGrid& grid) : QHeaderView(orientation), grid_(grid) {
    // A minimum of 0 lets a column or row be set to width or height 0.
    setMinimumSectionSize(0);
    // Header clicks select nothing, since fixed cells cannot be selected.
    setSectionsClickable(false);
    setHighlightSections(false);
  }

 protected:
  // Beyond the last section the grid shows its own colour, as below the last row.
  void paintEvent(QPaintEvent* event) override {
    QHeaderView::paintEvent(event);
    // end is where the last section stops in viewport coordinates; with no sections, the whole
    // viewport is the rest.
    const int end = count() > 0 ? sectionViewportPosition(logicalIndex(count() - 1)) +
                                      sectionSize(logicalIndex(count() - 1))
                                : 0;
    const QRect rest = orientation() == Qt::Horizontal ? QRect(end, 0, viewport()->width() - end, viewport()->height())
                                                       : QRect(0, end, viewport()->width(), viewport()->height() - end);
    if (rest.isEmpty()) return;
    QPainter painter(viewport());
    painter.fillRect(rest, ColorToQColor(grid_.color_, palette()));
  }

  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
    const bool horizontal = orientation() == Qt::Horizontal;
    // Section indices count normal columns or rows, so the fixed count is added. The other
    // coordinate is 0, the only fixed row or column there can be.
    const int32_t col = horizontal ? grid_.fixed_cols_ + logicalIndex : 0;
    const int32_t row = horizontal ? 0 : grid_.fixed_rows_ + logicalIndex;
    const QPalette& p = palette();
    // clDefault in the fixed font stands for the palette's button text colour.
    const QColor text = grid_.fixed_font_->GetColor() == clDefault ? p.color(QPalette::ButtonText)
                                                                    : ColorToQColor(grid_.fixed_font_->GetColor(), p);
    // Item gives the header item, or nullptr where no text has been set yet, which paints as
    // empty.
    QTableWidgetItem* item = grid_.Item(col, row);
    PaintCell(*painter, rect, grid_.ColLine(col), grid_.RowLine(row), ColorToQColor(clBtnFace, p), text,
              grid_.fixed_font_->ToQFont(font()), item != nullptr ? item->text() : QString(),
              ColorToQColor(grid_.grid_line_color_, p), true, p);
  }

 private:
  TAdvStringGrid& grid_;
};

// A normal cell: its band or the selection, and its lines.
class GridDelegate final : public QStyledItemDelegate {
 public:
  explicit GridDelegate(TAdvStringGrid& grid) : grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Model indices start after the fixed cells, so the fixed counts are added back.
    const int32_t col = grid_.fixed_cols_ + index.column();
    const int32_t row = grid_.fixed_rows_ + index.row();
    const QPalette& p = grid_.View()->palette();
    // The selection is drawn from the grid's current cell, not from Qt's selection: the whole
    // current row with goRowSelect, otherwise the one current cell.
    const bool selected = row == grid_.GetRow() && ((grid_.options_ & goRowSelect) != 0 || col == grid_.GetCol());
    QColor background, text;
    if (selected) {
      background = ColorToQColor(grid_.selection_color_, p);
      text = ColorToQColor(grid_.selection_text_color_, p);
    } else {
      // Bands alternate by model row, so the first normal row always takes the primary colour,
      // whatever fixed_rows_ is.
      const bool primary = index.row() % 2 == 0;
      background = ColorToQColor(
          grid_.bands_active_ ? (primary ? grid_.GetBandPrimaryColor() : grid_.GetBandSecondaryColor()) : grid_.color_,
          p);
      text = p.color(QPalette::Text);
    }
    PaintCell(*painter, option.rect, grid_.ColLine(col), grid_.RowLine(row), background, text, option.font,
              index.data().toString(), ColorToQColor(grid_.grid_line_color_, p), false, p);
  }

 private:
  TAdvStringGrid& grid_;
};

TAdvStringGrid::TAdvStringGrid(TComponent* owner)
    : TWinControl(owner, new GridView(*this), true), fixed_font_(std::make_unique<TFont>()) {
  GridView* view = View();
  // The custom headers are installed before Reshape, which sizes their sections.
  view->setHorizontalHeader(new GridHeader(Qt::Horizontal, *this));
  view->setVerticalHeader(new GridHeader(Qt::Vertical, *this));
  auto* delegate = new GridDelegate(*this);
  delegate->setParent(view);  // the view does not own its delegate
  view->setItemDelegate(delegate);
  // The grid draws its own lines, so that fixed and normal ones can differ.
  view->setShowGrid(false);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setTabKeyNavigation(false);
  view->setWordWrap(false);
  // Rows keep the heights SetRowSize gives them instead of fitting their text.
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed cells are drawn with fixed_font_, so a change to it repaints the grid.
  fixed_font_->OnChange = [this] { Repaint(); };
  // Selection colours follow the current cell, so every move of it repaints the table and both
  // headers.
  QObject::connect(view, &QTableWidget::currentCellChanged, view, [this] { Repaint(); });
  // The first shape comes from the members' initial values; the view has no columns yet, so
  // Reshape reads nothing back.
  Reshape(col_count_, row_count_, fixed_cols_, fixed_rows_, options_);
  SetBounds(0, 0, 320, 120);
}

TAdvStringGrid::~TAdvStringGrid() = default;

GridView* TAdvStringGrid::View() const { return static_cast<GridView*>(GetWidget()); }

// Fixed cells count as in range here; a caller that must reject them, such as SetCol, checks for
// itself.
void TAdvStringGrid::CheckCell(int32_t col, int32_t row) const {
  if (col < 0 || col >= col_count_ || row < 0 || row >= row_count_)
    throw EInvalidGridOperation(u"グリッドのインデックスが範囲外です");
}

// Gives 1 when a line is drawn on the right of col, decided by goFixedVertLine for fixed columns
// and goVertLine for the others. Sizes add this pixel, so a width of 64 with lines makes a
// 65-pixel section.
int32_t TAdvStringGrid::ColLine(int32_t col) const {
  return (options_ & (col < fixed_cols_ ? goFixedVertLine : goVertLine)) != 0 ? 1 : 0;
}

int32_t TAdvStringGrid::RowLine(int32_t row) const {
  return (options_ & (row < fixed_rows_ ? goFixedHorzLine : goHorzLine)) != 0 ? 1 : 0;
}

// Maps a grid cell to the item that holds its text. The corner has no item because its text is in
// corner_, and nullptr also means no text has been set there yet.
QTableWidgetItem* TAdvStringGrid::Item(int32_t col, int32_t row) const {
  GridView* view = View();
  if (col < fixed_cols_ && row < fixed_rows_) return nullptr;
  if (row < fixed_rows_) return view->horizontalHeaderItem(col - fixed_cols_);
  if (col < fixed_cols_) return view->verticalHeaderItem(row - fixed_rows_);
  return view->item(row - fixed_rows_, col - fixed_cols_);
}

void TAdvStringGrid::Reshape(int32_t cols, int32_t rows, int32_t fixed_cols, int32_t fixed_rows,
                             TGridOptions options) {
  // What stays is read in the old shape and written back in the new one.
  const int32_t keep_cols = std::min(cols, col_count_), keep_rows = std::min(rows, row_count_);
  std::vector<String> texts;
  std::vector<int32_t> widths, heights;
  // filled is false while the view has no normal columns, as in the first call from the
  // constructor; nothing is then read back, and sizes take the defaults.
  const bool filled = View()->columnCount() > 0;
  // Texts are saved row by row for the overlap of the old and new shapes; going from 5 by 5 to 3
  // columns by 8 rows keeps 3 columns of 5 rows.
  for (int32_t r = 0; r < keep_rows && filled; ++r)
    for (int32_t c = 0; c < keep_cols; ++c) texts.push_back(GetCells(c, r));
  // New columns and rows take the default size. The sizes read here exclude the line pixel, which
  // SetColSize adds back according to the new options.
  for (int32_t c = 0; c < cols; ++c) widths.push_back(filled && c < col_count_ ? GetColWidths(c) : default_col_width_);
  for (int32_t r = 0; r < rows; ++r)
    heights.push_back(filled && r < row_count_ ? GetRowHeights(r) : default_row_height_);
  // The current cell is read before clear, and MoveCurrent later clamps it into the new shape.
  const int32_t col = filled ? GetCol() : fixed_cols, row = filled ? GetRow() : fixed_rows;

  GridView* view = View();
  // clear deletes every item and header item, so the saved texts are the only copy of the kept
  // text.
  view->clear();
  col_count_ = cols;
  row_count_ = rows;
  fixed_cols_ = fixed_cols;
  fixed_rows_ = fixed_rows;
  options_ = options;
  // corner_ is refilled by the SetCells loop when the corner lies in the kept part.
  corner_.clear();
  // Qt holds only the normal cells; the fixed row and column are the headers, hidden when there
  // are none.
  view->setColumnCount(cols - fixed_cols);
  view->setRowCount(rows - fixed_rows);
  view->horizontalHeader()->setVisible(fixed_rows > 0);
  view->verticalHeader()->setVisible(fixed_cols > 0);
  view->setSelectionBehavior((options & goRowSelect) != 0 ? QAbstractItemView::SelectRows
                                                          : QAbstractItemView::SelectItems);
  view->horizontalHeader()->setSectionResizeMode((options & goColSizing) != 0 ? QHeaderView::Interactive
                                                                              : QHeaderView::Fixed);
  // Default sizes include the line pixel of the first normal column or row, so sections Qt creates
  // itself match the grid's default.
  view->horizontalHeader()->setDefaultSectionSize(default_col_width_ + ColLine(fixed_cols));
  view->verticalHeader()->setDefaultSectionSize(default_row_height_ + RowLine(fixed_rows));
  // Sizes are set after the counts so that the sections exist; a fixed column or row sets the
  // header's width or height instead.
  for (int32_t c = 0; c < cols; ++c) SetColSize(c, widths[static_cast<size_t>(c)]);
  for (int32_t r = 0; r < rows; ++r) SetRowSize(r, heights[static_cast<size_t>(r)]);
  size_t next = 0;
  // next walks the saved texts in the order they were read, row by row.
  for (int32_t r = 0; r < keep_rows && !texts.empty(); ++r)
    for (int32_t c = 0; c < keep_cols; ++c) SetCells(c, r, texts[next++]);
  MoveCurrent(col, row);
}

void TAdvStringGrid::SetColCount(int32_t count) {
  count = std::max(1, count);
  // At least one column stays normal, because fixed_cols_ is cut to count − 1; SetColCount(1) with
  // one fixed column leaves none fixed.
  Reshape(count, row_count_, std::min(fixed_cols_, count - 1), fixed_rows_, options_);
}

void TAdvStringGrid::SetRowCount(int32_t count) {
  count = std::max(1, count);
  Reshape(col_count_, count, fixed_cols_, std::min(fixed_rows_, count - 1), options_);
}

void TAdvStringGrid::SetFixedCols(int32_t count) {
  // A fixed count may only be 0 or 1, since a header shows one row or column, and at least one
  // normal column must remain.
  if (count < 0 || count > 1 || count >= col_count_)
    throw EInvalidGridOperation(u"固定列の数は列数より小さくなければなりません");
  Reshape(col_count_, row_count_, count, fixed_rows_, options_);
}

void TAdvStringGrid::SetFixedRows(int32_t count) {
  if (count < 0 || count > 1 || count >= row_count_)
    throw EInvalidGridOperation(u"固定行の数は行数より小さくなければなりません");
  Reshape(col_count_, row_count_, fixed_cols_, count, options_);
}

void TAdvStringGrid::SetOptions(TGridOptions options) {
  // Options decide line widths and selection behaviour, so the grid is rebuilt with its texts and
  // line-free sizes kept.
  Reshape(col_count_, row_count_, fixed_cols_, fixed_rows_, options);
}

void TAdvStringGrid::SetColSize(int32_t col, int32_t width) {
  GridView* view = View();
  // width excludes the line and the Qt size adds it; the fixed column is the vertical header, so
  // its size becomes that header's fixed width.
  const int size = std::max(0, width) + ColLine(col);
  if (col < fixed_cols_) {
    view->verticalHeader()->setFixedWidth(size);
  } else {
    view->horizontalHeader()->resizeSection(col - fixed_cols_, size);
  }
}

void TAdvStringGrid::SetRowSize(int32_t row, int32_t height) {
  GridView* view = View();
  const int size = std::max(0, height) + RowLine(row);
  if (row < fixed_rows_) {
    view->horizontalHeader()->setFixedHeight(size);
  } else {
    view->verticalHeader()->resizeSection(row - fixed_rows_, size);
  }
}

void TAdvStringGrid::SetDefaultColWidth(int32_t width) {
  // Every column, fixed ones included, is reset to the new default, not just the ones still at the
  // old default.
  default_col_width_ = std::max(0, width);
  View()->horizontalHeader()->setDefaultSectionSize(default_col_width_ + ColLine(fixed_cols_));
  for (int32_t c = 0; c < col_count_; ++c) SetColSize(c, default_col_width_);
}

void TAdvStringGrid::SetDefaultRowHeight(int32_t height) {
  default_row_height_ = std::max(0, height);
  View()->verticalHeader()->setDefaultSectionSize(default_row_height_ + RowLine(fixed_rows_));
  for (int32_t r = 0; r < row_count_; ++r) SetRowSize(r, default_row_height_);
}

int32_t TAdvStringGrid::GetColWidths(int32_t col) const {
  // Row 0 is always in range, so this call checks only col.
  CheckCell(col, 0);
  const GridView* view = View();
  // For the fixed column, maximumWidth is the width that setFixedWidth set in SetColSize.
  const int size = col < fixed_cols_ ? view->verticalHeader()->maximumWidth()
                                     : view->horizontalHeader()->sectionSize(col - fixed_cols_);
  return std::max(0, size - ColLine(col));
}

void TAdvStringGrid::SetColWidths(int32_t col, int32_t width) {
  CheckCell(col, 0);
  SetColSize(col, width);
}

int32_t TAdvStringGrid::GetRowHeights(int32_t row) const {
  CheckCell(0, row);
  const GridView* view = View();
  const int size = row < fixed_rows_ ? view->horizontalHeader()->maximumHeight()
                                     : view->verticalHeader()->sectionSize(row - fixed_rows_);
  return std::max(0, size - RowLine(row));
}

void TAdvStringGrid::SetRowHeights(int32_t row, int32_t height) {
  CheckCell(0, row);
  SetRowSize(row, height);
}

void TAdvStringGrid::SetScrollBars(TScrollStyle style) {
  scroll_bars_ = style;
  // A style not named here turns both bars off; the named ones show their bars only when needed.
  const bool vertical = style == ssVertical || style == ssBoth;
  const bool horizontal = style == ssHorizontal || style == ssBoth;
  View()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  View()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

String TAdvStringGrid::GetCells(int32_t col, int32_t row) const {
  CheckCell(col, row);
  // The corner's text lives in corner_, not in an item.
  if (col < fixed_cols_ && row < fixed_rows_) return corner_;
  const QTableWidgetItem* item = Item(col, row);
  return item != nullptr ? FromQ(item->text()) : String();
}

void TAdvStringGrid::SetCells(int32_t col, int32_t row, const String& text) {
  CheckCell(col, row);
  if (col < fixed_cols_ && row < fixed_rows_) {
    corner_ = text;
    Repaint();
    return;
  }
  // An existing item is reused; otherwise a new item is made and handed to the view, which takes
  // ownership of it.
  if (QTableWidgetItem* item = Item(col, row)) {
    item->setText(ToQ(text));
    return;
  }
  GridView* view = View();
  auto* item = new QTableWidgetItem(ToQ(text));
  if (row < fixed_rows_) {
    view->setHorizontalHeaderItem(col - fixed_cols_, item);
  } else if (col < fixed_cols_) {
    view->setVerticalHeaderItem(row - fixed_rows_, item);
  } else {
    view->setItem(row - fixed_rows_, col - fixed_cols_, item);
  }
}

// currentColumn is -1 when the view has no current cell, and that case counts as the first normal
// column.
int32_t TAdvStringGrid::GetCol() const { return fixed_cols_ + std::max(0, View()->currentColumn()); }

int32_t TAdvStringGrid::GetRow() const { return fixed_rows_ + std::max(0, View()->currentRow()); }

void TAdvStringGrid::SetCol(int32_t col) {
  // Unlike CheckCell, this rejects fixed columns, because the current cell is kept among the
  // normal cells.
  if (col < fixed_cols_ || col >= col_count_) throw EInvalidGridOperation(u"グリッドのインデックスが範囲外です");
  MoveCurrent(col, GetRow());
}

void TAdvStringGrid::SetRow(int32_t row) {
  if (row < fixed_rows_ || row >= row_count_) throw EInvalidGridOperation(u"グリッドのインデックスが範囲外です");
  MoveCurrent(GetCol(), row);
}

void TAdvStringGrid::MoveCurrent(int32_t col, int32_t row) {
  GridView* view = View();
  // Clamping keeps the cell among the normal ones; row 0 with one fixed row becomes grid row 1,
  // which is model row 0.
  const int r = std::clamp(row, fixed_rows_, row_count_ - 1) - fixed_rows_;
  const int c = std::clamp(col, fixed_cols_, col_count_ - 1) - fixed_cols_;
  view->setCurrentCell(r, c);
  // The view scrolls by itself only while it is shown.
  view->updateGeometries();
  view->scrollTo(view->model()->index(r, c));
  Repaint();
}

int32_t TAdvStringGrid::GetTopRow() const {
  // rowAt(0) is the model row at the viewport's top, or -1 when there are no rows, which counts as
  // the first normal row.
  const int top = View()->rowAt(0);
  return fixed_rows_ + std::max(0, top);
}

int32_t TAdvStringGrid::GetLeftCol() const {
  const int left = View()->columnAt(0);
  return fixed_cols_ + std::max(0, left);
}

// Counts the normal rows that lie wholly inside the viewport, from the top row down. With a
// 100-pixel viewport and 25-pixel rows starting at 0, the rows at 0, 25, 50 and 75 fit, giving 4.
int32_t TAdvStringGrid::GetVisibleRowCount() const {
  const GridView* view = View();
  const int height = view->viewport()->height();
  int32_t count = 0;
  for (int r = view->rowAt(0); r >= 0 && r < view->rowCount(); ++r) {
    if (view->rowViewportPosition(r) + view->rowHeight(r) > height) break;
    ++count;
  }
  return count;
}

void TAdvStringGrid::Repaint() {
  // The table and each header have their own viewport, and each one is updated.
  View()->viewport()->update();
  View()->horizontalHeader()->viewport()->update();
  View()->verticalHeader()->viewport()->update();
}

void TAdvStringGrid::SetColor(TColor color) {
  // Painting reads color_ each time, so storing it and repainting is enough; the colour setters
  // below work the same way.
  color_ = color;
  Repaint();
}

void TAdvStringGrid::SetGridLineColor(TColor color) {
  grid_line_color_ = color;
  Repaint();
}

void TAdvStringGrid::SetSelectionColor(TColor color) {
  selection_color_ = color;
  Repaint();
}

void TAdvStringGrid::SetSelectionTextColor(TColor color) {
  selection_text_color_ = color;
  Repaint();
}

void TAdvStringGrid::SetBandsActive(bool active) {
  bands_active_ = active;
  Repaint();
}

// Gives a cell's visible rectangle in the view's coordinates without its grid lines, or an empty
// QRect when the cell is not shown.
QRect TAdvStringGrid::CellRect(int32_t col, int32_t row) const {
  CheckCell(col, row);
  GridView* view = View();
  // Geometry is brought up to date so that positions are right even before the view is shown.
  view->updateGeometries();
  const QHeaderView* top = view->horizontalHeader();
  const QHeaderView* side = view->verticalHeader();
  // Spans in the coordinates of the viewport (normal) or of the header (fixed).
  QWidget* widget = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  if (col < fixed_cols_) {
    // A fixed column spans the vertical header's width, starting at x 0 of that header's viewport.
    w = side->width();
  } else {
    x = view->columnViewportPosition(col - fixed_cols_);
    w = view->columnWidth(col - fixed_cols_);
  }
  if (row < fixed_rows_) {
    h = top->height();
  } else {
    y = view->rowViewportPosition(row - fixed_rows_);
    h = view->rowHeight(row - fixed_rows_);
  }
  if (col < fixed_cols_ && row < fixed_rows_) {
    widget = view->findChild<QAbstractButton*>();
  } else if (row < fixed_rows_) {
    widget = top->viewport();
  } else if (col < fixed_cols_) {
    widget = side->viewport();
  } else {
    widget = view->viewport();
  }
  QRect cell(x, y, w - ColLine(col), h - RowLine(row));
  // The cell is cut to the widget it lies in, so a cell that runs past the right or bottom gives
  // only its visible part.
  cell = cell.intersected(QRect(QPoint(0, 0), widget->size()));
  // A cell that starts above or to the left of the viewport counts as not shown, even when part of
  // it is visible.
  if (cell.isEmpty() || (row >= fixed_rows_ && y < 0) || (col >= fixed_cols_ && x < 0)) return QRect();
  // mapTo brings the header, corner and viewport coordinates into the view's single frame.
  return QRect(widget->mapTo(view, cell.topLeft()), cell.size());
}
