/*
 * Checks BillGrid's row and column rules: deleting a row shifts the rows below it up and never
 * removes the header, line rows are the rows with a non-blank code in column 1, and only declared
 * columns accept editing.
 */
#include "windows/documents/BillGrid.h"

#include <gtest/gtest.h>

TEST(BillGrid, DeletingARowMovesTheRowsBelowUpWithTheirNumbers)
{
    BillGrid grid(3);
    for (int row = 1; row <= BillGrid::kLineRows; ++row)
        grid.SetCells(0, row, QString::number(row));
    grid.SetCells(1, 3, QStringLiteral("A3"));
    grid.SetCells(1, 4, QStringLiteral("A4"));

    // Rows 4 onward move up one, so row 3 now holds "4" and "A4", while row 2 is untouched.
    grid.deleteRow(3);
    EXPECT_EQ(grid.RowCount(), BillGrid::kLineRows); // header + 199 lines
    EXPECT_EQ(grid.Cells(0, 3), QStringLiteral("4"));
    EXPECT_EQ(grid.Cells(1, 3), QStringLiteral("A4"));
    EXPECT_EQ(grid.Cells(0, 2), QStringLiteral("2"));

    grid.deleteRow(0); // the header row is never deleted
    EXPECT_EQ(grid.RowCount(), BillGrid::kLineRows);
    EXPECT_EQ(grid.lastRow(), BillGrid::kLineRows - 1);
}

TEST(BillGrid, LineRowsAreRowsWithANonBlankCode)
{
    BillGrid grid(3);
    grid.SetCells(1, 1, QStringLiteral("S1"));
    grid.SetCells(1, 2, QStringLiteral("   "));
    grid.SetCells(1, 3, QStringLiteral("S3"));
    // Row 2's code is only spaces, so it counts as blank: there are two line rows, and row 2 is
    // the first free one.
    EXPECT_EQ(grid.lineRowCount(), 2);
    EXPECT_EQ(grid.firstFreeRow(), 2);
    EXPECT_EQ(grid.Cells(2, 999), QString());
}

TEST(BillGrid, HiddenColumnsReportMinusOneAndOnlyDeclaredColumnsEdit)
{
    BillGrid grid(4);
    grid.setColWidth(3, BillGrid::kHiddenWidth);
    EXPECT_EQ(grid.colWidth(3), BillGrid::kHiddenWidth);
    grid.setColWidth(3, 55);
    EXPECT_EQ(grid.colWidth(3), 55);

    grid.setEditableColumns({2});
    grid.SelectCell(1, 1);
    grid.editCurrentCell();
    EXPECT_FALSE(grid.isEditing());
    grid.SelectCell(2, 1);
    grid.editCurrentCell();
    EXPECT_TRUE(grid.isEditing());
}
