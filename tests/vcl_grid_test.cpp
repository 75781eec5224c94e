// The borehole string grid: counts, cells, the current row by program, mouse and
// keys, column sizing, scrolling, and the colours it is drawn in.

#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/vcl/AdvStringGrid.h"
#include "platform/vcl/Forms.h"
#include "tests/VclTestSupport.h"

namespace {

// The selection fill and grid-line colours are set in Fill and compared pixel for pixel in the
// drawing test.
constexpr TColor kSelection = RGB(38, 160, 218);
constexpr TColor kLines = RGB(171, 171, 171);

// A grid set up as the import dialog sets up its borehole list, with n boreholes.
class BoreholeGrid : public ::testing::Test {
 protected:
  // Builds a three-column grid with fixed column 0 (20 wide) and header row 0 (22 high). The
  // normal columns are 136 and 194 wide, and the row count is fixed rows plus n, so normal rows
  // 1..n hold B-1..B-n in column 1.
  void Fill(int32_t n) {
    grid = new TAdvStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 377, 300);
    grid->SetColCount(3);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    grid->SetColWidths(0, 20);
    grid->SetColWidths(1, 136);
    grid->SetColWidths(2, 194);
    grid->SetRowHeights(0, 22);
    grid->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing | goRowSelect);
    grid->SetBandsActive(true);
    grid->GetFixedFont()->SetColor(clNavy);
    grid->SetSelectionColor(kSelection);
    grid->SetSelectionTextColor(clWhite);
    grid->SetGridLineColor(kLines);
    grid->SetCells(1, 0, u"ボーリン孔名");
    grid->SetCells(2, 0, u"検層データ名");
    grid->SetRowCount(grid->GetFixedRows() + n);
    for (int32_t i = 0; i < n; ++i) grid->SetCells(1, 1 + i, u"B-" + FromUtf8(std::to_string(i + 1)));
    form.SetClientWidth(377);
    form.SetClientHeight(300);
  }

  // Renders the grid widget into an image so that the colours of single pixels can be checked.
  QImage Picture() const { return grid->GetWidget()->grab().toImage(); }

  TForm form{nullptr};
  TAdvStringGrid* grid = nullptr;
};

}  // namespace

TEST_F(BoreholeGrid, CellsAndCountsKeepTheirPlaces) {
  Fill(3);
  // Three boreholes plus one header row gives four rows.
  EXPECT_EQ(grid->GetRowCount(), 4);
  EXPECT_EQ(grid->GetCells(1, 3), u"B-3");
  EXPECT_EQ(grid->GetCells(0, 0), u"");
  // Column 3 is past the three columns and row 4 is past the four rows, so both accesses throw
  // rather than clamp.
  EXPECT_THROW(grid->GetCells(3, 0), EInvalidGridOperation);
  EXPECT_THROW(grid->SetCells(0, 4, u"x"), EInvalidGridOperation);

  grid->SetRowCount(3);  // shrinking keeps the rows that stay, drops the rest
  EXPECT_EQ(grid->GetCells(1, 2), u"B-2");
  grid->SetRowCount(4);
  // Growing back to four rows gives an empty new row 3, so text dropped by shrinking is not
  // restored, and the column widths are unchanged.
  EXPECT_EQ(grid->GetCells(1, 3), u"");
  EXPECT_EQ(grid->GetColWidths(1), 136);

  // Four fixed rows would leave no normal row and is refused, and even two is refused.
  EXPECT_THROW(grid->SetFixedRows(4), EInvalidGridOperation);
  EXPECT_THROW(grid->SetFixedRows(2), EInvalidGridOperation);  // one header row at most
  grid->SetRowCount(1);  // fixed rows give way, one normal row remains
  EXPECT_EQ(grid->GetFixedRows(), 0);
  // With no normal rows beyond row 0 left, the current row becomes 0.
  EXPECT_EQ(grid->GetRow(), 0);
}

TEST_F(BoreholeGrid, CurrentRowStaysInTheNormalRowsByProgramMouseAndKeys) {
  Fill(3);
  EXPECT_EQ(grid->GetRow(), 1);
  // Row 0 is the header, 4 is past the end, and -1 is negative, so each is rejected.
  for (int32_t bad : {0, 4, -1}) EXPECT_THROW(grid->SetRow(bad), EInvalidGridOperation);
  EXPECT_THROW(grid->SetCol(0), EInvalidGridOperation);

  // Fixed column 20 wide, fixed row 22 high, each followed by a line; the corner cell
  // starts inside the frame.
  const QPoint o = grid->CellRect(0, 0).topLeft();
  EXPECT_EQ(grid->CellRect(0, 0).size(), QSize(20, 22));
  EXPECT_EQ(grid->CellRect(1, 0), QRect(o + QPoint(21, 0), QSize(136, 22)));
  // Each cell is followed by a one-pixel line. Column 2 starts at 20+1 plus 136+1 = 158, and row 3
  // starts at 22+1 plus two normal rows of 22+1, which is 69.
  EXPECT_EQ(grid->CellRect(2, 3), QRect(o + QPoint(21 + 137, 23 + 2 * 23), QSize(194, 22)));
  EXPECT_EQ(grid->CellRect(0, 3), QRect(o + QPoint(0, 23 + 2 * 23), QSize(20, 22)));

  // A click on a normal cell makes its row current, while clicks on the header, the fixed column
  // or the corner leave row 3 current.
  ClickCell(*grid, 2, 3);
  EXPECT_EQ(grid->GetRow(), 3);
  ClickCell(*grid, 1, 0);  // header: no change
  ClickCell(*grid, 0, 2);  // fixed column
  ClickCell(*grid, 0, 0);  // corner
  EXPECT_EQ(grid->GetRow(), 3);

  const struct {
    Qt::Key key;
    int32_t row;
  } keys[] = {{Qt::Key_Down, 3}, {Qt::Key_Up, 2}, {Qt::Key_Up, 1}, {Qt::Key_Up, 1}, {Qt::Key_End, 3}, {Qt::Key_Home, 1}};
  // Down on the last row and Up on row 1 stay put, so the keys never move into the header. End and
  // Home jump to rows 3 and 1.
  for (const auto& k : keys) {
    QTest::keyClick(grid->GetWidget(), k.key);
    EXPECT_EQ(grid->GetRow(), k.row) << "after key " << k.key;
  }
}

TEST_F(BoreholeGrid, ColumnBordersInTheHeaderCanBeDragged) {
  Fill(2);
  const QRect header = grid->CellRect(1, 0);
  // The point lies one pixel right of column 1's header cell, on the vertical line that serves as
  // the drag handle.
  const QPoint edge(header.right() + 1, header.center().y());  // right edge of column 1, in the header
  const auto send = [this](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    // GridMouseTarget maps a point in grid coordinates to the widget that receives the mouse event
    // and the point local to it.
    const auto [target, local] = GridMouseTarget(*grid, at);
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  };
  send(QEvent::MouseButtonPress, edge, Qt::LeftButton);
  send(QEvent::MouseMove, edge + QPoint(30, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, edge + QPoint(30, 0), Qt::NoButton);
  // A 30-pixel drag widens column 1 from 136 to 166.
  EXPECT_EQ(grid->GetColWidths(1), 166);

  grid->SetOptions(grid->GetOptions() & ~goColSizing);
  // The edge now sits 30 pixels further right. Without goColSizing the same drag leaves the width
  // at 166.
  const QPoint moved(grid->CellRect(1, 0).right() + 1, header.center().y());
  send(QEvent::MouseButtonPress, moved, Qt::LeftButton);
  send(QEvent::MouseMove, moved + QPoint(30, 0), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, moved + QPoint(30, 0), Qt::NoButton);
  EXPECT_EQ(grid->GetColWidths(1), 166);
}

TEST_F(BoreholeGrid, ManyRowsScrollUnderTheFixedRowToKeepTheCurrentRowInView) {
  Fill(40);
  EXPECT_EQ(grid->GetTopRow(), 1);
  // Row 40 is out of view at first, so its rect is empty.
  EXPECT_TRUE(grid->CellRect(1, 40).isEmpty());
  // Making row 40 current scrolls the view so that the top normal row is greater than 1.
  grid->SetRow(40);
  EXPECT_GT(grid->GetTopRow(), 1);
  const QRect last = grid->CellRect(1, 40);
  ASSERT_FALSE(last.isEmpty());
  EXPECT_EQ(last.height(), 22);  // whole, not cut by the bottom edge
  EXPECT_LT(last.bottom(), grid->GetWidget()->height());
  EXPECT_EQ(grid->CellRect(1, 0).top(), grid->CellRect(0, 0).top());  // the header stays
  // Row 1 has scrolled away under the header, so its rect is empty.
  EXPECT_TRUE(grid->CellRect(1, 1).isEmpty());
  // Making row 1 current scrolls back to the top.
  grid->SetRow(1);
  EXPECT_EQ(grid->GetTopRow(), 1);
}

TEST_F(BoreholeGrid, DrawsSelectionBandsLinesAndHeaderInTheirColours) {
  Fill(4);
  grid->SetRow(2);
  const QImage image = Picture();
  const QPalette palette = grid->GetWidget()->palette();
  const auto at = [&image](QPoint p) { return image.pixelColor(p); };
  // The offset of 120 across and 3 down stays inside the cell for both normal columns, which are
  // 136 and 194 wide and 22 high.
  const auto inside = [this](int32_t col, int32_t row) { return grid->CellRect(col, row).topLeft() + QPoint(120, 3); };

  EXPECT_EQ(at(inside(1, 2)), ColorToQColor(kSelection, palette));
  EXPECT_EQ(at(inside(2, 2)), ColorToQColor(kSelection, palette));  // whole row
  // The bands alternate by normal row. Rows 1 and 3 get the primary colour and row 4 the
  // secondary, while the selected row 2 shows the selection colour instead.
  EXPECT_EQ(at(inside(1, 1)), ColorToQColor(grid->GetBandPrimaryColor(), palette));
  EXPECT_EQ(at(inside(1, 3)), ColorToQColor(grid->GetBandPrimaryColor(), palette));
  EXPECT_EQ(at(inside(1, 4)), ColorToQColor(grid->GetBandSecondaryColor(), palette));
  EXPECT_NE(grid->GetBandPrimaryColor(), grid->GetBandSecondaryColor());
  const QPoint o = grid->CellRect(0, 0).topLeft();
  // x = 20 is the line after the 20-wide fixed column, and y = 22 is the line under the 22-high
  // header.
  EXPECT_EQ(at(o + QPoint(20, 40)), ColorToQColor(kLines, palette));   // after the fixed column
  EXPECT_EQ(at(o + QPoint(100, 22)), ColorToQColor(kLines, palette));  // below the header
  // x = 157 is 21 plus 136, the line after column 1. y = 45 is 23 plus 22, the line under row 1.
  EXPECT_EQ(at(o + QPoint(21 + 136, 40)), ColorToQColor(kLines, palette));  // between normal columns
  EXPECT_EQ(at(o + QPoint(100, 45)), ColorToQColor(kLines, palette));  // between normal rows

  // Header text in navy, selected text in white.
  const auto has_colour = [&image](QRect rect, QColor colour) {
    // Scans every pixel of the rect and reports whether any of them has exactly the given colour.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
  };
  // Navy is checked as RGB 0, 0, 0x80 in the header text.
  EXPECT_TRUE(has_colour(grid->CellRect(1, 0), QColor(0, 0, 0x80)));
  EXPECT_TRUE(has_colour(grid->CellRect(1, 2), Qt::white));
  // White text appears only in the selected row, so the unselected row 4 has none.
  EXPECT_FALSE(has_colour(grid->CellRect(1, 4), Qt::white));
}
