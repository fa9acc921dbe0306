// The "Statistics" dialog: the database's figures with a retention gauge, a
// histogram of the items' numbers of reviews and one of their current
// intervals, on three pages. Everything is computed once, when the dialog is
// built; it changes nothing.
//
// The main window's command (enabled while the database holds a learning
// item) runs it:  Stats dialog(this); dialog.execute(PLACEMENT_OWNER);
#pragma once
#include <fx.h>
#include <vector>

#include "engine/stats.h"

class Stats : public FXDialogBox {
    FXDECLARE(Stats)
protected:
    FXVerticalFrame* tabs;           // the column of page buttons at the right
    FXSwitcher* pages;               // the three pages, general first
    FXVerticalFrame* general;        // page 0: the figures and the gauge
    FXVerticalFrame* reviewsPage;    // page 1: items by number of reviews
    FXVerticalFrame* intervalsPage;  // page 2: items by current interval
    FXText* generalText;             // the figures, read-only
    FXProgressBar* retentionGauge;   // percent of items last graded 3 or better
    FXCanvas* reviewsCanvas;         // the histogram of rpCounts
    FXCanvas* intervalsCanvas;       // the histogram of ivlCounts
    std::vector<u32> rpCounts;       // entry k: learning items whose rp is k (128 entries)
    std::vector<u32> ivlCounts;      // entry k: learning items whose ivl is k (2048 entries)
    db_stats stats;                  // the figures of the general page
    FXMenuPane* textMenu;            // the general text's pop-up menu, owned
    FXIcon* copyIcon;                // its Copy entry's icon, owned

    Stats() : textMenu(NULL), copyIcon(NULL) {}

private:
    Stats(const Stats&);
    Stats& operator=(const Stats&);

public:
    enum {
        ID_REVIEWS_CANVAS = FXDialogBox::ID_LAST,
        ID_INTERVALS_CANVAS,
        ID_GENERAL_TEXT,
        ID_LAST
    };

    explicit Stats(FXWindow* owner);
    virtual ~Stats();

    // Histograms.
    long onPaintReviews(FXObject*, FXSelector, void*);
    long onPaintIntervals(FXObject*, FXSelector, void*);

    // The general text's menu.
    long onTextMenu(FXObject*, FXSelector, void*);
};
