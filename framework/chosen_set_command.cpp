// A command over chosen records as stepped work: the engine's change made a
// record at a time, the events between slices, and what the main window
// does once at the end.
#include "framework/chosen_set_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "framework/main_window_services.h"
#include "framework/media_usage.h"
#include "framework/progress_dialog.h"
#include "framework/text_utils.h"

namespace {
// Records applied between two looks at the clock (steppedWork::step).
const size_t kRecordsPerStep = 32;
// Queued items entered into the duplicate look-up between two looks.
const size_t kQueuedPerStep = 4096;
// Records whose texts the look for images still named reads between two looks.
const size_t kTextsPerStep = 4096;
}  // namespace

chosenSetCommand::chosenSetCommand(FXWindow* o, const FXString& t, const FXString& m, size_t n, applyFn a, bool q)
    : owner(o), title(t), message(m), count(n), apply(std::move(a)), withQueue(q) {}

bool chosenSetCommand::applyAll(chosen_change& change, chosenSetOutcome& outcome) {
    const bool few = count <= kFewRecords;
    std::unique_ptr<steppedWork> work;
    if (!few) {
        work.reset(new steppedWork(owner, title, message));
        work->carryOnThroughChanges();
    }
    auto step = [&] { return few || work->step(); };
    for (size_t i = 0; i < count;) {
        // Events may have dropped the look-up (a change recorded by others).
        while (withQueue && !change.prepare(few ? SIZE_MAX : kQueuedPerStep))
            if (!step()) return false;
        for (size_t end = few ? count : std::min(count, i + kRecordsPerStep); i < end; i++) apply(i, change);
        if (!step()) return false;
    }
    // What left, and which images the deleted records named that no record
    // names any more, looked at a part at a time while Cancel may still
    // take the change back.
    gone = change.left();
    std::vector<FXString> images;
    for (size_t i = 0; i < gone.size(); i++) {
        const chosen_change::leaving& l = gone[i];
        outcome.leftIds.push_back(l.id);
        if (l.deleted && (!offered || offered(l.id)))
            for (const char* text : {l.q, l.a}) {
                char* image = extractRelativeImgPath(text);
                if (image && *image) images.push_back(image);
                free(image);
            }
        if (i % kRecordsPerStep == kRecordsPerStep - 1 && !step()) return false;
    }
    images = distinctLastPlaced(images);
    if (images.empty()) return true;
    mediaUsageWalk walk(images);
    while (!walk.step(kTextsPerStep))
        if (!step()) return false;
    for (size_t i = 0; i < images.size(); i++)
        if (!walk.used()[i]) outcome.images.push_back(images[i]);
    return true;
}

bool chosenSetCommand::run() {
    gone.clear();
    kinds = 0;
    mainWindow->beginChosenSetCommand();
    chosen_change change;
    chosenSetOutcome outcome;
    const bool done = applyAll(change, outcome);
    if (done) {
        for (chosen_change::leaving& l : gone) l.q = l.a = nullptr;
        kinds = change.changed_kinds();
        outcome.saveFlags = (kinds & CHANGED_ITEM_LIST ? SAVE_ITEMS_FULL : 0) | (kinds & CHANGED_QUEUE ? SAVE_QUEUE : 0) |
                            (kinds & CHANGED_ITEM_DATA ? SAVE_ITEM_DATA : 0);
        // The caller's entries follow while the records that leave are still there.
        if (settled) settled(true);
        change.commit();
    } else {
        change.take_back();
        gone.clear();
        outcome = chosenSetOutcome();
        if (settled) settled(false);
    }
    mainWindow->endChosenSetCommand(outcome);
    return done;
}
