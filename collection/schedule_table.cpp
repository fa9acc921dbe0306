// The scheduled-reviews table: one pass over the due-ordered item list.
#include "collection/schedule_table.h"

#include "collection/day_grid.h"
#include "engine/schedule.h"
#include "engine/stats.h"
#include "framework/language.h"

FXIMPLEMENT(scheduleTable, dayTableDialog, NULL, 0)

scheduleTable::scheduleTable(FXWindow* owner)
    : dayTableDialog(owner, langText("Scheduled Reviews", "Harmonogram wyznaczonych powtórek")) {
    int today = day_number(0);
    // The list is in due order: its last item holds the latest scheduled day.
    elem* last = next_elem(NULL);
    while (last && last->next) last = last->next;
    const char* beforeToday = langText("Before today", "Wcześniej");
    buildGrid(scheduledDays(last ? (int)last->tmtrpt - today : -1),
              getApp()->getNormalFont()->getTextWidth(beforeToday) + 4);

    elem* cursor = next_elem(NULL);
    setDay(0, beforeToday, count_due_within(0, NULL) - count_due_between(today, today, &cursor));
    cursor = next_elem(NULL);
    for (int d = 1; d < days; d++) {
        // A date names the calendar day on which that database day begins
        // (at the new-day hour), also in the hours after midnight before it.
        int day = today + d - 1;
        FXString date = d == 1   ? FXString(langText("Today", "Dzisiaj"))
                        : d == 2 ? FXString(langText("Tomorrow", "Jutro"))
                                 : dayDateText(day_start(day));
        setDay(d, date, count_due_between((u16)day, (u16)day, &cursor));
    }
}
