// The table with coloured cells and its items.
#include "framework/nans_table.h"

FXIMPLEMENT(NansTableItem, FXTableItem, NULL, 0)
FXIMPLEMENT(NansTable, FXTable, NULL, 0)

NansTableItem::NansTableItem(const FXString& text, FXIcon* ic, void* ptr)
    : FXTableItem(text, ic, ptr), color(FXColor(-1)) {}

void NansTableItem::drawBackground(const FXTable* table, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const {
    // The table has just set the foreground to the cell's background; only the
    // selection colour is kept, the table's cell and stripe colours are not.
    FXColor tableChoice = dc.getForeground();
    if (tableChoice != table->getSelBackColor()) dc.setForeground(color);
    FXTableItem::drawBackground(table, dc, x, y, w, h);
    dc.setForeground(tableChoice);
}

NansTable::NansTable(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                     FXint pl, FXint pr, FXint pt, FXint pb)
    : FXTable(p, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb) {}

FXTableItem* NansTable::createItem(const FXString& text, FXIcon* icon, void* ptr) {
    return new NansTableItem(text, icon, ptr);
}

int NansTable::setItemBackColor(int row, int col, FXColor color) {
    // The toolkit stops the program on a cell outside the table.
    if (row < 0 || col < 0 || row >= getNumRows() || col >= getNumColumns()) return 1;
    FXTableItem* item = getItem(row, col);
    if (!item || !item->isMemberOf(FXMETACLASS(NansTableItem))) return 1;
    static_cast<NansTableItem*>(item)->setColor(color);
    updateItem(row, col);
    return 0;
}
