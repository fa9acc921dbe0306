// The collection windows over 100,000 and 1,000,000 learning items, on Xvfb,
// as a user meets them: the knowledge manager from the command until every
// entry is shown and until its closing has freed them, its filter changes,
// and the duplicate manager from the command until its results are shown,
// progress dialogs included. Each reports what the user waits for (wall
// time), the processor time of the program's thread, the longest time any
// of its windows went without repainting ("longest_stall_ms", the stall
// meter, whose floor is the owner window's own when left idle), and the
// memory it took; the runs with "busy" 1 have sixteen other
// processes spinning meanwhile. Medians are reported with the minimum beside
// them. The stall meter exposes the windows every 10 ms and the program
// repaints each time: "cpu_ms" includes those repaints.
//
// The collection comes in two shapes ("shape"): 0, the benchmarks' first,
// 1,000 categories of short plain texts with 2 % of the items in the queue;
// 1, that of users' folders, 20 categories of about 50,000 items at a
// million, texts with markup, 29 % stuck, a queue a quarter the size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "collection/duplicate_manager.h"
#include "collection/entry_slots.h"
#include "collection/knowledge_manager.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "gui_support/collection_owner.h"
#include "gui_support/gui_bench.h"
#include "gui_support/stall_meter.h"
#include "gui_support/user_steps.h"
#include "support/collection.h"
#include "support/minimum.h"

namespace {

const int kCategories = 1000;

typedef std::chrono::steady_clock benchClock;

double msSince(benchClock::time_point start) {
    return std::chrono::duration<double, std::milli>(benchClock::now() - start).count();
}

// The heap's bytes in use, small blocks and mapped ones, and the knowledge
// manager's arrays and entries mapped apart from it.
double heapBytes() {
    struct mallinfo2 m = mallinfo2();
    return (double)m.uordblks + (double)m.hblkhd + (double)entrySlotsMappedBytes() +
           (double)kmEntryPool::mappedBytes();
}

// The process's resident memory now and at its peak since the last reset,
// in bytes.
double statusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, strlen(key), key) == 0) return std::stod(line.substr(strlen(key) + 1)) * 1024;
    return 0;
}
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The owner window over a collection of `items` learning items in the
// shape `shape`, made anew when the size or the shape changes.
benchDeletingMainWindow* owner(int items, int shape) {
    static int madeItems = 0, madeShape = 0;
    const int categories = shape ? bench_users_categories : kCategories;
    const int queued = shape ? items / 4 : items / 50;
    const bench_shape drawn = shape ? bench_shape::users : bench_shape::plain;
    if (madeItems && (madeItems != items || madeShape != shape))
        bench_make_collection(items, categories, queued, 7, 0.05, drawn);
    madeItems = items;
    madeShape = shape;
    benchDeletingMainWindow* window = benchCollectionOwner(items, categories, queued, drawn);
    // The engine's index of the items by id, which the program makes at its
    // first look-up by id, the main window's soon after the open: else the
    // first window measured would make it.
    find_elem_by_id(elem_list ? elem_list->id : 1);
    return window;
}

// Runs the events until `done` holds, as the application's own loop runs
// them: waiting for the next one, which is also when it paints what was
// exposed (a loop that never waits never paints).
template <class Done>
void runUntil(Done done) {
    FXApp* app = benchGuiApp();
    while (!done()) app->runOneEvent(true);
    benchDrawn();
}

#define WINDOW_BENCH(fn)                                                                                          \
    BENCHMARK(fn)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Apply(medianWithMinimum)

// The knowledge manager from its construction until every record has its
// entry (the time reported; "on_screen_ms" until it is first drawn), then
// closed until the window is gone and its entries are freed ("close_ms",
// "close_stall_ms"). "cpu_ms" is the processor time until every entry is
// shown, "bytes_per_entry" what the shown tree holds of the heap per entry.
// With "shown" 1 the main window showed an item when the command came: the
// window opens on it, its category expanded.
void BM_KnowledgeManagerFill(benchmark::State& state) {
    const int items = (int)state.range(0);
    const int shape = (int)state.range(1);
    owner(items, shape);
    const double entries = get_total_count() + get_cat_count();
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(2));
        lastKmEntry = -1;
        malloc_trim(0);
        const double heap = heapBytes();
        benchMeter().start();
        const double cpu = threadCpuMs();
        auto start = benchClock::now();
        knowledge_manager* window = new knowledge_manager(owner(items, shape), state.range(3) ? elem_list : nullptr, nullptr);
        window->execute(PLACEMENT_SCREEN);
        benchDrawn();
        state.counters["on_screen_ms"] = msSince(start);
        runUntil([window] { return !window->fillPending(); });
        state.SetIterationTime(msSince(start) / 1000);
        state.counters["cpu_ms"] = threadCpuMs() - cpu;
        state.counters["longest_stall_ms"] = benchMeter().stop();
        state.counters["pass_cpu_ms"] = benchMeter().passCpuMs();
        state.counters["bytes_per_entry"] = (heapBytes() - heap) / entries;
        benchMeter().start();
        auto closeStart = benchClock::now();
        window->handle(window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        // As the main window's chore does.
        delete window;
        runUntil([] { return !releasePending(); });
        state.counters["close_ms"] = msSince(closeStart);
        state.counters["close_stall_ms"] = benchMeter().stop();
        state.counters["close_pass_cpu_ms"] = benchMeter().passCpuMs();
    }
}
WINDOW_BENCH(BM_KnowledgeManagerFill)
    ->ArgNames({"items", "shape", "busy", "shown"})
    ->ArgsProduct({{100000, 1000000}, {1, 0}, {0, 1}, {1}});

// A filled knowledge manager's "Visible items:" changed from All to the row
// `filter` (1 Regular, 2 Queued, 3 Soft-sticked) until the tree shows that
// filter (the time reported), then back to All until every entry is there
// again ("back_ms"), with the longest stall of both.
void BM_KnowledgeManagerFilterChange(benchmark::State& state) {
    const int items = (int)state.range(0);
    const int shape = (int)state.range(1);
    owner(items, shape);
    lastKmEntry = -1;
    knowledge_manager* window = new knowledge_manager(owner(items, shape), nullptr, nullptr);
    window->execute(PLACEMENT_SCREEN);
    runUntil([window] { return !window->fillPending(); });
    auto choose = [window](int row) {
        window->getFilterList()->setCurrentItem(row);
        window->handle(window->getFilterList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_FILTER), (void*)(FXival)row);
    };
    for (auto _ : state) {
        benchMeter().start();
        auto start = benchClock::now();
        choose((int)state.range(2));
        runUntil([window] { return !window->fillPending(); });
        state.SetIterationTime(msSince(start) / 1000);
        auto backStart = benchClock::now();
        choose(0);
        runUntil([window] { return !window->fillPending(); });
        state.counters["back_ms"] = msSince(backStart);
        state.counters["longest_stall_ms"] = benchMeter().stop();
        state.counters["pass_cpu_ms"] = benchMeter().passCpuMs();
    }
    delete window;
    runUntil([] { return !releasePending(); });
}
WINDOW_BENCH(BM_KnowledgeManagerFilterChange)
    ->ArgNames({"items", "shape", "filter"})
    ->ArgsProduct({{1000000}, {1}, {1, 2, 3}});

// The duplicate manager from the command until the results of its mode
// `mode` are shown, progress dialogs included (the time reported), with its
// cache to build (the database changed since the last one); "peak_ratio" is
// the process's resident memory at its peak over what it was before;
// "stall_cpu_ms" the processor time the program's thread spent in the
// longest stall.
void BM_DuplicateManagerResults(benchmark::State& state) {
    const int items = (int)state.range(0);
    const int shape = (int)state.range(1);
    owner(items, shape);
    FXApp* app = benchGuiApp();
    app->reg().writeIntEntry("Duplicate Manager", "mode", (int)state.range(2));
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(3));
        mark_db_modified();
        malloc_trim(0);
        const double before = statusBytes("VmRSS:");
        resetPeak();
        benchMeter().start();
        const double cpu = threadCpuMs();
        auto start = benchClock::now();
        duplicate_manager* window = new duplicate_manager(owner(items, shape));
        window->create();
        window->show(PLACEMENT_SCREEN);
        runUntil([&] { return !app->hasChore(window, duplicate_manager::ID_FIND_DUPLICATES); });
        state.SetIterationTime(msSince(start) / 1000);
        state.counters["cpu_ms"] = threadCpuMs() - cpu;
        double stallCpu = 0;
        state.counters["longest_stall_ms"] = benchMeter().stop(nullptr, &stallCpu);
        state.counters["pass_cpu_ms"] = benchMeter().passCpuMs();
        state.counters["stall_cpu_ms"] = stallCpu;
        state.counters["peak_ratio"] = statusBytes("VmHWM:") / before;
        delete window;
        benchDrawn();
    }
}
WINDOW_BENCH(BM_DuplicateManagerResults)
    ->ArgNames({"items", "shape", "mode", "busy"})
    ->ArgsProduct({{100000, 1000000}, {1, 0}, {DUP_SAME_QA, DUP_SIMILAR_Q}, {0, 1}});

// The floor of the stalls above: the owner window over a million items of
// users' shape left idle for `ms` milliseconds, about as long as the
// duplicate manager's search there takes on a busy machine, so that its
// longest stall is what the machine, the X server and the meter alone cost
// (the time reported is the idle time).
void BM_IdleWindowStallFloor(benchmark::State& state) {
    owner(1000000, 1);
    benchDrawn();
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        const userActionFigures idle = measureIdle(benchGuiApp(), nullptr, (int)state.range(0));
        state.SetIterationTime(idle.wallMs / 1000);
        state.counters["longest_stall_ms"] = idle.anyStallMs;
        state.counters["stall_cpu_ms"] = idle.stallCpuMs;
    }
}
WINDOW_BENCH(BM_IdleWindowStallFloor)->ArgNames({"ms", "busy"})->ArgsProduct({{5000}, {0, 1}});

}  // namespace
