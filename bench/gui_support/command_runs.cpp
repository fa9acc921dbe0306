// Fresh copies of the users' folder for the command benchmarks' runs, and
// the floors: the chosen records changed in one batch through the engine.
#include "gui_support/command_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>

#include "collection/media_tag_edit.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include "support/fresh_process.h"
#include "support/minimum.h"

namespace {

// A copy of a folder, made anew: what a run changes and saves goes there,
// the folder stays as it was made.
std::string freshCopy(const std::string& made) {
    // There is one such path for the whole program, so each call destroys the copy before it: a
    // window or engine still open on that copy must be closed first.
    const std::string copy = bench_folder() + "run/";
    std::error_code failed;
    std::filesystem::remove_all(copy, failed);
    // This call sets `failed` anew, so the copying alone decides the outcome. No overwrite option
    // is given, so a file left behind by the removal makes it fail instead of mixing two runs.
    std::filesystem::copy(made, copy, std::filesystem::copy_options::recursive, failed);
    if (failed) {
        fprintf(stderr, "the folder %s could not be copied: %s\n", made.c_str(), failed.message().c_str());
        benchAbandon();
    }
    return copy;
}

// What a run changed is not to be saved: the copy is thrown away.
void forgetChanges() { mark_db_saved(get_db_modified_time()); }

template <class Record>
void collect(Record* head, const std::vector<u32>& ids, std::vector<Record*>& out) {
    // The set drops repeated ids, and its size tells when to stop: ids 5, 3, 5 end the walk at the
    // second match. Empty ids take no step. `out` must come in empty, and is filled in list order,
    // whatever the order of the ids.
    std::unordered_set<u32> wanted(ids.begin(), ids.end());
    for (Record* r = head; r && out.size() < wanted.size(); r = r->next)
        if (wanted.count(r->id)) out.push_back(r);
}

template <class Record>
bool inSet(const Record* r, void* set) {
    // The cast must name the very type the callers build, a set of const Record pointers. Records
    // are matched by address, not by id or text.
    return static_cast<std::unordered_set<const Record*>*>(set)->count(r) != 0;
}

}  // namespace

recordsInStore findRecords(const chosenRecords& chosen) {
    recordsInStore found;
    collect(elem_list, chosen.items, found.items);
    collect(queue_list, chosen.queued, found.queued);
    return found;
}

size_t recordsLeft(const chosenRecords& chosen) {
    // Once a record is gone the early stop in collect() can't be reached, so that list is walked
    // to its end; too costly to ask at every poll of a running command.
    recordsInStore found = findRecords(chosen);
    return found.items.size() + found.queued.size();
}

vd_window* benchFreshWindow(const std::string& made) {
    benchCloseUsersWindow();
    const std::string copy = freshCopy(made);
    theApp->splash = false;
    return benchStartMainWindow(copy);
}

vd_window* benchFreshUsersWindow(int items) { return benchFreshWindow(benchUsersFolder(items)); }

void benchCloseFreshWindow(vd_window* window) {
    // The mark must precede the closing, which would otherwise meet changes not yet saved.
    forgetChanges();
    benchCloseWindow(window);
}

double engineFloorMs(int items, const chosenRecords& chosen, const recordsBatch& batch, bool busy) {
    return engineFloorMs(benchUsersFolder(items), chosen, batch, busy);
}

double liveFloorMs(const std::function<double()>& floor, bool busy) {
    // Held in a local until the return, so the load lasts for the whole of floor().
    std::unique_ptr<busyLoad> load = busyLoadIf(busy);
    return floor();
}

double engineFloorMs(const std::string& made, const chosenRecords& chosen, const recordsBatch& batch, bool busy) {
    const std::string copy = freshCopy(made);
    // The result is a set of flags, and one of these three is enough to give up. A new database
    // counts too, since the copy should have brought its records along.
    if (vd_init(copy.c_str(), false) & (VD_NOT_ACCESSIBLE | VD_LOCKED | VD_NEW_DATABASE)) {
        fprintf(stderr, "the folder %s could not be opened\n", copy.c_str());
        benchAbandon();
    }
    // The store's look-ups by id, built beside the load, stand ready before
    // the clock starts, as they do long before a user's command: a look-up
    // waits for them.
    if (elem_list) find_elem_by_id(elem_list->id);
    recordsInStore records = findRecords(chosen);
    // Started only after the records are found, and dropped before the engine is closed, so that
    // it weighs on the batch alone.
    std::unique_ptr<busyLoad> load = busyLoadIf(busy);
    const auto start = std::chrono::steady_clock::now();
    batch(records);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    load.reset();
    forgetChanges();
    vd_deinit(1);
    engine_reset();
    return ms;
}

recordsBatch deleteBatch() {
    return [](recordsInStore& r) {
        // Building the sets is part of the batch and so of the floor. With them each record is
        // tested by one hash look-up, and a kind with no chosen records skips the walk of its
        // list. The pointers in `r` are not to be used afterwards.
        std::unordered_set<const elem*> items(r.items.begin(), r.items.end());
        std::unordered_set<const elem_queue*> queued(r.queued.begin(), r.queued.end());
        if (!items.empty()) delete_elems_if(inSet<elem>, &items);
        if (!queued.empty()) delete_elqs_if(inSet<elem_queue>, &queued);
    };
}

recordsBatch categoryBatch(int category) {
    return [category](recordsInStore& r) {
        for (elem* e : r.items) set_elem_category(e, category);
        // The queue's field is written directly, hence the explicit mark below. The cast keeps
        // categories from 0 to 65535 unchanged.
        for (elem_queue* q : r.queued) q->ctgr = (u16)category;
        mark_db_modified();
    };
}

recordsBatch toQueueBatch() {
    return [](recordsInStore& r) {
        for (elem* e : r.items) {
            elem_queue* queued = new_elq(e->q, e->a, e->ctgr);
            // With no queued item there is nothing to carry the sticks over to; the learning item
            // still goes with the deletion below.
            if (!queued) continue;
            queued->sstick = e->sstick;
            queued->hstick = e->hstick;
            note_elq_sticks(queued);
        }
        // Deletion comes last because the loop above reads texts, category and sticks from the
        // items.
        std::unordered_set<const elem*> items(r.items.begin(), r.items.end());
        if (!items.empty()) delete_elems_if(inSet<elem>, &items);
    };
}

recordsBatch copyInvertedBatch(int category) {
    return [category](recordsInStore& r) {
        // The answer becomes the question, so a record without one is left out: "cat" / "Katze" is
        // queued as "Katze" / "cat". The loops run over vectors filled beforehand, so the new
        // copies are not copied again.
        for (elem* e : r.items)
            if (e->a) new_elq(e->a, e->q, category);
        for (elem_queue* q : r.queued)
            if (q->a) new_elq(q->a, q->q, category);
    };
}

recordsBatch exchangeBatch() {
    return [](recordsInStore& r) {
        // Only the pointers change places, so the cost does not depend on the length of the texts.
        for (elem* e : r.items) std::swap(e->q, e->a);
        for (elem_queue* q : r.queued) std::swap(q->q, q->a);
        mark_db_modified();
    };
}

recordsBatch mediaBatch(bool sounds, const FXString& path) {
    return [sounds, path](recordsInStore& r) {
        // `text` is a reference to the record's own pointer. `changed` holds a separate copy, so
        // the old text can be freed before the new one is stored; a text that replaceMediaTag()
        // leaves alone keeps its memory.
        auto rewrite = [&](char*& text, const FXString& with) {
            FXString changed(text);
            if (!replaceMediaTag(changed, sounds, with)) return;
            free_item_text(text);
            text = strdup(changed.text());
        };
        for (elem* e : r.items) {
            // The path goes into the question only; the answer's tag is replaced with the null
            // string.
            rewrite(e->q, path);
            rewrite(e->a, FXString::null);
        }
        for (elem_queue* q : r.queued) {
            rewrite(q->q, path);
            rewrite(q->a, FXString::null);
        }
        mark_db_modified();
    };
}

userActionFigures measureCommandSteps(vd_window* window, bool busy, std::vector<userStep> leadIn,
                                      const std::vector<userStep>& steps, const std::function<void()>& afterwards) {
    std::unique_ptr<busyLoad> load;
    // Appended to the by-value `leadIn` as its last step, so the preparation runs without load and
    // the command starts with it.
    leadIn.push_back({nullptr, [&] { load = busyLoadIf(busy); }});
    return measureUserSteps(
        window->getApp(), window->statusLine, steps,
        [&] {
            load.reset();
            if (afterwards) afterwards();
        },
        leadIn);
}

const char* const kEndedBeforeCancel = "the command ended before its progress dialog offered Cancel: nothing to take back";

userStep cancelProgressWhen(const std::function<bool()>& ready) {
    auto cancel = [] {
        myProgressDialog* dialog = benchWindowOf<myProgressDialog>();
        FXButton* button = dialog ? gui::findWidget<FXButton>(dialog) : nullptr;
        // Its layout chore may wait for the work's end: the loop under it
        // never idles while the work goes on.
        return button && button->shown() && button->isEnabled() && button->getWidth() > 0 ? button : nullptr;
    };
    // `ready` is asked only once the button can be clicked, and the button is looked up again for
    // the click, as no pointer is kept between the two.
    return {[cancel, ready] { return cancel() && ready(); }, [cancel] { benchInput().click(cancel()); }};
}

void reportCommand(benchmark::State& state, const userActionFigures& figures, size_t chosen, double floorMs) {
    reportUserAction(state, figures);
    state.counters["wall_ms"] = figures.wallMs;
    state.counters["chosen"] = (double)chosen;
    state.counters["floor_ms"] = floorMs;
    state.counters["x_floor"] = floorMs > 0 ? figures.wallMs / floorMs : 0;
}

int registerCommandPaths(const std::vector<userPath>& paths) {
    std::vector<userPath> limited;
    for (const userPath& path : paths) {
        // The path's wall times at 100,000 items in this program, by busy.
        auto at100k = std::make_shared<std::map<int, std::vector<double>>>();
        // Copied, with the shared map, into the lambda below, which runs after this function and
        // perhaps the caller's `paths` are gone.
        const std::function<void(benchmark::State&)> run = path.run;
        limited.push_back({path.name, [run, at100k](benchmark::State& state) {
                               const int items = (int)state.range(0), busy = (int)state.range(1);
                               const std::vector<double>& before = (*at100k)[busy];
                               // Medians of 2500 ms at 100,000 items skip the large case, exactly
                               // 2000 ms does not. With no smaller run recorded for this `busy`
                               // the case runs, so the smaller ones have to come first.
                               if (items >= 1000000 && !before.empty() && median(before) > kMillionAfterMs) {
                                   char why[200];
                                   snprintf(why, sizeof why,
                                            "not run at 1,000,000 items: %.1f s at 100,000 (median); run it alone there",
                                            median(before) / 1000);
                                   state.SkipWithError(why);
                                   return;
                               }
                               run(state);
                               // A run that ended without reporting has no "wall_ms"; the count is
                               // checked first because indexing would create the counter.
                               if (items == 100000 && state.counters.count("wall_ms"))
                                   (*at100k)[busy].push_back(state.counters["wall_ms"].value);
                           }});
    }
    const char* repetitions = getenv("BENCH_MILLION_REPETITIONS");
    // Unset gives 3 repetitions; "0" or text that is no number gives 1.
    return registerUserPaths(limited, {100000, 1000000}, repetitions ? std::max(1, atoi(repetitions)) : 3);
}
