// Lists of many items that never scroll sideways: rows whose width is never
// measured, and a list that paints and finds its rows from their places.
#pragma once
#include <fx.h>

#include <vector>

// A list row whose width is never measured: a list without a horizontal
// scroll bar draws every row across its whole width anyway, and measuring
// the text of many thousands of rows costs more than filling them.
class itemRow : public FXListItem {
public:
    itemRow(const FXString& text, FXIcon* icon, void* data) : FXListItem(text, icon, data) {}
    virtual FXint getWidth(const FXList*) const { return 0; }
    // Where the list last placed the row in its content.
    FXint top() const { return y; }
    // Draws the row at (atX, atY) of the list's window.
    void paint(const FXList* list, FXDC& dc, FXint atX, FXint atY, FXint w, FXint h) { draw(list, dc, atX, atY, w, h); }
};

// A list of itemRows that paints, and finds the row under the pointer, from
// the rows' places: the toolkit's list adds up the height of every row on
// each paint and each pointer motion, which at hundreds of thousands of rows
// takes longer than a repaint may.
class itemList : public FXList {
    FXDECLARE(itemList)
protected:
    itemList() {}
    // Rows made from a text are itemRows too.
    virtual FXListItem* createItem(const FXString& text, FXIcon* icon, void* ptr);

private:
    itemList(const itemList&);
    itemList& operator=(const itemList&);
    itemRow* row(FXint index) const { return static_cast<itemRow*>(items[index]); }
    // The first row reaching down to content height y or below it, or the
    // number of rows.
    FXint firstRowReaching(FXint y) const;

public:
    itemList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts) : FXList(p, tgt, sel, opts, 0, 0, 0, 0) {}
    virtual FXint getItemAt(FXint x, FXint y) const;
    long onPaint(FXObject*, FXSelector, void*);
    // Appends many rows at once, which the list then owns: the toolkit's
    // list grows its array by one row at every append.
    template <class Row>
    void appendRows(const std::vector<Row*>& rows) {
        const FXint first = items.no();
        items.no(first + (FXint)rows.size());
        for (size_t i = 0; i < rows.size(); i++) items[first + (FXint)i] = static_cast<itemRow*>(rows[i]);
        if (current < 0 && items.no()) current = 0;
        recalc();
    }
};
