// Shared fixture for engine tests: a fresh engine per test, items through the
// shared builder with the suite's defaults, and the lists read back.
#pragma once
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/schedule.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "process_state.h"
#include "test_database.h"

class EngineTest : public ::testing::Test {
public:
    // An item linked in due order and counted, as the item loaders do.
    static elem* add_elem(const char* q, const char* a, u16 tmtrpt, u32 id = 1000, u16 ctgr = 0, u16 rp = 0) {
        elem* e = addTestItem(id, q, a, ctgr, tmtrpt);
        e->rp = rp;
        return e;
    }

protected:
    ScopedEnv zone{"TZ", "UTC"};  // the local time zone; the tests' days are UTC calendar days unless set

    void SetUp() override { engine_reset(); }
    void TearDown() override { engine_reset(); }

    static std::vector<std::string> questions() {
        std::vector<std::string> out;
        for (elem* e = next_elem(nullptr); e; e = next_elem(e)) out.push_back(e->q);
        return out;
    }

    static std::vector<std::string> queued_questions() {
        std::vector<std::string> out;
        for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q)) out.push_back(q->q);
        return out;
    }
};
