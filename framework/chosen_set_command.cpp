// A command over chosen records as stepped work: the engine's change made a
// record at a time, the events between slices, and what the main window
// does once at the end.
#include "framework/chosen_set_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/main_window_services.h"
#include "framework/progress_dialog.h"
#include "framework/text_utils.h"

namespace {
// Records applied between two looks at the clock (steppedWork::step).
const size_t kRecordsPerStep = 32;
// Queued items entered into the duplicate look-up between two looks.
const size_t kQueuedPerStep = 4096;
}  // namespace

chosenSetCommand::chosenSetCommand(FXWindow* o, const FXString& t, const FXString& m, size_t n, applyFn a, bool q)
    : owner(o), title(t), message(m), count(n), apply(std::move(a)), withQueue(q) {}

bool chosenSetCommand::applyAll(chosen_change& change) {
    if (count <= kFewRecords) {
        if (withQueue) change.prepare(SIZE_MAX);
        for (size_t i = 0; i < count; i++) apply(i, change);
        return true;
    }
    steppedWork work(owner, title, message);
    work.carryOnThroughChanges();
    for (size_t i = 0; i < count;) {
        // Events may have dropped the look-up (a change recorded by others).
        while (withQueue && !change.prepare(kQueuedPerStep))
            if (!work.step()) return false;
        for (size_t end = std::min(count, i + kRecordsPerStep); i < end; i++) apply(i, change);
        if (!work.step()) return false;
    }
    return true;
}

bool chosenSetCommand::run() {
    gone.clear();
    kinds = 0;
    mainWindow->beginChosenSetCommand();
    chosen_change change;
    chosenSetOutcome outcome;
    const bool done = applyAll(change);
    if (done) {
        gone = change.left();
        kinds = change.changed_kinds();
        for (const chosen_change::leaving& l : gone) {
            outcome.leftIds.push_back(l.id);
            if (!l.deleted || (offered && !offered(l.id))) continue;
            for (const char* text : {l.q, l.a}) {
                char* image = extractRelativeImgPath(text);
                if (image && *image) outcome.images.push_back(image);
                free(image);
            }
        }
        for (chosen_change::leaving& l : gone) l.q = l.a = nullptr;
        outcome.saveFlags = (kinds & CHANGED_ITEM_LIST ? SAVE_ITEMS_FULL : 0) | (kinds & CHANGED_QUEUE ? SAVE_QUEUE : 0) |
                            (kinds & CHANGED_ITEM_DATA ? SAVE_ITEM_DATA : 0);
        change.commit();
    } else {
        change.take_back();
    }
    if (settled) settled(done);
    mainWindow->endChosenSetCommand(outcome);
    return done;
}
