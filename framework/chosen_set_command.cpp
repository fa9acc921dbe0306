// A command over chosen records as stepped work: the engine's change made a
// record at a time, the events between slices, and what the main window
// does once at the end.
#include "framework/chosen_set_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "framework/freed_blocks.h"
#include "framework/main_window_services.h"
#include "framework/media_paths.h"
#include "framework/media_usage.h"
#include "framework/progress_dialog.h"
#include "framework/text_utils.h"

namespace {
// Records applied between two looks at the clock (steppedWork::step).
const size_t kRecordsPerStep = 32;
// Queued items entered into the duplicate look-up between two looks.
const size_t kQueuedPerStep = 4096;
// Operations read for the records that left between two looks.
const size_t kLeftReadPerStep = 8192;
// Records the commit frees between two looks at the clock.
const size_t kCommittedPerStep = 2048;
// Operations a Cancel takes back between two looks at the clock.
const size_t kTakenBackPerStep = 2048;
// Records that left whose texts are searched for images between two looks.
const size_t kLeftPerStep = 256;
// Items and queued items whose texts are searched for those images between
// two looks.
const size_t kSearchedPerStep = 4096;
// Image files looked for on the disk between two looks.
const size_t kFilesPerStep = 64;
}  // namespace

chosenSetCommand::chosenSetCommand(FXWindow* o, const FXString& t, const FXString& m, size_t n, applyFn a, bool q)
    : owner(o), title(t), message(m), count(n), apply(std::move(a)), withQueue(q) {}

bool chosenSetCommand::applyAll(chosen_change& change, chosenSetOutcome& outcome) {
    // A few records at once, as the single-record commands always went.
    std::unique_ptr<steppedWork> work;
    if (count > kFewRecords || stepped) {
        work.reset(new steppedWork(owner, title, message));
        work->carryOnThroughChanges();
        // The window has been away from its events since the user's click:
        // the question closed, the caller's rows and vectors made.
        work->eventsAtNextStep();
    }
    // Each slice's freed blocks (the records, texts and rows a commit, a
    // Cancel or the caller frees) merged after it: left to pile up, the
    // next large allocation would merge them all at once.
    auto step = [&work] {
        if (!work) return true;
        mergeFreedBlocks();
        return work->step();
    };
    // A slice of the change's own frees, which the caller's watch does not hear.
    auto unheardBy = [this](const std::function<bool()>& slice) {
        if (unheard) unheard->listen(false);
        const bool whole = slice();
        if (unheard) unheard->listen(true);
        return whole;
    };
    // Cancelled: the change goes back a slice at a time under the dialog,
    // whose Cancel is greyed meanwhile, as the finishing's is, then the
    // caller's own putting back; the caller hears of it once the collection
    // is whole again.
    auto takeBack = [&] {
        work->finishing();
        while (!unheardBy([&] { return change.take_back_some(kTakenBackPerStep); })) step();
        while (takenBack && !takenBack()) step();
        step();
        return false;
    };
    while (before && !before())
        if (!step()) return takeBack();
    for (size_t i = 0; i < count;) {
        // Events may have dropped the look-up (a change recorded by others).
        while (withQueue && !change.prepare(work ? kQueuedPerStep : SIZE_MAX))
            if (!step()) return takeBack();
        for (size_t end = work ? std::min(count, i + kRecordsPerStep) : count; i < end; i++) apply(i, change);
        if (!step()) return takeBack();
    }
    while (prepare && !prepare())
        if (!step()) return takeBack();
    // The images the deleted records named, each once; then those nothing
    // else names any more, found by a walk of every text.
    for (size_t read = 0; !change.left_some(&read, work ? kLeftReadPerStep : SIZE_MAX, &gone);)
        if (!step()) return takeBack();
    // Read once, each record's id noted for the main window and its texts
    // forgotten: they go with the commit.
    std::vector<FXString> named;
    outcome.leftIds.reserve(gone.size());
    for (size_t i = 0; i < gone.size(); i++) {
        chosen_change::leaving& l = gone[i];
        if (l.deleted && (!offered || offered(l.record))) {
            for (const char* text : {l.q, l.a}) {
                char* image = extractRelativeImgPath(text);
                if (image && *image) named.push_back(image);
                free(image);
            }
        }
        outcome.leftIds.push_back(l.id);
        l.q = l.a = nullptr;
        if ((i + 1) % kLeftPerStep == 0 && !step()) return takeBack();
    }
    mediaPathsOnce once(std::move(named));
    while (!once.sift(work ? kSearchedPerStep : SIZE_MAX))
        if (!step()) return takeBack();
    const std::vector<FXString>& distinct = once.distinct();
    if (!distinct.empty()) {
        std::vector<bool> used;
        if (work) {
            mediaUsageScan scan(distinct);
            while (!scan.walk(kSearchedPerStep))
                if (!step()) return takeBack();
            used = scan.used();
            // Its look-up of a large set takes longer to free than a frame.
            while (!scan.release(kSearchedPerStep))
                if (!step()) return takeBack();
        } else {
            // A few records leave a few images: the texts are searched at
            // once, on helper threads while this one waits.
            used = mediaFilesUsed(distinct);
        }
        // Only the program's own files are offered: each is looked for on
        // the disk, which takes a few microseconds a file.
        for (size_t i = 0; i < distinct.size(); i++) {
            if (!used[i] && ownMediaFile(distinct[i])) outcome.images.push_back(distinct[i]);
            if ((i + 1) % kFilesPerStep == 0 && !step()) return takeBack();
        }
    }
    // Past the point of no return: the caller's entries follow and the
    // records that left are freed, each a slice at a time with the events
    // between, under the dialog, whose Cancel no longer takes anything back.
    kinds = change.changed_kinds();
    if (work) work->finishing();
    // The caller's entries follow while the records that leave are still there.
    while (settled && !settled()) step();
    while (!unheardBy([&] { return change.commit_some(work ? kCommittedPerStep : SIZE_MAX); })) step();
    step();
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
        outcome.saveFlags = (kinds & CHANGED_ITEM_LIST ? SAVE_ITEMS_FULL : 0) | (kinds & CHANGED_QUEUE ? SAVE_QUEUE : 0) |
                            (kinds & CHANGED_ITEM_DATA ? SAVE_ITEM_DATA : 0);
    } else {
        gone.clear();
        outcome.leftIds.clear();
        outcome.images.clear();
    }
    mainWindow->endChosenSetCommand(outcome);
    return done;
}
