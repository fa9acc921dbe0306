// A command over chosen records run by the framework's helper: a few
// records at once without the progress dialog; many a slice at a time under
// it, each record applied once even when the events between slices change
// the database; Cancel taking the change back; and the main window told
// once at the start and once at the end, with what left and what to save.
#include "framework/chosen_set_command.h"

#include "dialog_test.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "framework/progress_dialog.h"
#include "gui/fake_main_window.h"
#include "test_database.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unistd.h>
#include <fxkeys.h>

#include "gui/find_widget.h"
#include "gui/later.h"
#include "patience.h"
#include "temp_dir.h"

namespace {

using gui::ModalSeam;

class ChosenSetCommandTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The images the items name are files of the database folder: only
        // such files are offered for deletion.
        memcpy(dataDirBefore, path_to_data_dir, sizeof dataDirBefore);
        ASSERT_EQ(mkdir(folder.file("imgs").c_str(), 0755), 0);
        for (u32 i = 0; i < kItems; i += 50) folder.write("imgs/picture" + std::to_string(i) + ".png", "picture");
        fill();
        main = new fakeMainWindow(app());
        main->create();
    }
    // The items, some naming an image, in the folder.
    void fill() {
        engine_reset();
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.slashed().c_str());
        create_root_cat();
        for (u32 i = 0; i < kItems; i++) {
            std::string q = "item " + std::to_string(i);
            if (i % 50 == 0) q += "<img>imgs/picture" + std::to_string(i) + ".png</img>";
            addTestItem(1000 + i, q.c_str(), "answer", 0, (u16)(i % 4));
        }
    }
    void TearDown() override {
        steppedWorkHeld = false;
        steppedWorkFinishingHeld = false;
        delete main;
        engine_reset();
        memcpy(path_to_data_dir, dataDirBefore, sizeof dataDirBefore);
        DialogTest::TearDown();
    }
    // The label of the dialog that says this, if any.
    static bool says(FXTopWindow* dialog, const char* text) {
        return gui::findWidget(dialog, [&](FXWindow* w) {
                   return w->getMetaClass() == FXMETACLASS(FXLabel) && static_cast<FXLabel*>(w)->getText() == text;
               }) != nullptr;
    }
    // The command that deletes (or moves to the queue) the first `count`
    // items by id, counting how often each record's part was applied.
    bool run(size_t count, bool toQueue, std::vector<int>& applied) {
        applied.assign(count, 0);
        chosenSetCommand command(owner, "Deleting", "Deleting items...", count,
                                 [&](size_t i, chosen_change& change) {
                                     applied[i]++;
                                     EXPECT_TRUE(main->chosenSetRunning);
                                     elem* e = find_elem_by_id(1000 + (u32)i);
                                     if (!e) return;
                                     if (toQueue)
                                         change.to_queue(e);
                                     else
                                         change.remove_item(e);
                                 },
                                 toQueue);
        const bool done = command.run();
        if (done) {
            EXPECT_EQ(command.left().size(), count);
            EXPECT_EQ(command.changedKinds(), CHANGED_ITEM_LIST | (toQueue ? CHANGED_QUEUE : 0));
        }
        return done;
    }
    // A command that deletes the first `count` items by id, with the
    // caller's preparation.
    std::unique_ptr<chosenSetCommand> deleting(size_t count, std::function<bool()> preparation) {
        std::unique_ptr<chosenSetCommand> command(new chosenSetCommand(owner, "Deleting", "Deleting items...", count,
                                                                       [](size_t i, chosen_change& change) {
                                                                           if (elem* e = find_elem_by_id(1000 + (u32)i))
                                                                               change.remove_item(e);
                                                                       }));
        command->thenPrepare(std::move(preparation));
        return command;
    }
    static const u32 kItems = 400;
    fakeMainWindow* main = nullptr;
    TempDir folder;                                 // the database folder
    char dataDirBefore[sizeof path_to_data_dir];    // its path before the test
};

// A few records: at once, no dialog; the main window is told at the start
// and once at the end, with the ids that left, the images of the deleted
// records that are files of the folder (one gone from the disk is not
// offered) and what to save.
TEST_F(ChosenSetCommandTest, AFewRecordsRunAtOnceAndTheMainWindowIsToldOnce) {
    ASSERT_EQ(unlink(folder.file("imgs/picture50.png").c_str()), 0);
    std::vector<int> applied;
    steppedWorkHeld = true;  // a dialog would show at the first step
    ASSERT_TRUE(run(chosenSetCommand::kFewRecords, false, applied));
    EXPECT_TRUE(modals().shown().empty());
    EXPECT_EQ(applied, std::vector<int>(chosenSetCommand::kFewRecords, 1));
    EXPECT_EQ(get_elem_count(), (int)(kItems - chosenSetCommand::kFewRecords));
    ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
    const chosenSetOutcome& outcome = main->chosenSetOutcomes[0];
    EXPECT_EQ(outcome.saveFlags, SAVE_ITEMS_FULL);
    ASSERT_EQ(outcome.leftIds.size(), chosenSetCommand::kFewRecords);
    EXPECT_EQ(outcome.leftIds[0], 1000u);
    ASSERT_EQ(outcome.images.size(), 1u);
    EXPECT_EQ(outcome.images[0], "imgs/picture0.png");
    EXPECT_EQ(std::count(main->calls.begin(), main->calls.end(), "beginChosenSetCommand"), 1);
    EXPECT_EQ(std::count(main->calls.begin(), main->calls.end(), "endChosenSetCommand"), 1);
    EXPECT_FALSE(main->called("requestAutosave")) << "the main window's end of the command asks for the save";
}

// The events run at the command's first step, not a slice of records into
// it: the window has been away from them since the user's click already.
TEST_F(ChosenSetCommandTest, TheEventsRunAtTheFirstStep) {
    struct waitingChore : FXObject {
        std::function<void()> f;  // what the chore does
        long handle(FXObject*, FXSelector, void*) override {
            f();
            return 1;
        }
    } waiting;
    size_t applied = 0, appliedWhenRan = SIZE_MAX;
    waiting.f = [&] { appliedWhenRan = applied; };
    app()->addChore(&waiting, 0);
    chosenSetCommand command(owner, "Deleting", "Deleting items...", kItems, [&](size_t i, chosen_change& change) {
        applied++;
        if (elem* e = find_elem_by_id(1000 + (u32)i)) change.remove_item(e);
    });
    ASSERT_TRUE(command.run());
    app()->removeChore(&waiting, 0);
    EXPECT_LT(appliedWhenRan, (size_t)kItems) << "the events waited for a whole slice of the records";
}

// Many records deleted: only the images no record left names are in the
// outcome, and only those of the records offerImagesOf accepts; the
// caller's part comes slice after slice until it says it is done, before
// the records are freed (readable then), and never after Cancel.
TEST_F(ChosenSetCommandTest, ImagesStillNamedStayAndTheCallerSettlesOnce) {
    std::vector<std::string> settledWith;
    for (bool cancel : {false, true}) {
        fill();
        addTestItem(5000, "kept <img>imgs/picture100.png</img>", "answer", 0, 1);
        main->chosenSetOutcomes.clear();
        if (cancel) {
            modals().armProgress(ModalSeam::clickButton(input(), "Cancel"));
            steppedWorkHeld = true;
        }
        std::vector<elem*> chosen;
        for (u32 i = 0; i < kItems; i++) chosen.push_back(find_elem_by_id(1000 + i));
        chosenSetCommand command(owner, "Deleting", "Deleting items...", kItems,
                                 [&](size_t i, chosen_change& change) { change.remove_item(chosen[i]); });
        command.offerImagesOf([&](const void* record) { return record != chosen[350]; });
        // Three slices, each seeing the records that left still readable.
        int slices = 0;
        command.whenSettled([&]() {
            settledWith.push_back(std::string("slice ") + chosen[0]->q);
            return ++slices == 3;
        });
        EXPECT_EQ(command.run(), !cancel);
        steppedWorkHeld = false;
        ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
        std::vector<std::string> images;
        for (const FXString& i : main->chosenSetOutcomes[0].images) images.push_back(i.text());
        if (cancel) {
            EXPECT_TRUE(images.empty());
            EXPECT_EQ(get_elem_count(), (int)kItems + 1);
        } else {
            EXPECT_EQ(images, (std::vector<std::string>{"imgs/picture0.png", "imgs/picture50.png", "imgs/picture150.png",
                                                        "imgs/picture200.png", "imgs/picture250.png",
                                                        "imgs/picture300.png"}))
                << "picture100 is still named, picture350's record is not offered";
            EXPECT_EQ(get_elem_count(), 1);
        }
    }
    const std::string slice = "slice item 0<img>imgs/picture0.png</img>";
    EXPECT_EQ(settledWith, (std::vector<std::string>{slice, slice, slice})) << "three slices once, none when cancelled";
}

// The records whose images are offered are named by address: a queued item
// sharing its id with an offered learning item keeps its image unoffered.
TEST_F(ChosenSetCommandTest, ImagesAreOfferedByRecordNotById) {
    folder.write("imgs/learning.png", "picture");
    folder.write("imgs/queued.png", "picture");
    elem* item = addTestItem(1, "offered <img>imgs/learning.png</img>", "answer", 0, 1);
    elem_queue* queued = new_elq("not offered <img>imgs/queued.png</img>", "answer", 0);
    ASSERT_EQ(queued->id, item->id);
    chosenSetCommand command(owner, "Deleting", "Deleting items...", 2, [&](size_t i, chosen_change& change) {
        if (i == 0)
            change.remove_item(item);
        else
            change.remove_queued(queued);
    });
    command.offerImagesOf([item](const void* record) { return record == item; });
    ASSERT_TRUE(command.run());
    ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
    EXPECT_EQ(main->chosenSetOutcomes[0].images, std::vector<FXString>{"imgs/learning.png"});
}

// Many records, the dialog met part way: what the events change there (a
// change to the database, the queue's look-up dropped, a queued item added
// by another window) neither starts the command again nor loses a record:
// each is applied once, and all of them went.
TEST_F(ChosenSetCommandTest, ChangesBetweenSlicesNeitherRedoNorLoseRecords) {
    for (bool toQueue : {false, true}) {
        fill();
        main->chosenSetOutcomes.clear();
        std::vector<int> applied;
        bool midway = false;
        modals().armProgress(ModalSeam::letGo([&] {
            midway = get_elem_count() < (int)kItems && get_elem_count() > 0;
            EXPECT_TRUE(main->chosenSetRunning);
            new_elq("grabbed meanwhile", "from the clipboard", 0);
            mark_db_modified();
        }));
        steppedWorkHeld = true;
        ASSERT_TRUE(run(kItems, toQueue, applied)) << toQueue;
        steppedWorkHeld = false;
        EXPECT_TRUE(midway) << toQueue;
        EXPECT_EQ(applied, std::vector<int>(kItems, 1)) << toQueue;
        EXPECT_EQ(get_elem_count(), 0) << toQueue;
        EXPECT_EQ(get_elq_count(), 1 + (toQueue ? (int)kItems : 0)) << toQueue;
        EXPECT_NE(find_elq_by_qa("grabbed meanwhile", "from the clipboard", 0), nullptr) << toQueue;
        ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
        EXPECT_EQ(main->chosenSetOutcomes[0].saveFlags, SAVE_ITEMS_FULL | (toQueue ? SAVE_QUEUE : 0));
        EXPECT_EQ(main->chosenSetOutcomes[0].images.size(), toQueue ? 0u : 8u) << "images of items moved, not deleted";
    }
}

// Cancel clicked part way: every record is back in its place, the main
// window is told the command ended with nothing to do.
TEST_F(ChosenSetCommandTest, CancelTakesTheChangeBack) {
    const std::string before = collectionRead();
    std::vector<int> applied;
    modals().armProgress(ModalSeam::clickButton(input(), "Cancel"));
    steppedWorkHeld = true;
    EXPECT_FALSE(run(kItems, true, applied));
    steppedWorkHeld = false;
    EXPECT_TRUE(collectionRead() == before) << "the lists differ from those before the command";
    EXPECT_GT(std::count(applied.begin(), applied.end(), 1), 0);
    EXPECT_EQ(std::count(applied.begin(), applied.end(), 2), 0);
    ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
    EXPECT_EQ(main->chosenSetOutcomes[0].saveFlags, 0);
    EXPECT_TRUE(main->chosenSetOutcomes[0].leftIds.empty());
    EXPECT_TRUE(main->chosenSetOutcomes[0].images.empty());
    EXPECT_FALSE(main->chosenSetRunning);
}

// Cancel clicked in a long command: the change goes back a slice at a
// time under the dialog, which says it is finishing, its Cancel greyed and
// Cancel and Escape unheard, while the caller has not yet heard of it; the
// collection is then exactly as before (addresses, order, ids, texts,
// categories, sticks, counts, change time) and run() false.
TEST_F(ChosenSetCommandTest, CancelTakesALongChangeBackInSlicesUnderTheDialog) {
    engine_reset();
    create_root_cat();
    const u32 many = 3000;  // two operations each to the queue: more than a slice of the take-back
    for (u32 i = 0; i < many; i++) {
        elem* e = addTestItem(1000 + i, ("item " + std::to_string(i)).c_str(), "answer", 0, (u16)(i % 4));
        e->hstick = i % 9 == 0 ? 1000 + (i + 1) % many : 0;
        note_elem_sticks(e);
    }
    db_modified_time = 1700000000;
    const std::string before = collectionRead();
    auto progress = [this] { return dynamic_cast<myProgressDialog*>(app()->getModalWindow()); };
    // The work held at its first step, let go; held again at the first step
    // of the take-back.
    modals().armProgress(ModalSeam::letGo());
    steppedWorkHeld = true;
    steppedWorkFinishingHeld = true;
    std::vector<std::unique_ptr<gui::Later>> laters;
    bool met = false, greyed = false, finishing = false, partWay = false, unheard = false;
    std::string heldAt;
    std::vector<elem*> chosen;
    for (elem* e = elem_list; e; e = e->next) chosen.push_back(e);
    chosenSetCommand command(owner, "Resetting", "Moving items to the queue...", chosen.size(),
                             [&](size_t i, chosen_change& change) {
                                 if (change.still_there(chosen[i])) change.to_queue(chosen[i]);
                             },
                             true);
    // Every record applied: the user clicks Cancel while the caller prepares.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    command.thenPrepare([&] {
        if (laters.empty()) {
            laters.emplace_back(new gui::Later(app(), [&] { return progress() != nullptr; }, [&] {
                ASSERT_NE(progress(), nullptr);
                input().click(gui::findButton(progress(), "Cancel"));
            }));
            // The take-back held: what the dialog and the collection show,
            // then Cancel and Escape, then the hold lifted.
            laters.emplace_back(new gui::Later(
                app(), [&] { return progress() && !progress()->isCancellable(); }, [&] {
                    myProgressDialog* dialog = progress();
                    ASSERT_NE(dialog, nullptr);
                    met = true;
                    FXButton* cancel = gui::findButton(dialog, "Cancel");
                    greyed = cancel && !cancel->isEnabled();
                    finishing = says(dialog, "Finishing, please wait.");
                    partWay = get_elem_count() > 0 && get_elem_count() < (int)many && main->chosenSetOutcomes.empty();
                    heldAt = collectionRead();
                    input().click(cancel);
                    input().focus(dialog);
                    input().tapKey(KEY_Escape);
                    ModalSeam::then([](FXTopWindow*) {}, [&](FXTopWindow* held) {
                        unheard = collectionRead() == heldAt && progress() == held;
                        // The hold is lifted in the held loop, however the
                        // events ran before it.
                        laters.emplace_back(new gui::Later(
                            app(),
                            [&] {
                                if (progress() && collectionRead() == heldAt) app()->stopModal(progress());
                                return !progress() || collectionRead() != heldAt;
                            },
                            [] {}));
                    })(dialog);
                }));
        }
        // Done only when the Cancel never came.
        return std::chrono::steady_clock::now() > deadline;
    });
    EXPECT_FALSE(command.run());
    EXPECT_TRUE(met) << "the dialog held while the change went back";
    EXPECT_TRUE(greyed) << "Cancel is greyed while the change goes back";
    EXPECT_TRUE(finishing) << "the dialog says it is finishing";
    EXPECT_TRUE(partWay) << "the change goes back in slices, the caller not yet told";
    EXPECT_TRUE(unheard) << "Cancel and Escape change nothing while it goes back";
    EXPECT_TRUE(collectionRead() == before) << "the collection differs from that before the command";
    ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
    EXPECT_EQ(main->chosenSetOutcomes[0].saveFlags, 0);
}

// Cancel and Escape while the command finishes (decided, its records being
// freed): the dialog says so, its Cancel is greyed, and the command goes
// through whole.
TEST_F(ChosenSetCommandTest, CancelWhileFinishingIsNotHeard) {
    bool met = false, greyed = false, finishing = false;
    modals().armProgress([&](FXTopWindow* dialog) {
        met = true;
        FXButton* cancel = gui::findButton(dialog, "Cancel");
        greyed = cancel && !cancel->isEnabled();
        finishing = says(dialog, "Finishing, please wait.");
        if (cancel) input().click(cancel);
        input().focus(dialog);
        input().tapKey(KEY_Escape);
        ModalSeam::then([](FXTopWindow*) {}, ModalSeam::letGo())(dialog);
    });
    steppedWorkFinishingHeld = true;
    std::vector<int> applied;
    EXPECT_TRUE(run(kItems, false, applied));
    EXPECT_TRUE(met) << "the dialog held at the finishing";
    EXPECT_TRUE(greyed) << "Cancel is greyed once finishing";
    EXPECT_TRUE(finishing) << "the dialog says it is finishing";
    EXPECT_EQ(get_elem_count(), 0);
    ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
    EXPECT_EQ(main->chosenSetOutcomes[0].saveFlags, SAVE_ITEMS_FULL);
}

// Once every record is applied, the caller's preparation runs slice after
// slice, the events between, until it is done; then the images the deleted
// records named are looked for in every other text: those nothing else
// names come to the main window, each once, where the last record naming it
// went. In a few records' command and in a long one.
TEST_F(ChosenSetCommandTest, ThePreparationAndTheImagesFollowTheRecords) {
    for (size_t count : {(size_t)chosenSetCommand::kFewRecords, (size_t)150}) {
        fill();
        main->chosenSetOutcomes.clear();
        // Not deleted, naming the first item's image; a deleted one naming
        // the image of the item 50 once more.
        addTestItem(5000, "kept<img>imgs/picture0.png</img>", "answer", 0, 1);
        elem* again = find_elem_by_id(1000 + (u32)count - 4);
        free(again->a);
        again->a = xstrdup("<img>imgs/picture50.png</img>");
        int slices = 0;
        bool afterTheRecords = false;
        std::unique_ptr<chosenSetCommand> command = deleting(count, [&] {
            if (slices == 0) afterTheRecords = get_elem_count() == (int)(kItems + 1 - count);
            return ++slices == 5;
        });
        const bool many = count > chosenSetCommand::kFewRecords;
        const size_t shown = modals().shown().size();
        if (many) {
            modals().armProgress(ModalSeam::letGo());
            steppedWorkHeld = true;
        }
        EXPECT_TRUE(command->run()) << count;
        steppedWorkHeld = false;
        EXPECT_EQ(modals().shown().size() - shown, many ? 1u : 0u);
        EXPECT_TRUE(afterTheRecords) << count;
        EXPECT_EQ(slices, 5) << count;
        ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
        const std::vector<FXString> expected =
            count < 100 ? std::vector<FXString>{"imgs/picture50.png"}
                        : std::vector<FXString>{"imgs/picture100.png", "imgs/picture50.png"};
        EXPECT_EQ(main->chosenSetOutcomes[0].images, expected) << count;
    }
}

// Cancel clicked while the caller prepares: the change is taken back, the
// preparation goes no further, and the main window has nothing to do.
TEST_F(ChosenSetCommandTest, CancelWhileTheCallerPreparesTakesItAllBack) {
    const std::string before = collectionRead();
    FXTopWindow* progress = nullptr;
    modals().armProgress([&](FXTopWindow* dialog) {
        progress = dialog;
        ModalSeam::letGo()(dialog);
    });
    steppedWorkHeld = true;
    std::unique_ptr<gui::Later> click;
    int slices = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    std::unique_ptr<chosenSetCommand> command = deleting(kItems, [&] {
        if (slices++ == 0)
            click.reset(new gui::Later(app(), [&] { return progress && progress->shown(); }, [&] {
                FXButton* cancel = gui::findButton(progress, "Cancel");
                ASSERT_NE(cancel, nullptr);
                input().click(cancel);
            }));
        // Done only when the Cancel never came.
        return std::chrono::steady_clock::now() > deadline;
    });
    EXPECT_FALSE(command->run());
    steppedWorkHeld = false;
    EXPECT_GT(slices, 0);
    EXPECT_TRUE(collectionRead() == before) << "the lists differ from those before the command";
    ASSERT_EQ(main->chosenSetOutcomes.size(), 1u);
    EXPECT_EQ(main->chosenSetOutcomes[0].saveFlags, 0);
    EXPECT_TRUE(main->chosenSetOutcomes[0].images.empty());
}

}  // namespace
