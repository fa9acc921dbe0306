// A fresh engine per test, and the framework suite's items and queued items
// with stick partners, made by the shared builders and the store's new_elq.
#pragma once
#include <gtest/gtest.h>

#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "test_database.h"

class EngineRecords : public ::testing::Test {
protected:
    void SetUp() override { engine_reset(); }
    void TearDown() override { engine_reset(); }

    static elem* addItem(const char* q, u32 id, u16 tmtrpt = 0, u32 sstick = 0, u32 hstick = 0) {
        elem* e = addTestItem(id, q, "answer", 0, tmtrpt);
        e->sstick = sstick;
        e->hstick = hstick;
        note_elem_sticks(e);
        return e;
    }

    static elem_queue* addQueued(const char* q, u32 sstick = 0, u32 hstick = 0) {
        elem_queue* r = new_elq(q, "answer", 0);
        r->sstick = sstick;
        r->hstick = hstick;
        note_elq_sticks(r);
        return r;
    }
};
