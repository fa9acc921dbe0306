// A generated collection for the benchmarks: a small category tree, learning
// items with plausible schedules (by default about one in twenty due) and a queue, all
// drawn from one seed with the engine's clock frozen.
#include "support/collection.h"

#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/schedule.h"
#include "tests/test_database.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const time_t kNow = 1750000000;
const int kAgeDays = 1500;

std::string text(const char* kind, int n, std::mt19937& rng) {
    static const char* words[] = {"river", "lantern", "quietly", "harvest", "orbit", "marble", "sparrow", "violet"};
    std::string s = std::string(kind) + " " + std::to_string(n) + ":";
    int count = 3 + (int)(rng() % 8);
    for (int k = 0; k < count; k++) s += std::string(" ") + words[rng() % 8];
    return s;
}

}  // namespace

void bench_make_collection(int items, int categories, int queued, unsigned seed, double due) {
    engine_reset();
    setenv("TZ", "UTC", 1);
    tzset();
    vd_set_now(kNow);
    vd_seed_random(seed);
    time_of_start = kNow - (time_t)kAgeDays * 86400;
    std::mt19937 rng(seed);

    // Category i hangs under (i - 1) / 3: a tree three wide.
    char name[32];
    for (int i = 1; i < categories; i++) {
        snprintf(name, sizeof name, "category %d", i);
        find_or_add_cat(name, (i - 1) / 3);
    }
    int cat_count = get_cat_count();

    int today = day_number(0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<elem> drawn(items);
    for (int i = 0; i < items; i++) {
        elem& e = drawn[i];
        e.id = (u32)(time_of_start + (time_t)i * kAgeDays * 86400 / std::max(items, 1)) + 1;
        e.ctgr = (u16)(rng() % cat_count);
        e.ivl = (u16)std::min(2047.0, std::exp(unit(rng) * std::log(2047.0)));
        e.livl = (u16)(e.ivl * 0.6);
        e.rllivl = (u16)std::min(2047.0, e.livl * (0.7 + 0.6 * unit(rng)));
        e.rp = (u16)(1 + rng() % 20);
        e.gr = (u16)(rng() % 6);
        int ahead = unit(rng) < due ? -(int)(rng() % 8) : 1 + (int)(rng() % std::max<int>(e.ivl, 1));
        e.tmtrpt = e.stmtrpt = (u16)(today + ahead);
        if (i > 0 && rng() % 100 == 0) e.hstick = drawn[rng() % i].id;
    }
    std::stable_sort(drawn.begin(), drawn.end(), [](const elem& a, const elem& b) { return a.tmtrpt < b.tmtrpt; });
    // Records are allocated in list order, as loading a saved database does.
    TestItemLoad load;
    for (int i = 0; i < items; i++) {
        const elem& d = drawn[i];
        std::string q = text("question", i, rng);
        std::string a = text("answer", i, rng);
        elem* e = newTestRecord(d.id, q.c_str(), a.c_str(), d.ctgr, d.tmtrpt, d.ivl);
        e->livl = d.livl;
        e->rllivl = d.rllivl;
        e->rp = d.rp;
        e->gr = d.gr;
        e->hstick = d.hstick;
        load.append(e);
    }
    load.link();

    for (int i = 0; i < queued; i++) {
        std::string q = text("new question", i, rng);
        std::string a = text("new answer", i, rng);
        new_elq(q.c_str(), a.c_str(), (int)(rng() % cat_count));
    }
}

const std::string& bench_folder() {
    static std::string dir = [] {
        static char made[] = "/tmp/tessavoran-bench-XXXXXX";
        if (!mkdtemp(made)) abort();
        atexit([] { std::filesystem::remove_all(made); });
        return std::string(made) + "/";
    }();
    return dir;
}
