// The databases the suites start from: learning items built through the item
// store's own add_new_elem, so that its list, day index and counts stay what
// the program's own loaders leave (queued items need no builder: new_elq is
// the store's), and folders built by filling an empty database.
#pragma once
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

// A learning item with the fields the store files it by (category, due day,
// interval in days); the caller sets any other field on the returned record.
inline elem* addTestItem(u32 id, const char* question, const char* answer, int category = 0, u16 due = 0,
                         u16 interval = 0) {
    elem* e = static_cast<elem*>(xcalloc(1, sizeof(elem)));
    e->q = xstrdup(question);
    e->a = xstrdup(answer);
    e->id = id;
    e->ctgr = static_cast<u16>(category);
    e->tmtrpt = e->stmtrpt = due;
    e->ivl = e->livl = e->rllivl = interval;
    add_new_elem(e);
    return e;
}

// Creates a database in the new folder path (ending in '/'): fill() adds
// categories and items to the open, empty database, which is then saved and
// released.
template <class Fill>
void buildTestDatabase(const std::string& path, Fill fill) {
    EXPECT_EQ(mkdir(path.c_str(), 0777), 0) << path;
    EXPECT_EQ(vd_init(path.c_str()) & VD_NEW_DATABASE, VD_NEW_DATABASE) << path;
    fill();
    mark_db_modified();
    EXPECT_EQ(vd_deinit(0), 0) << path;
    engine_reset();
}
