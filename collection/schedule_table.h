// The "Scheduled Reviews" dialog: how many learning items are due on each
// day, from the overdue ones up to the last scheduled day.
//
// The main window's command (enabled while the database holds a learning
// item) runs it:  scheduleTable dialog(this); dialog.execute(PLACEMENT_CURSOR);
#pragma once
#include "collection/day_table_dialog.h"

class scheduleTable : public dayTableDialog {
    FXDECLARE(scheduleTable)
protected:
    scheduleTable() {}

private:
    scheduleTable(const scheduleTable&);
    scheduleTable& operator=(const scheduleTable&);

public:
    // Builds the whole table from the item list, which must not be empty.
    explicit scheduleTable(FXWindow* owner);
};
