// The folding list of the category chooser: fixed-width number columns beside
// a name column that takes the rest of the width, and a click on a column
// header sorting every level of the tree by that column.
#pragma once
#include <fx.h>

class myFoldingList : public FXFoldingList {
    FXDECLARE(myFoldingList)
protected:
    myFoldingList() {}

private:
    myFoldingList(const myFoldingList&);
    myFoldingList& operator=(const myFoldingList&);

public:
    int numberColumnWidth = 0;  // width in pixels of every column after the first

    myFoldingList(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = FOLDINGLIST_NORMAL,
                  FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    // The toolkit's layout, then the first column gets the width the number
    // columns and a shown vertical scroll bar leave.
    virtual void layout();

    // Sorting: a click on a header (data: the column's index).
    long onSortCommand(FXObject*, FXSelector, void*);
};

// The width of the first column of a list `listWidth` wide with `columns`
// columns, `numberWidth` each after the first, beside a vertical scroll bar
// `scrollBarWidth` wide (0 when hidden).
int nameColumnWidth(int listWidth, int scrollBarWidth, int columns, int numberWidth);
// The integer in tab-separated field `column` of a row text (0 when absent).
int rowNumberField(const FXString& text, int column);
