// Telling whether a chosen row's record is still there when a command
// reaches it, from the database's change count.
#include "collection/chosen_row_records.h"

chosenRowRecords::chosenRowRecords() : changes(get_db_change_count()) {}

void chosenRowRecords::lookForOthers() {
    if (get_db_change_count() != changes) others = true;
}

elem* chosenRowRecords::item(elem* row, u32 id) {
    lookForOthers();
    return !others || find_elem_by_id(id) == row ? row : nullptr;
}

elem_queue* chosenRowRecords::queued(elem_queue* row, u32 id) {
    lookForOthers();
    return !others || find_elq_by_id(id) == row ? row : nullptr;
}

void chosenRowRecords::acted() { changes = get_db_change_count(); }
