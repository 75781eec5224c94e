#pragma once

#include <cstdint>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/String.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/UITypes.h"
#include "platform/vcl/Vclapi.h"

class QRect;
class QTableWidgetItem;
class GridView;
class GridHeader;
class GridDelegate;

// Options of a string grid, combined with |.
enum TGridOption : uint32_t {
  goFixedVertLine = 1u << 0,  // lines between fixed columns
  goFixedHorzLine = 1u << 1,  // lines between fixed rows
  goVertLine = 1u << 2,       // lines between normal columns
  goHorzLine = 1u << 3,       // lines between normal rows
  goColSizing = 1u << 4,      // column widths can be dragged in the fixed row
  goRowSelect = 1u << 5,      // the whole current row is selected
};
using TGridOptions = uint32_t;

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A row or column index outside the grid, or fixed counts the grid cannot have.
class VCL_API EInvalidGridOperation : public Exception {
 public:
  using Exception::Exception;
  ~EInvalidGridOperation() override;
};

// A grid of texts on Qt's QTableWidget. The first FixedRows rows and FixedCols columns
// are fixed: they hold headers, do not scroll and cannot be selected; there is at most
// one of each, shown as the table's column and row headers. Cells are addressed
// (column, row) from the top left corner, fixed cells included. Cells are not edited
// in place: the user moves the current cell (or row) with the mouse and the keys.
// Fixed cells are drawn in the classic raised style; every cell is followed by its
// grid lines, one pixel each.
class VCL_API TAdvStringGrid : public TWinControl {
 public:
  explicit TAdvStringGrid(TComponent* owner);
  ~TAdvStringGrid() override;

  // Counts. A count below one becomes one; fixed rows and columns shrink so that one
  // normal row and column remain. Fixed counts other than 0 or 1, or ones that leave
  // no normal row or column, throw.
  int32_t GetColCount() const { return col_count_; }
  void SetColCount(int32_t count);
  int32_t GetRowCount() const { return row_count_; }
  void SetRowCount(int32_t count);
  int32_t GetFixedCols() const { return fixed_cols_; }
  void SetFixedCols(int32_t count);
  int32_t GetFixedRows() const { return fixed_rows_; }
  void SetFixedRows(int32_t count);

  // Setting a default size sets it for every column (row).
  int32_t GetDefaultColWidth() const { return default_col_width_; }
  void SetDefaultColWidth(int32_t width);
  int32_t GetDefaultRowHeight() const { return default_row_height_; }
  void SetDefaultRowHeight(int32_t height);
  // REQUIRES (else EInvalidGridOperation): 0 <= col < ColCount, 0 <= row < RowCount.
  int32_t GetColWidths(int32_t col) const;
  void SetColWidths(int32_t col, int32_t width);
  int32_t GetRowHeights(int32_t row) const;
  void SetRowHeights(int32_t row, int32_t height);

  TGridOptions GetOptions() const { return options_; }
  void SetOptions(TGridOptions options);
  // Scroll bars allowed; each shows only when the cells do not fit.
  TScrollStyle GetScrollBars() const { return scroll_bars_; }
  void SetScrollBars(TScrollStyle style);

  // REQUIRES (else EInvalidGridOperation): the cell lies inside the grid.
  String GetCells(int32_t col, int32_t row) const;
  void SetCells(int32_t col, int32_t row, const String& text);

  // The current cell; always a normal cell. Setting it scrolls it into view.
  // REQUIRES (else EInvalidGridOperation): FixedCols <= col < ColCount,
  // FixedRows <= row < RowCount.
  int32_t GetCol() const;
  void SetCol(int32_t col);
  int32_t GetRow() const;
  void SetRow(int32_t row);
  // The first normal row (column) shown below (beside) the fixed ones.
  int32_t GetTopRow() const;
  int32_t GetLeftCol() const;
  // Normal rows that fit entirely below the fixed row.
  int32_t GetVisibleRowCount() const;

  // Colours: of normal cells, of the grid lines, of the selected cells and their text.
  TColor GetColor() const { return color_; }
  void SetColor(TColor color);
  TColor GetGridLineColor() const { return grid_line_color_; }
  void SetGridLineColor(TColor color);
  TColor GetSelectionColor() const { return selection_color_; }
  void SetSelectionColor(TColor color);
  TColor GetSelectionTextColor() const { return selection_text_color_; }
  void SetSelectionTextColor(TColor color);
  // Of the fixed cells: the button face.
  TColor GetFixedColor() const { return clBtnFace; }
  // Font of the fixed cells; unset fields follow the grid's font.
  TFont* GetFixedFont() const { return fixed_font_.get(); }

  // Row bands: normal rows alternate between the primary colour (the first normal row)
  // and the secondary one. The selection is drawn over them.
  bool GetBandsActive() const { return bands_active_; }
  void SetBandsActive(bool active);
  TColor GetBandPrimaryColor() const { return clWindow; }
  TColor GetBandSecondaryColor() const { return RGB(232, 240, 248); }

  // Where the cell is drawn, in the coordinates of the grid's widget (GetWidget()).
  // Empty when the cell is scrolled out of view.
  QRect CellRect(int32_t col, int32_t row) const;

 private:
  friend class GridView;
  friend class GridHeader;
  friend class GridDelegate;

  GridView* View() const;
  void CheckCell(int32_t col, int32_t row) const;
  // Gives the grid new counts and options; every text and size keeps its (column, row)
  // where it still fits.
  void Reshape(int32_t cols, int32_t rows, int32_t fixed_cols, int32_t fixed_rows, TGridOptions options);
  // The item behind a cell; for a fixed one, the header item. Null for the corner cell.
  QTableWidgetItem* Item(int32_t col, int32_t row) const;
  // Sets a size without its line; the table's sections and headers include the line.
  void SetColSize(int32_t col, int32_t width);
  void SetRowSize(int32_t row, int32_t height);
  void MoveCurrent(int32_t col, int32_t row);
  void Repaint();
  int32_t ColLine(int32_t col) const;
  int32_t RowLine(int32_t row) const;

  int32_t col_count_ = 5, row_count_ = 5, fixed_cols_ = 1, fixed_rows_ = 1;
  int32_t default_col_width_ = 64, default_row_height_ = 22;
  String corner_;  // the cell that is fixed in both directions
  TGridOptions options_ = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine;
  TScrollStyle scroll_bars_ = ssBoth;
  TColor color_ = clWindow, grid_line_color_ = clSilver;
  TColor selection_color_ = clHighlight, selection_text_color_ = clHighlightText;
  std::unique_ptr<TFont> fixed_font_;
  bool bands_active_ = false;
};
