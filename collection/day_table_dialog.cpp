// The day tables' shared dialog: grid set-up, column widths, scroll bars,
// cell colours and the Close button.
#include "collection/day_table_dialog.h"

#include "collection/day_grid.h"
#include "framework/button_push.h"
#include "framework/button_row.h"
#include "framework/language.h"
#include "framework/nans_table.h"

// Builds a dialog around a table of days in three stages: the constructor makes the frame and the
// Close button, buildGrid puts the table into that frame, and setDay fills one day's pair of
// cells. buildGrid has to run before setDay, which writes through the table pointer that is null
// until then. Both take their positions from the day_grid functions, so they agree on the layout.
FXIMPLEMENT(dayTableDialog, FXDialogBox, NULL, 0)

dayTableDialog::dayTableDialog(FXWindow* owner, const FXString& title)
    : FXDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_STRETCHABLE), gridFrame(NULL), table(NULL), days(0) {
    gridFrame = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    FXHorizontalFrame* buttons =
        new myHorizontalFrame(this, LAYOUT_RESERVED_1 | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
    // ID_CANCEL is handled by FXDialogBox, as this class has no message map of its own.
    FXButton* close = new buttonVariableVisualPush(buttons, langText("&Close\t\tCloses this dialog.", "Zamknij\t\tZamyka ten dialog."), NULL, this, ID_CANCEL,
                                                   BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK |
                                                       LAYOUT_CENTER_X);
    close->setFocus();
}

void dayTableDialog::buildGrid(int dayCount, int firstDateWidth) {
    days = dayCount;
    int columns = dayGridColumns(days);
    // Ten columns are five pairs, so up to 70 days go without a scroll bar; 71 days take 12
    // columns and allow one.
    FXuint scrollers = VSCROLLER_NEVER | (columns <= 10 ? HSCROLLER_NEVER : 0);
    table = new NansTable(gridFrame, NULL, 0,
                          TABLE_READONLY | TABLE_NO_ROWSELECT | TABLE_NO_COLSELECT | scrollers | LAYOUT_FILL_X |
                              LAYOUT_FILL_Y,
                          0, 0, 0, 0, 2, 2, 1, 1);
    table->setRowHeaderWidth(0);
    table->setColumnHeaderHeight(0);
    table->setRowHeaderMode(LAYOUT_FIX_WIDTH);
    table->setColumnHeaderMode(LAYOUT_FIX_HEIGHT);
    table->setTableSize(dayGridRows, columns);

    FXFont* font = getApp()->getNormalFont();
    int dateWidth = font->getTextWidth("2014-02-22- ");
    int numberWidth = font->getTextWidth("999 ");
    table->setDefColumnWidth((dateWidth + numberWidth) / 2);
    for (int col = 0; col < columns; col++) table->setColumnWidth(col, col % 2 ? numberWidth : dateWidth);
    // This follows the loop, which would otherwise set column 0 back to dateWidth. With no days
    // there is no column 0 to widen.
    if (columns > 0) table->setColumnWidth(0, FXMAX(dateWidth, firstDateWidth));
    table->setVisibleRows(dayGridRows);
    table->setVisibleColumns(11);
}

void dayTableDialog::setDay(int d, const FXString& date, long number) {
    int row = dayRow(d), dateCol = dayDateColumn(d), numberCol = dayNumberColumn(d);
    table->setItemText(row, dateCol, date);
    table->setItemText(row, numberCol, FXStringVal((FXlong)number));
    table->setItemJustify(row, numberCol, FXTableItem::CENTER_X | FXTableItem::CENTER_Y);
    FXColor color;
    // color is set only when dayCellColor returns true, so it must not be read otherwise.
    if (dayCellColor(row, dateCol, &color)) {
        table->setItemBackColor(row, dateCol, color);
        table->setItemBackColor(row, numberCol, color);
    }
}
