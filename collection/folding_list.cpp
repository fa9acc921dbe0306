// The chooser's folding list: column widths and the header's sorting, which
// orders every level of the tree by the row text or by one number field.
#include "collection/folding_list.h"

#include <cstdlib>

FXDEFMAP(myFoldingList)
myFoldingListMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXFoldingList::ID_HEADER_CHANGE, myFoldingList::onSortCommand),
};

FXIMPLEMENT(myFoldingList, FXFoldingList, myFoldingListMap, ARRAYNUMBER(myFoldingListMap))

namespace {

// The number field the comparisons below read; the toolkit's sort functions
// take no argument of their own. Set only for the length of one sort.
int sortColumn = 1;

FXint byNameAscending(const FXFoldingItem* a, const FXFoldingItem* b) {
    return comparecase(a->getText(), b->getText());
}
FXint byNameDescending(const FXFoldingItem* a, const FXFoldingItem* b) { return byNameAscending(b, a); }
FXint byNumberAscending(const FXFoldingItem* a, const FXFoldingItem* b) {
    return rowNumberField(a->getText(), sortColumn) - rowNumberField(b->getText(), sortColumn);
}
FXint byNumberDescending(const FXFoldingItem* a, const FXFoldingItem* b) { return byNumberAscending(b, a); }

}  // namespace

int nameColumnWidth(int listWidth, int scrollBarWidth, int columns, int numberWidth) {
    return listWidth - scrollBarWidth - (columns - 1) * numberWidth;
}

int rowNumberField(const FXString& text, int column) {
    return (int)strtol(text.section('\t', column).text(), nullptr, 10);
}

myFoldingList::myFoldingList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                             FXint h)
    : FXFoldingList(p, tgt, sel, opts, x, y, w, h) {}

void myFoldingList::layout() {
    FXFoldingList::layout();
    int bar = vertical->shown() ? vertical->getDefaultWidth() : 0;
    int width = nameColumnWidth(getWidth(), bar, getNumHeaders(), numberColumnWidth);
    // Setting an unchanged size would ask for another layout, and so forever.
    if (getNumHeaders() > 0 && getHeaderSize(0) != width) setHeaderSize(0, width);
}

long myFoldingList::onSortCommand(FXObject*, FXSelector, void* ptr) {
    int column = (int)(FXival)ptr;
    if (column < 0 || column >= getNumHeaders()) return 1;
    for (int i = 0; i < getNumHeaders(); i++)
        if (i != column) header->setArrowDir(i, MAYBE);
    bool ascending;
    if (column == 0) {
        // The names start ascending: anything but "descending next" sorts up.
        ascending = header->getArrowDir(0) != FALSE;
        setSortFunc(ascending ? byNameAscending : byNameDescending);
    } else {
        // The counts start descending: the biggest first.
        ascending = header->getArrowDir(column) == TRUE;
        sortColumn = column;
        setSortFunc(ascending ? byNumberAscending : byNumberDescending);
    }
    header->setArrowDir(column, ascending ? FALSE : TRUE);
    sortItems();
    for (FXFoldingItem* row = getFirstItem(); row; row = row->getBelow())
        if (row->getFirst()) sortChildItems(row);
    return 1;
}
