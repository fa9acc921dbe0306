// Lists of many items that never scroll sideways: rows whose width is never
// measured, and a list that paints and finds its rows from their places,
// lays out rows of one height without a walk of them, and keeps its chosen
// rows as they are chosen.
#pragma once
#include <fx.h>

#include <vector>

class itemList;

// A list row whose width is never measured: a list without a horizontal
// scroll bar draws every row across its whole width anyway, and measuring
// the text of many thousands of rows costs more than filling them.
class itemRow : public FXListItem {
    friend class itemList;

public:
    itemRow(const FXString& text, FXIcon* icon, void* data) : FXListItem(text, icon, data), hasText(!text.empty()) {}
    // A chosen row leaves its list's chosen rows as it goes.
    virtual ~itemRow();
    virtual FXint getWidth(const FXList*) const { return 0; }
    // The toolkit's row measures its height from its text, which lies
    // elsewhere in memory: laying out hundreds of thousands of rows would
    // wait on memory twice a row. The same height, from what the row holds.
    virtual FXint getHeight(const FXList* list) const;
    virtual void setText(const FXString& text);
    // Exchanges the row's text with text, neither copied.
    void swapText(FXString& text);
    // Where the list last placed the row in its content.
    FXint top() const { return y; }
    // Draws the row at (atX, atY) of the list's window.
    void paint(const FXList* list, FXDC& dc, FXint atX, FXint atY, FXint w, FXint h) { draw(list, dc, atX, atY, w, h); }

protected:
    // Takes the text over, leaving text empty.
    void adoptText(FXString& text);

private:
    itemList* chosenBy = nullptr;  // the list whose chosen rows hold this row; null while it is not chosen
    size_t chosenAt = 0;           // its place among them
    bool hasText;                  // whether the text is not empty
};

// A list of itemRows, and only of them, that paints, and finds the row under
// the pointer, from the rows' places: the toolkit's list adds up the height
// of every row on each paint and each pointer motion, which at hundreds of
// thousands of rows takes longer than a repaint may.
//
// A list of even rows (every row as high as the first: a text each and
// icons of one size) goes further. The toolkit's list lays its rows out
// anew after each change to them, a walk of every row, each far from the
// last in memory: tens of milliseconds at hundreds of thousands of rows,
// at the opening, after a sort, after each row taken away. This one knows
// a row's place from its index: the content's height is the rows' count
// times the first row's height, and a row is given its place as the
// toolkit may read it (painted, pointed at, made current or visible).
//
// It also keeps its chosen rows as they are chosen and let go, where the
// toolkit's list walks every row to let the chosen ones go (at each click)
// and to count them: letting go costs what was chosen, and the count
// nothing. Rows are chosen and let go as the toolkit's list does it, the
// keys and the pointer through the same calls; rows taken out of the list
// (removeItem, clearItems) leave the count as they are deleted. Two things
// differ, neither seen by a user:
// - a call that chooses or lets go of many rows at once tells its target
//   once, not once per row: extendSelection one SEL_SELECTED for the row it
//   extends to when it chose rows, and one SEL_DESELECTED for it when it let
//   rows go; killSelection one SEL_DESELECTED with no row (-1);
// - those calls repaint the whole list rather than row by row.
// The toolkit's setItem and extractItem are not followed: a replaced or
// extracted row keeps its place in the count.
class itemList : public FXList {
    FXDECLARE(itemList)
    friend class itemRow;

protected:
    itemList() {}
    // Rows made from a text are itemRows too.
    virtual FXListItem* createItem(const FXString& text, FXIcon* icon, void* ptr);

private:
    itemList(const itemList&);
    itemList& operator=(const itemList&);
    itemRow* row(FXint index) const { return static_cast<itemRow*>(items[index]); }
    // Lays the rows out when a change asked for it.
    void layOut();
    // A row's place and height in the content.
    FXint rowTop(FXint index) const;
    FXint rowHeight(FXint index) const;
    // Even rows: writes the row's place into it, where the toolkit reads it.
    void place(FXint index) const;
    // The first row reaching down to content height y or below it, or the
    // number of rows.
    FXint firstRowReaching(FXint y) const;
    // A row chosen or let go, the count kept; false when it already was.
    bool choose(itemRow* r);
    bool letGo(itemRow* r);
    // A chosen row taken out of the chosen rows.
    void forget(itemRow* r);
    // Asks for the memory of a row some way after index, for a walk.
    void ahead(FXint index) const;
    // Repaints where the row at index stands.
    void repaintRow(FXint index);
    // Tells the target of a change of the row at index.
    void tell(FXuint what, FXint index);
    // After the rows were put in another order: the current row found again.
    void rearranged(FXListItem* currentRow);

    bool evenRows = false;          // whether every row is as high as the first
    std::vector<itemRow*> chosen;   // the chosen rows, in no order; each knows its place here
    unsigned long arrangement = 0;  // moves each time the rows may have moved

public:
    itemList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, bool even = false)
        : FXList(p, tgt, sel, opts, 0, 0, 0, 0), evenRows(even) {}
    virtual ~itemList();
    // The toolkit's list creates every row (its icon) as it is created
    // itself, a walk of every row: this one creates a row as it paints it.
    virtual void create();
    virtual FXint getItemAt(FXint x, FXint y) const;
    virtual FXint getContentWidth();
    virtual FXint getContentHeight();
    virtual void makeItemVisible(FXint index);
    virtual void setCurrentItem(FXint index, FXbool notify = FALSE);
    // The toolkit's list lays itself out again after every change to its
    // rows: added, taken away, moved, sorted.
    virtual void recalc();
    long onPaint(FXObject*, FXSelector, void*);

    virtual FXbool selectItem(FXint index, FXbool notify = FALSE);
    virtual FXbool deselectItem(FXint index, FXbool notify = FALSE);
    virtual FXbool toggleItem(FXint index, FXbool notify = FALSE);
    virtual FXbool extendSelection(FXint index, FXbool notify = FALSE);
    virtual FXbool killSelection(FXbool notify = FALSE);
    // Lets go of at most `most` of the chosen rows, which ones unsaid,
    // telling the target nothing: for a caller that lets hundreds of
    // thousands go a slice at a time, the windows answering in between.
    // True while chosen rows remain.
    bool letGoOfSome(size_t most);

    // How many rows are chosen, without a walk.
    FXint getNumSelected() const { return (FXint)chosen.size(); }
    // The chosen rows, in no order.
    const std::vector<itemRow*>& getSelectedRows() const { return chosen; }
    // The chosen rows' indices, top to bottom.
    std::vector<FXint> getSelectedIndices() const;
    // A number that moves whenever rows may have been added, taken away or
    // put in another order since it was read.
    unsigned long getArrangement() const { return arrangement; }

    // Appends many rows at once: the toolkit's list grows its array by one
    // row at every append.
    template <class Row>
    void appendRows(const std::vector<Row*>& rows) {
        FXint first = items.no();
        items.no(first + (FXint)rows.size());
        for (size_t i = 0; i < rows.size(); i++) items[first + (FXint)i] = rows[i];
        if (current < 0 && items.no()) current = 0;
        recalc();
    }
    // The rows in this sequence (the same rows, reordered), as the toolkit's
    // sortItems leaves them: the current row stays current, the chosen rows
    // chosen, the anchor at its index.
    template <class Row>
    void arrange(const std::vector<Row*>& rows) {
        FXListItem* currentRow = current >= 0 ? items[current] : nullptr;
        for (size_t i = 0; i < rows.size(); i++) items[(FXint)i] = rows[i];
        rearranged(currentRow);
    }
    // Takes every row out of the list, for the caller to delete (a thread
    // of its own may: the rows no longer know the list). The list is empty
    // afterwards, with nothing chosen.
    std::vector<FXListItem*> takeRows();
    // Takes the rows at these indices (ascending, each once) out of the
    // list at once and has them deleted while idle (releaseRows). The list
    // is left as removeItem, called for each from the last to the first,
    // leaves it (the current row, the anchor and the extent where it puts
    // them, the rows that stay chosen still chosen), without moving every
    // row behind each one taken out, nor laying out and repainting the
    // rows once per row.
    void removeRows(const std::vector<FXint>& indices);
};

// Rows a list let go (itemList::takeRows), deleted a slice at a time while
// the application is idle: hundreds of thousands of rows take longer to
// free than a frame, and freeing them on a thread of their own would hold
// the memory allocator's lock against the program's while it lasts. What is
// left at the program's end is deleted then.
void releaseRows(std::vector<FXListItem*> rows);
// Whether rows wait to be deleted: the release goes on unseen in the
// windows, so this is how a test of it waits for its end.
bool rowsReleasePending();
