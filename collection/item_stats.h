// The small modeless "Item's Statistics" window: the statistics of the item
// the main window shows, following it live, hiding itself when none is shown.
// It never keeps the keyboard focus: the main window stays where one types.
//
// The main window keeps one instance for the program's lifetime and its
// Item Statistics command (enabled while it shows an item) calls
//   item_stats::toggle(itemStatsDialog, this, &currentElem, &currentElq);
#pragma once
#include <fx.h>

#include "engine/items.h"

class item_stats : public FXDialogBox {
    FXDECLARE(item_stats)
protected:
    elem* const* elemRef;       // where the main window keeps its shown item
    elem_queue* const* elqRef;  // where it keeps its shown queued item
    FXLabel* label;         // the statistics text
    FXIcon* icon;           // the title bar's icon, owned

    item_stats() : elemRef(NULL), elqRef(NULL), label(NULL), icon(NULL) {}

private:
    item_stats(const item_stats&);
    item_stats& operator=(const item_stats&);

public:
    enum { ID_LABEL = FXDialogBox::ID_LAST, ID_LAST };

    item_stats(FXWindow* owner, elem* const* elemRef, elem_queue* const* elqRef);
    virtual ~item_stats();

    // Shows the window at its stored position (or at `placement` when none is
    // stored) and runs the application's event loop, without modality, until
    // the application stops.
    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);
    // Stores the position, then hides.
    virtual void hide();

    // The main window's command: the first use creates the window into
    // `instance` and runs it (returning when the application stops); later
    // uses hide a shown window and show a hidden one.
    static void toggle(item_stats*& instance, FXWindow* owner, elem* const* elemRef, elem_queue* const* elqRef);

    // The text follows the shown item.
    long onUpdLabel(FXObject*, FXSelector, void*);

    FXLabel* getLabel() const { return label; }
};
