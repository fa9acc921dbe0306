// Telling whether a chosen row's record is still there when a command
// reaches it, from the database's change count.
#include "collection/chosen_row_records.h"

chosenRowRecords::chosenRowRecords() : changes(get_db_change_count()) {}

bool chosenRowRecords::othersChanged() {
    if (get_db_change_count() == changes) return others;
    others = true;
    // Rare, and at the command's pace: a walk of every record.
    linked.clear();
    linked.reserve((size_t)get_total_count());
    for (const elem* e = elem_list; e; e = e->next) linked.insert(e);
    for (const elem_queue* q = queue_list; q; q = q->next) linked.insert(q);
    changes = get_db_change_count();
    return true;
}

elem* chosenRowRecords::item(elem* row) { return !othersChanged() || linked.count(row) ? row : nullptr; }

elem_queue* chosenRowRecords::queued(elem_queue* row) { return !othersChanged() || linked.count(row) ? row : nullptr; }

void chosenRowRecords::acted() { changes = get_db_change_count(); }
