// The "History: Number Of Added Items" dialog: how many of the learning
// items were created on each day since the database began.
//
// The main window's command (enabled while the database holds a learning
// item) runs it:  addedStatsTable dialog(this); dialog.execute(PLACEMENT_CURSOR);
#pragma once
#include "collection/day_table_dialog.h"

class addedStatsTable : public dayTableDialog {
    FXDECLARE(addedStatsTable)
protected:
    addedStatsTable() {}

private:
    addedStatsTable(const addedStatsTable&);
    addedStatsTable& operator=(const addedStatsTable&);

public:
    explicit addedStatsTable(FXWindow* owner);
    // Opens scrolled to the most recent days and runs modally; gives the
    // modal result.
    virtual FXuint execute(FXuint placement = PLACEMENT_CURSOR);
};
