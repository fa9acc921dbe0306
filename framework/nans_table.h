// A table whose cells each paint their own background colour (the statistics
// tables colour cells by value).
#pragma once
#include <fx.h>

class NansTableItem : public FXTableItem {
    FXDECLARE(NansTableItem)
protected:
    FXColor color;  // background of the unselected cell; opaque white until set

    NansTableItem() : color(FXColor(-1)) {}

private:
    NansTableItem(const NansTableItem&);
    NansTableItem& operator=(const NansTableItem&);

public:
    NansTableItem(const FXString& text, FXIcon* ic = NULL, void* ptr = NULL);

    void setColor(FXColor c) { color = c; }
    FXColor getColor() const { return color; }

    // Fills with the item's own colour unless the table is drawing the cell as
    // selected.
    virtual void drawBackground(const FXTable* table, FXDC& dc, FXint x, FXint y, FXint w, FXint h) const;
};

class NansTable : public FXTable {
    FXDECLARE(NansTable)
protected:
    NansTable() {}

private:
    NansTable(const NansTable&);
    NansTable& operator=(const NansTable&);

public:
    NansTable(FXComposite* p, FXObject* tgt = NULL, FXSelector sel = 0, FXuint opts = 0, FXint x = 0, FXint y = 0,
              FXint w = 0, FXint h = 0, FXint pl = DEFAULT_MARGIN, FXint pr = DEFAULT_MARGIN,
              FXint pt = DEFAULT_MARGIN, FXint pb = DEFAULT_MARGIN);

    virtual FXTableItem* createItem(const FXString& text, FXIcon* icon, void* ptr);

    // Colours the cell and redraws it: 0. A cell without an item (never
    // filled, or outside the table) is left alone: 1.
    int setItemBackColor(int row, int col, FXColor color);
};
