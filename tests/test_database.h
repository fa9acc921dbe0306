// The databases the suites, the benchmarks and the fuzz targets start from:
// learning items linked by the item store's own functions (add_new_elem one
// at a time, a list_loader all at once), so that its list, day index and
// counts stay what the program's own loaders leave; queued items from the
// store's new_elq; folders built by filling an empty database.
#pragma once
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include <sstream>
#include <string>
#include <sys/stat.h>

// The collection as a user's folder would hold it, the records' addresses
// beside them: equal before and after a change that went back only when
// everything (addresses, order, ids, texts, categories, sticks, counts,
// change time) is as it was.
inline std::string collectionRead() {
    std::ostringstream o;
    for (elem* e = elem_list; e; e = e->next)
        o << (const void*)e << " " << e->id << " " << e->q << "|" << e->a << " c" << e->ctgr << " d" << e->tmtrpt
          << " s" << e->sstick << " h" << e->hstick << "\n";
    for (elem_queue* q = queue_list; q; q = q->next)
        o << (const void*)q << " queued " << q->id << " " << q->q << "|" << q->a << " c" << q->ctgr << " s"
          << q->sstick << " h" << q->hstick << "\n";
    o << "counts " << get_elem_count() << " " << get_elq_count() << " next " << elq_next_id << " changed "
      << get_db_modified_time() << "\n";
    return o.str();
}

// A learning item record not yet in the list, as a loader hands the store
// one (for merge_elems_by_day and take_elem_contents), with the fields the
// store files it by: category, due day (tmtrpt, and stmtrpt alike) and
// interval in days (ivl). The caller sets any other field.
inline elem* newTestRecord(u32 id, const char* question, const char* answer, int category = 0, u16 due = 0,
                           u16 interval = 0) {
    elem* e = static_cast<elem*>(xcalloc(1, sizeof(elem)));
    e->q = xstrdup(question);
    e->a = xstrdup(answer);
    e->id = id;
    e->ctgr = static_cast<u16>(category);
    e->tmtrpt = e->stmtrpt = due;
    e->ivl = interval;
    return e;
}

// A learning item linked in due order and counted; fields the store does
// not file items by (grade, reviews, past intervals) may be set on the
// returned record.
inline elem* addTestItem(u32 id, const char* question, const char* answer, int category = 0, u16 due = 0,
                         u16 interval = 0) {
    elem* e = newTestRecord(id, question, answer, category, due, interval);
    add_new_elem(e);
    return e;
}

// Learning items handed to the store at once, as a loader hands it a file's
// items: records appended in day order, then handed to the store's
// list_loader. For the benchmarks, whose collections should lie in
// memory as a loaded database's do.
class TestItemLoad {
public:
    void append(elem* record) {
        *tail_ = record;
        tail_ = &record->next;
    }
    void link() {
        *tail_ = nullptr;
        list_loader loader;
        for (elem* e = head_; e;) {
            elem* next = e->next;
            loader.add(e);
            e = next;
        }
        loader.complete(load_blocks());
    }

private:
    elem* head_ = nullptr;  // the first record appended; null while none is
    elem** tail_ = &head_;  // where the next record appended is chained
};

// A queued record not yet in the queue, as a file reader hands it to
// append_read_elq, duplicates included; queued items otherwise come from the
// store's new_elq.
inline elem_queue* newTestQueuedRecord(const char* question, const char* answer, int category = 0) {
    elem_queue* q = static_cast<elem_queue*>(xcalloc(1, sizeof(elem_queue)));
    q->q = xstrdup(question);
    q->a = xstrdup(answer);
    q->ctgr = static_cast<u16>(category);
    return q;
}

// Creates a database in the new folder path (ending in '/'): fill() adds
// categories and items to the open, empty database, which is then saved and
// released. Returns what went wrong, empty when nothing did.
template <class Fill>
std::string buildTestDatabase(const std::string& path, Fill fill) {
    std::string faults;
    if (mkdir(path.c_str(), 0777) != 0) faults += " the folder could not be made;";
    if (!(vd_init(path.c_str()) & VD_NEW_DATABASE)) faults += " it did not open as a new database;";
    fill();
    mark_db_modified();
    if (vd_deinit(0) != 0) faults += " it was not saved;";
    engine_reset();
    return faults.empty() ? faults : path + ":" + faults;
}
