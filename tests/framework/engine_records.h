// A fresh engine per test and builders for the few records a framework test
// needs, with the fields the test chooses.
#pragma once
#include <gtest/gtest.h>

#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"

class EngineRecords : public ::testing::Test {
protected:
    void SetUp() override { engine_reset(); }
    void TearDown() override { engine_reset(); }

    static elem* addItem(const char* q, u32 id, u16 tmtrpt = 0, u32 sstick = 0, u32 hstick = 0) {
        elem* e = static_cast<elem*>(xcalloc(1, sizeof(elem)));
        e->q = xstrdup(q);
        e->a = xstrdup("answer");
        e->id = id;
        e->tmtrpt = e->stmtrpt = tmtrpt;
        e->sstick = sstick;
        e->hstick = hstick;
        add_new_elem(e);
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
