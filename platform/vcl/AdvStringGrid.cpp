#include "platform/vcl/AdvStringGrid.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QScrollBar>

#include "platform/vcl/Qtbridge.h"

EInvalidGridOperation::~EInvalidGridOperation() = default;

// The grid's widget: a scroll area whose viewport the grid paints and whose mouse and
// key events move the current cell.
class GridView final : public QAbstractScrollArea {
 public:
  GridView() {
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(1);
  }

  TAdvStringGrid* grid = nullptr;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (grid == nullptr) return;
    QPainter painter(viewport());
    grid->Paint(painter, event->rect());
  }

  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    if (grid != nullptr) grid->UpdateScrollBars();
  }

  void scrollContentsBy(int, int) override { viewport()->update(); }

  void mousePressEvent(QMouseEvent* event) override {
    if (grid == nullptr || event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    sizing_col_ = grid->SizingColAt(at.x(), at.y());
    if (sizing_col_ >= 0) {
      sizing_start_x_ = at.x();
      sizing_start_width_ = grid->GetColWidths(sizing_col_);
      return;
    }
    SelectAt(at);
    selecting_ = true;
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (grid == nullptr) return;
    const QPoint at = event->position().toPoint();
    if (sizing_col_ >= 0) {
      grid->SetColWidths(sizing_col_, std::max(0, sizing_start_width_ + at.x() - sizing_start_x_));
    } else if (selecting_ && (event->buttons() & Qt::LeftButton) != 0) {
      SelectAt(at);
    } else {
      viewport()->setCursor(grid->SizingColAt(at.x(), at.y()) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    }
  }

  void mouseReleaseEvent(QMouseEvent*) override {
    sizing_col_ = -1;
    selecting_ = false;
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (grid == nullptr) return;
    int32_t col = grid->col_, row = grid->row_;
    const int32_t page = std::max(1, grid->GetVisibleRowCount());
    switch (event->key()) {
      case Qt::Key_Up: --row; break;
      case Qt::Key_Down: ++row; break;
      case Qt::Key_PageUp: row -= page; break;
      case Qt::Key_PageDown: row += page; break;
      case Qt::Key_Home: row = grid->fixed_rows_; break;
      case Qt::Key_End: row = grid->row_count_ - 1; break;
      case Qt::Key_Left: --col; break;
      case Qt::Key_Right: ++col; break;
      default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    grid->MoveCurrent(col, row);
  }

 private:
  void SelectAt(QPoint at) {
    int32_t col = 0, row = 0;
    if (grid->HitTest(at.x(), at.y(), col, row) && col >= grid->fixed_cols_ && row >= grid->fixed_rows_)
      grid->MoveCurrent(col, row);
  }

  int32_t sizing_col_ = -1;
  int sizing_start_x_ = 0;
  int32_t sizing_start_width_ = 0;
  bool selecting_ = false;
};

TAdvStringGrid::TAdvStringGrid(TComponent* owner)
    : TWinControl(owner, new GridView, true), fixed_font_(std::make_unique<TFont>()) {
  View()->grid = this;
  fixed_font_->OnChange = [this] { View()->viewport()->update(); };
  Resize(col_count_, row_count_);
  SetBounds(0, 0, 320, 120);
  Changed();
}

TAdvStringGrid::~TAdvStringGrid() { View()->grid = nullptr; }

GridView* TAdvStringGrid::View() const { return static_cast<GridView*>(GetWidget()); }

void TAdvStringGrid::CheckCell(int32_t col, int32_t row) const {
  if (col < 0 || col >= col_count_ || row < 0 || row >= row_count_)
    throw EInvalidGridOperation(u"グリッドのインデックスが範囲外です");
}

void TAdvStringGrid::Resize(int32_t cols, int32_t rows) {
  std::vector<String> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  const int32_t keep_cols = std::min(cols, col_count_), keep_rows = std::min(rows, row_count_);
  if (!cells_.empty())
    for (int32_t r = 0; r < keep_rows; ++r)
      for (int32_t c = 0; c < keep_cols; ++c)
        cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
            std::move(cells_[static_cast<size_t>(r) * static_cast<size_t>(col_count_) + static_cast<size_t>(c)]);
  cells_ = std::move(cells);
  col_count_ = cols;
  row_count_ = rows;
  col_widths_.resize(static_cast<size_t>(cols), default_col_width_);
  row_heights_.resize(static_cast<size_t>(rows), default_row_height_);
  col_ = std::clamp(col_, fixed_cols_, cols - 1);
  row_ = std::clamp(row_, fixed_rows_, rows - 1);
}

void TAdvStringGrid::SetColCount(int32_t count) {
  count = std::max(1, count);
  fixed_cols_ = std::min(fixed_cols_, count - 1);
  Resize(count, row_count_);
  Changed();
}

void TAdvStringGrid::SetRowCount(int32_t count) {
  count = std::max(1, count);
  fixed_rows_ = std::min(fixed_rows_, count - 1);
  Resize(col_count_, count);
  Changed();
}

void TAdvStringGrid::SetFixedCols(int32_t count) {
  if (count < 0 || count >= col_count_)
    throw EInvalidGridOperation(u"固定列の数は列数より小さくなければなりません");
  fixed_cols_ = count;
  col_ = std::max(col_, fixed_cols_);
  Changed();
}

void TAdvStringGrid::SetFixedRows(int32_t count) {
  if (count < 0 || count >= row_count_)
    throw EInvalidGridOperation(u"固定行の数は行数より小さくなければなりません");
  fixed_rows_ = count;
  row_ = std::max(row_, fixed_rows_);
  Changed();
}

void TAdvStringGrid::SetDefaultColWidth(int32_t width) {
  default_col_width_ = std::max(0, width);
  std::fill(col_widths_.begin(), col_widths_.end(), default_col_width_);
  Changed();
}

void TAdvStringGrid::SetDefaultRowHeight(int32_t height) {
  default_row_height_ = std::max(0, height);
  std::fill(row_heights_.begin(), row_heights_.end(), default_row_height_);
  Changed();
}

int32_t TAdvStringGrid::GetColWidths(int32_t col) const {
  CheckCell(col, 0);
  return col_widths_[static_cast<size_t>(col)];
}

void TAdvStringGrid::SetColWidths(int32_t col, int32_t width) {
  CheckCell(col, 0);
  col_widths_[static_cast<size_t>(col)] = std::max(0, width);
  Changed();
}

int32_t TAdvStringGrid::GetRowHeights(int32_t row) const {
  CheckCell(0, row);
  return row_heights_[static_cast<size_t>(row)];
}

void TAdvStringGrid::SetRowHeights(int32_t row, int32_t height) {
  CheckCell(0, row);
  row_heights_[static_cast<size_t>(row)] = std::max(0, height);
  Changed();
}

void TAdvStringGrid::SetOptions(TGridOptions options) {
  options_ = options;
  Changed();
}

void TAdvStringGrid::SetScrollBars(TScrollStyle style) {
  scroll_bars_ = style;
  Changed();
}

String TAdvStringGrid::GetCells(int32_t col, int32_t row) const {
  CheckCell(col, row);
  return cells_[static_cast<size_t>(row) * static_cast<size_t>(col_count_) + static_cast<size_t>(col)];
}

void TAdvStringGrid::SetCells(int32_t col, int32_t row, const String& text) {
  CheckCell(col, row);
  cells_[static_cast<size_t>(row) * static_cast<size_t>(col_count_) + static_cast<size_t>(col)] = text;
  View()->viewport()->update();
}

void TAdvStringGrid::SetCol(int32_t col) {
  if (col < fixed_cols_ || col >= col_count_) throw EInvalidGridOperation(u"グリッドのインデックスが範囲外です");
  MoveCurrent(col, row_);
}

void TAdvStringGrid::SetRow(int32_t row) {
  if (row < fixed_rows_ || row >= row_count_) throw EInvalidGridOperation(u"グリッドのインデックスが範囲外です");
  MoveCurrent(col_, row);
}

void TAdvStringGrid::MoveCurrent(int32_t col, int32_t row) {
  col_ = std::clamp(col, fixed_cols_, col_count_ - 1);
  row_ = std::clamp(row, fixed_rows_, row_count_ - 1);
  ScrollIntoView();
  View()->viewport()->update();
}

int32_t TAdvStringGrid::GetTopRow() const {
  return std::min(fixed_rows_ + View()->verticalScrollBar()->value(), row_count_ - 1);
}

int32_t TAdvStringGrid::GetLeftCol() const {
  return std::min(fixed_cols_ + View()->horizontalScrollBar()->value(), col_count_ - 1);
}

int32_t TAdvStringGrid::ColLine(int32_t col) const {
  return (options_ & (col < fixed_cols_ ? goFixedVertLine : goVertLine)) != 0 ? 1 : 0;
}

int32_t TAdvStringGrid::RowLine(int32_t row) const {
  return (options_ & (row < fixed_rows_ ? goFixedHorzLine : goHorzLine)) != 0 ? 1 : 0;
}

namespace {

// Spans of the fixed items, then of the scrolled ones from first on, until extent.
template <class SizeOf, class LineOf>
std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> Layout(int32_t fixed, int32_t first, int32_t count,
                                                                    int32_t extent, SizeOf size_of, LineOf line_of) {
  std::vector<std::pair<int32_t, std::pair<int32_t, int32_t>>> spans;
  int32_t at = 0;
  for (int32_t i = 0; i < fixed && at < extent; ++i) {
    spans.push_back({i, {at, size_of(i)}});
    at += size_of(i) + line_of(i);
  }
  for (int32_t i = first; i < count && at < extent; ++i) {
    spans.push_back({i, {at, size_of(i)}});
    at += size_of(i) + line_of(i);
  }
  return spans;
}

}  // namespace

std::vector<TAdvStringGrid::Span> TAdvStringGrid::VisibleCols() const {
  std::vector<Span> spans;
  for (const auto& [i, s] : Layout(
           fixed_cols_, GetLeftCol(), col_count_, View()->viewport()->width(),
           [this](int32_t c) { return col_widths_[static_cast<size_t>(c)]; }, [this](int32_t c) { return ColLine(c); }))
    spans.push_back({i, s.first, s.second});
  return spans;
}

std::vector<TAdvStringGrid::Span> TAdvStringGrid::VisibleRows() const {
  std::vector<Span> spans;
  for (const auto& [i, s] : Layout(
           fixed_rows_, GetTopRow(), row_count_, View()->viewport()->height(),
           [this](int32_t r) { return row_heights_[static_cast<size_t>(r)]; }, [this](int32_t r) { return RowLine(r); }))
    spans.push_back({i, s.first, s.second});
  return spans;
}

int32_t TAdvStringGrid::MaxTopRow() const {
  int32_t available = View()->viewport()->height();
  for (int32_t r = 0; r < fixed_rows_; ++r) available -= row_heights_[static_cast<size_t>(r)] + RowLine(r);
  int32_t top = row_count_ - 1;
  int32_t used = 0;
  for (int32_t r = row_count_ - 1; r >= fixed_rows_; --r) {
    used += row_heights_[static_cast<size_t>(r)] + RowLine(r);
    if (used > available) break;
    top = r;
  }
  return std::max(top, fixed_rows_);
}

int32_t TAdvStringGrid::MaxLeftCol() const {
  int32_t available = View()->viewport()->width();
  for (int32_t c = 0; c < fixed_cols_; ++c) available -= col_widths_[static_cast<size_t>(c)] + ColLine(c);
  int32_t left = col_count_ - 1;
  int32_t used = 0;
  for (int32_t c = col_count_ - 1; c >= fixed_cols_; --c) {
    used += col_widths_[static_cast<size_t>(c)] + ColLine(c);
    if (used > available) break;
    left = c;
  }
  return std::max(left, fixed_cols_);
}

int32_t TAdvStringGrid::GetVisibleRowCount() const {
  int32_t available = View()->viewport()->height();
  for (int32_t r = 0; r < fixed_rows_; ++r) available -= row_heights_[static_cast<size_t>(r)] + RowLine(r);
  int32_t count = 0;
  for (int32_t r = GetTopRow(); r < row_count_; ++r) {
    available -= row_heights_[static_cast<size_t>(r)] + RowLine(r);
    if (available < 0) break;
    ++count;
  }
  return count;
}

void TAdvStringGrid::UpdateScrollBars() {
  GridView* view = View();
  const bool vertical = scroll_bars_ == ssVertical || scroll_bars_ == ssBoth;
  const bool horizontal = scroll_bars_ == ssHorizontal || scroll_bars_ == ssBoth;
  view->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  view->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  view->verticalScrollBar()->setRange(0, MaxTopRow() - fixed_rows_);
  view->verticalScrollBar()->setPageStep(std::max(1, GetVisibleRowCount()));
  view->horizontalScrollBar()->setRange(0, MaxLeftCol() - fixed_cols_);
  view->horizontalScrollBar()->setPageStep(1);
}

void TAdvStringGrid::ScrollIntoView() {
  UpdateScrollBars();
  QScrollBar* vbar = View()->verticalScrollBar();
  if (row_ < GetTopRow()) vbar->setValue(row_ - fixed_rows_);
  while (GetTopRow() < row_ && row_ - GetTopRow() >= GetVisibleRowCount() && vbar->value() < vbar->maximum())
    vbar->setValue(vbar->value() + 1);
  QScrollBar* hbar = View()->horizontalScrollBar();
  if (col_ < GetLeftCol()) hbar->setValue(col_ - fixed_cols_);
  while (GetLeftCol() < col_ && CellRect(col_, fixed_rows_).isEmpty() && hbar->value() < hbar->maximum())
    hbar->setValue(hbar->value() + 1);
}

void TAdvStringGrid::Changed() {
  UpdateScrollBars();
  View()->viewport()->update();
}

void TAdvStringGrid::SetColor(TColor color) {
  color_ = color;
  View()->viewport()->update();
}

void TAdvStringGrid::SetFixedColor(TColor color) {
  fixed_color_ = color;
  View()->viewport()->update();
}

void TAdvStringGrid::SetGridLineColor(TColor color) {
  grid_line_color_ = color;
  View()->viewport()->update();
}

void TAdvStringGrid::SetSelectionColor(TColor color) {
  selection_color_ = color;
  View()->viewport()->update();
}

void TAdvStringGrid::SetSelectionTextColor(TColor color) {
  selection_text_color_ = color;
  View()->viewport()->update();
}

void TAdvStringGrid::SetBandsActive(bool active) {
  bands_active_ = active;
  View()->viewport()->update();
}

void TAdvStringGrid::SetBandPrimaryColor(TColor color) {
  band_primary_ = color;
  View()->viewport()->update();
}

void TAdvStringGrid::SetBandSecondaryColor(TColor color) {
  band_secondary_ = color;
  View()->viewport()->update();
}

QRect TAdvStringGrid::CellRect(int32_t col, int32_t row) const {
  const auto cols = VisibleCols();
  const auto rows = VisibleRows();
  const auto c = std::find_if(cols.begin(), cols.end(), [col](const Span& s) { return s.index == col; });
  const auto r = std::find_if(rows.begin(), rows.end(), [row](const Span& s) { return s.index == row; });
  if (c == cols.end() || r == rows.end()) return QRect();
  return QRect(c->start, r->start, c->size, r->size);
}

bool TAdvStringGrid::HitTest(int x, int y, int32_t& col, int32_t& row) const {
  bool found_col = false, found_row = false;
  for (const Span& s : VisibleCols())
    if (x >= s.start && x < s.start + s.size + ColLine(s.index)) {
      col = s.index;
      found_col = true;
    }
  for (const Span& s : VisibleRows())
    if (y >= s.start && y < s.start + s.size + RowLine(s.index)) {
      row = s.index;
      found_row = true;
    }
  return found_col && found_row;
}

int32_t TAdvStringGrid::SizingColAt(int x, int y) const {
  if ((options_ & goColSizing) == 0) return -1;
  int32_t fixed_height = 0;
  for (int32_t r = 0; r < fixed_rows_; ++r) fixed_height += row_heights_[static_cast<size_t>(r)] + RowLine(r);
  if (y < 0 || y >= fixed_height) return -1;
  int32_t found = -1;
  for (const Span& s : VisibleCols()) {
    const int32_t edge = s.start + s.size;
    if (x >= edge - 2 && x <= edge + 2) found = s.index;
  }
  return found;
}

void TAdvStringGrid::Paint(QPainter& painter, const QRect& area) {
  const QPalette& palette = View()->palette();
  const auto color = [&palette](TColor c) { return ColorToQColor(c, palette); };
  painter.fillRect(area, color(color_));
  const QFont normal_font = View()->font();
  const QFont fixed_font = fixed_font_->ToQFont(normal_font);
  const QColor fixed_text = fixed_font_->GetColor() == clDefault ? palette.color(QPalette::ButtonText)
                                                                  : color(fixed_font_->GetColor());
  const QColor line_color = color(grid_line_color_);
  const QColor light = color(clBtnHighlight), dark = color(clBtnShadow);

  for (const Span& r : VisibleRows()) {
    for (const Span& c : VisibleCols()) {
      const QRect cell(c.start, r.start, c.size, r.size);
      const bool fixed = r.index < fixed_rows_ || c.index < fixed_cols_;
      const bool selected = !fixed && r.index == row_ && ((options_ & goRowSelect) != 0 || c.index == col_);
      QColor background, text;
      if (fixed) {
        background = color(fixed_color_);
        text = fixed_text;
      } else if (selected) {
        background = color(selection_color_);
        text = color(selection_text_color_);
      } else {
        const bool primary = (r.index - fixed_rows_) % 2 == 0;
        background = color(bands_active_ ? (primary ? band_primary_ : band_secondary_) : color_);
        text = palette.color(QPalette::Text);
      }
      painter.fillRect(cell, background);
      if (fixed && cell.width() > 1 && cell.height() > 1) {
        // Classic raised header cell.
        painter.setPen(light);
        painter.drawLine(cell.topLeft(), cell.topRight());
        painter.drawLine(cell.topLeft(), cell.bottomLeft());
        painter.setPen(dark);
        painter.drawLine(cell.bottomLeft(), cell.bottomRight());
        painter.drawLine(cell.topRight(), cell.bottomRight());
      }
      const String& value =
          cells_[static_cast<size_t>(r.index) * static_cast<size_t>(col_count_) + static_cast<size_t>(c.index)];
      if (!value.empty()) {
        painter.save();
        painter.setClipRect(cell);
        painter.setFont(fixed ? fixed_font : normal_font);
        painter.setPen(text);
        painter.drawText(cell.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQ(value));
        painter.restore();
      }
      painter.setPen(line_color);
      if (ColLine(c.index) > 0)
        painter.drawLine(c.start + c.size, r.start, c.start + c.size, r.start + r.size + RowLine(r.index) - 1);
      if (RowLine(r.index) > 0)
        painter.drawLine(c.start, r.start + r.size, c.start + c.size + ColLine(c.index) - 1, r.start + r.size);
    }
  }
}
