// What the two day tables (scheduled reviews, added items) share: a modal
// dialog holding a read-only grid of days with coloured cells, built whole
// by the constructor, and a Close button.
#pragma once
#include <fx.h>

class NansTable;

class dayTableDialog : public FXDialogBox {
    FXDECLARE(dayTableDialog)
protected:
    FXComposite* gridFrame;  // the sunken frame around the grid
    NansTable* table;        // the grid: 14 rows, a date and a number column per 14 days
    int days;                // day cells that hold text, from day index 0

    dayTableDialog() : gridFrame(NULL), table(NULL), days(0) {}
    // The dialog with its Close button; the grid comes with buildGrid.
    dayTableDialog(FXWindow* owner, const FXString& title);
    // An empty grid for `days` days; the first date column is at least
    // firstDateWidth pixels wide (room for a word in place of a date).
    void buildGrid(int days, int firstDateWidth);
    // Fills day index d's date and number cells and colours them.
    void setDay(int d, const FXString& date, long number);

private:
    dayTableDialog(const dayTableDialog&);
    dayTableDialog& operator=(const dayTableDialog&);

public:
    NansTable* getTable() const { return table; }
    int getDays() const { return days; }
};
