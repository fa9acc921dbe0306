// The added-items table, from the engine's per-day table of created items.
#include "collection/added_stats_table.h"

#include "collection/day_grid.h"
#include "engine/schedule.h"
#include "engine/stats.h"
#include "framework/language.h"
#include "framework/nans_table.h"

FXIMPLEMENT(addedStatsTable, dayTableDialog, NULL, 0)

addedStatsTable::addedStatsTable(FXWindow* owner)
    : dayTableDialog(owner, langText("History: Number Of Added Items", "Historia: liczba dodanych jednostek")) {
    buildGrid(day_number(0) + 1, 0);
    make_added_per_day();
    for (int d = 0; d < days; d++) setDay(d, dayDateText(day_start(d)), (long)get_added_on_day(d));
}

FXuint addedStatsTable::execute(FXuint placement) {
    // The table's size is known only once laid out: lay it out first.
    create();
    resize(getDefaultWidth(), getDefaultHeight());
    table->makePositionVisible(0, table->getNumColumns() - 1);
    return dayTableDialog::execute(placement);
}
