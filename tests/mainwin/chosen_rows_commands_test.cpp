// The search results' commands over many chosen rows other than Delete, by
// the real road: rows chosen with a click and Shift+End, then Move To The
// Queue, Set images or Set sounds from the rows' pop-up menu of a real right
// click, or Change category by Ctrl+O, their question, chooser or picker
// answered. The collection is then exactly what the command makes of it
// (read against a plain model of it), the rows and the title follow, and the
// saved folder too; Cancel in the progress dialog part way gives back every
// record and row; a kill part way, with a save come due meanwhile, leaves the
// folder as before, and a kill after the command's save with all of it. Each
// command in English and Polish.
#include "chosen_rows_fixture.h"
#include "collection/cat_list_dialog.h"
#include "framework/item_names.h"
#include "framework/message_box.h"
#include "gui/find_widget.h"
#include "gui/popup_click.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <tuple>

namespace {

const char kFolderVar[] = "TESSAVORAN_TEST_CHOSEN_COMMAND_FOLDER";  // the killed run's folder
const char kKillVar[] = "TESSAVORAN_TEST_CHOSEN_COMMAND_KILL";      // when it dies: "midway" or "saved"

enum commandKind { MOVE_TO_QUEUE, CHANGE_CATEGORY, SET_IMAGES, SET_SOUNDS, COMMAND_COUNT };
const char* const kCommandNames[COMMAND_COUNT] = {"MoveToTheQueue", "ChangeCategory", "SetImages", "SetSounds"};

// A record as the folder keeps it: the queued ones' ids live in memory only.
struct record {
    u32 id;  // 0 for a queued item
    std::string q, a;
    int ctgr;
    int day;  // tmtrpt; 0 for a queued item
};
// The collection: the items in list order, the queue in its order.
struct collection {
    std::vector<record> items, queued;
};

collection readCollection() {
    collection c;
    for (elem* e = elem_list; e; e = e->next) c.items.push_back({e->id, e->q, e->a, e->ctgr, e->tmtrpt});
    for (elem_queue* q = queue_list; q; q = q->next) c.queued.push_back({0, q->q, q->a, q->ctgr, 0});
    return c;
}

// The collection written out; with sortedQueue the queued items in byte
// order (when the order they came in does not matter).
std::string described(const collection& c, bool sortedQueue = false) {
    auto line = [](const record& r) {
        return (r.id ? std::to_string(r.id) + " " : std::string("queued ")) + "[" + r.q + "|" + r.a + "] c" +
               std::to_string(r.ctgr) + " d" + std::to_string(r.day) + "\n";
    };
    std::string items, queued;
    for (const record& r : c.items) items += line(r);
    std::vector<std::string> lines;
    for (const record& r : c.queued) lines.push_back(line(r));
    if (sortedQueue) std::sort(lines.begin(), lines.end());
    for (const std::string& l : lines) queued += l;
    return items + queued + std::to_string(c.items.size()) + " " + std::to_string(c.queued.size()) + "\n";
}

bool isApple(const record& r) { return r.q.compare(0, 6, "apple ") == 0; }

// The text with its first open...close block taken out and, for a path, one
// with the path at its end.
std::string retagged(std::string text, const std::string& open, const std::string& close, const std::string& path) {
    size_t from = text.find(open);
    size_t to = from == std::string::npos ? from : text.find(close, from + open.size());
    if (to != std::string::npos) text.erase(from, to + close.size() - from);
    return path.empty() ? text : text + open + path + close;
}

class ChosenRowsCommandTest : public ChosenRowsTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    int language() const override { return std::get<0>(GetParam()); }
    commandKind kind() const { return static_cast<commandKind>(std::get<1>(GetParam())); }
    // Move To The Queue is offered only when no chosen row is a queued item's.
    int scope() const { return kind() == MOVE_TO_QUEUE ? 1 : 0; }

    // The category Change category moves the rows' items to: "Crate".
    static int crate() {
        for (int i = 0; i < categories_count; i++)
            if (strcmp(categories[i]->name, "Crate") == 0) return i;
        return -1;
    }
    // The file the pickers are given, in the folder.
    std::string mediaPath() const { return kind() == SET_SOUNDS ? db + "imgs/picked.mp3" : db + "imgs/picked.png"; }

    // What the command makes of the collection: of the learning items of
    // rowIds (top to bottom) moved to the queue from the last row up, those
    // whose twin is queued already discarded; every apple moved to Crate;
    // every apple's question given the picked file, its answer none.
    collection commanded(collection c, const std::vector<u32>& rowIds) const {
        switch (kind()) {
        case MOVE_TO_QUEUE:
            for (auto id = rowIds.rbegin(); id != rowIds.rend(); ++id) {
                auto at = std::find_if(c.items.begin(), c.items.end(), [&](const record& r) { return r.id == *id; });
                record r = *at;
                c.items.erase(at);
                bool twin = std::any_of(c.queued.begin(), c.queued.end(), [&](const record& q) {
                    return q.q == r.q && q.a == r.a && q.ctgr == r.ctgr;
                });
                if (!twin) c.queued.push_back({0, r.q, r.a, r.ctgr, 0});
            }
            break;
        case CHANGE_CATEGORY:
            for (std::vector<record>* list : {&c.items, &c.queued})
                for (record& r : *list)
                    if (isApple(r)) r.ctgr = crate();
            break;
        case SET_IMAGES:
        case SET_SOUNDS: {
            const bool sounds = kind() == SET_SOUNDS;
            const std::string open = sounds ? "<snd>" : "<img>", close = sounds ? "</snd>" : "</img>";
            for (std::vector<record>* list : {&c.items, &c.queued})
                for (record& r : *list)
                    if (isApple(r)) {
                        r.q = retagged(r.q, open, close, mediaPath());
                        r.a = retagged(r.a, open, close, "");
                    }
            break;
        }
        default: break;
        }
        return c;
    }
    // Each row as it stands: its text, and the record it names.
    std::vector<std::string> rowsNaming() {
        std::vector<std::string> out;
        itemList* list = results()->getList();
        for (int i = 0; i < list->getNumItems(); i++) {
            const matchRow* r = static_cast<const matchRow*>(list->getItem(i));
            std::ostringstream named;
            named << list->getItemText(i).text() << (r->queued ? " queued " : " item ") << r->record
                  << (list->getItemIcon(i) == results()->getQueueIcon() ? " q" : " i");
            out.push_back(named.str());
        }
        return out;
    }
    // The ids of the rows' items, top to bottom.
    std::vector<u32> rowIds() {
        std::vector<u32> ids;
        itemList* list = results()->getList();
        for (int i = 0; i < list->getNumItems(); i++) {
            const matchRow* r = static_cast<const matchRow*>(list->getItem(i));
            ids.push_back(r->queued ? r->queuedItem()->id : r->item()->id);
        }
        return ids;
    }
    // The window's folder opened, the apples of the command's scope found
    // and every row chosen.
    void openAndChooseRows(const std::string& folder) {
        openWindow(folder);
        write_file(mediaPath(), "picked");
        findApples(scope());
        chooseAllRows();
    }

    // The command by its real road over the chosen rows, its question,
    // chooser or picker answered: Ctrl+O for Change category, the rows'
    // pop-up entry of a right click for the others. progress, when given,
    // answers its progress dialog; after, the windows that follow its work.
    void runCommand(const gui::ModalSeam::Answer& progress, const std::vector<gui::ModalSeam::Answer>& after) {
        const int target = crate();
        const std::string path = mediaPath();
        switch (kind()) {
        case MOVE_TO_QUEUE: modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES)); break;
        case CHANGE_CATEGORY:
            modals().arm([target](FXTopWindow* d) {
                static_cast<catListDialog*>(d)->selectCategory(cat_id_by_index(target));
                d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            });
            break;
        default:
            modals().arm([path](FXTopWindow* d) {
                FXTextField* question = gui::findWidget<FXTextField>(d);
                ASSERT_NE(question, nullptr);
                question->setText(path.c_str());
                d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            });
        }
        if (progress) modals().armProgress(progress);
        for (const gui::ModalSeam::Answer& a : after) modals().arm(a);
        if (kind() == CHANGE_CATEGORY) {
            input().focus(results());
            input().tapKey(KEY_o, CONTROLMASK);
            ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
            return;
        }
        const std::string label = kind() == MOVE_TO_QUEUE ? text("Move To The Queue", "Przenieś do kolejki")
                                  : kind() == SET_IMAGES   ? text("Set images...", "Ustaw obrazki...")
                                                           : text("Set sounds...", "Ustaw dźwięki...");
        gui::PopupClick entry(app(), input(), [&](FXMenuCommand* c) { return c->getText() == label.c_str(); });
        itemList* list = results()->getList();
        input().moveTo(list, 40, list->getItemHeight(0) / 2);
        ASSERT_TRUE(entry.rightClickThrough(modals()));
    }
    // The box that tells of the twins discarded, answered.
    std::vector<gui::ModalSeam::Answer> afterWork() const {
        if (kind() != MOVE_TO_QUEUE) return {};
        return {gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)};
    }
};

// The command over every row: the collection exactly as the model says,
// the rows and the title as the command leaves them, the dialogs it showed,
// and everything saved.
TEST_P(ChosenRowsCommandTest, TheRowsRecordsChangeAsTheCommandSaysAndAreSaved) {
    theApp->save_items_ac = 0;
    openAndChooseRows(fruitFolder());
    const collection expected = commanded(readCollection(), rowIds());
    const std::vector<std::string> rowsBefore = rows();
    const size_t shownBefore = modals().shown().size();
    runCommand(nullptr, afterWork());
    EXPECT_EQ(described(readCollection()), described(expected));

    ASSERT_NE(results(), nullptr);
    itemList* list = results()->getList();
    const std::vector<gui::ShownDialog>& shown = modals().shown();
    ASSERT_GE(shown.size(), shownBefore + 1);
    switch (kind()) {
    case MOVE_TO_QUEUE: {
        EXPECT_EQ(shown[shownBefore].caption,
                  text("Reset Selected Elements' Learning Data", "Resetowanie nauki zaznaczonych elementów"));
        ASSERT_EQ(shown.size(), shownBefore + 2);
        EXPECT_EQ(shown[shownBefore + 1].caption, text("Elements Exist", "Elementy już istnieją"));
        EXPECT_EQ(shown[shownBefore + 1].texts.at(0),
                  text("2 elements already existed in the queue. Duplicates were discarded.",
                       "Elementy o takich samych pytaniach i odpowiedziach w liczbie 2 już istnieją w kolejce.\n"
                       "Duplikaty zostały skasowane."));
        // The twins' rows went; the others name the queued items, their texts kept.
        ASSERT_EQ(list->getNumItems(), kApples - kTwins);
        std::vector<std::string> kept;
        for (const std::string& r : rowsBefore) {
            const std::string caption = r.substr(r.find("] ") + 2);
            if (caption != "apple 10" && caption != "apple 11") kept.push_back(r);
        }
        EXPECT_EQ(rows(), kept);
        for (int i = 0; i < list->getNumItems(); i++) {
            const matchRow* r = static_cast<const matchRow*>(list->getItem(i));
            ASSERT_TRUE(r->queued) << i;
            const elem_queue* queued = queue_list;
            while (queued && queued != r->queuedItem()) queued = queued->next;
            ASSERT_NE(queued, nullptr) << i << ": the row names no queued item";
            const std::string caption = kept[i].substr(kept[i].find("] ") + 2);
            EXPECT_EQ(std::string(queued->q).compare(0, caption.size(), caption), 0) << kept[i];
            EXPECT_EQ(list->getItemIcon(i), results()->getQueueIcon());
        }
        EXPECT_EQ(list->getNumSelected(), kApples - kTwins) << "the rows left stay chosen";
        EXPECT_EQ(results()->getTitle(), FXString(text("Matched Elements (198)", "Pasujące elementy (198)")));
        EXPECT_NE(currentElq, nullptr) << "the current row is shown";
        break;
    }
    case CHANGE_CATEGORY: {
        EXPECT_EQ(shown[shownBefore].caption, text("Select a Category", "Wybierz kategorię"));
        const std::string prefix = std::string("[") + categoryPath(crate()) + "] ";
        ASSERT_EQ(list->getNumItems(), (int)rowsBefore.size());
        for (size_t i = 0; i < rowsBefore.size(); i++)
            EXPECT_EQ(rows()[i], prefix + rowsBefore[i].substr(rowsBefore[i].find("] ") + 2)) << i;
        EXPECT_EQ(theApp->lastchosencategory, crate());
        break;
    }
    default:
        EXPECT_EQ(rows(), rowsBefore) << "captions stop before the media tags";
        break;
    }
    ASSERT_TRUE(runUntil([&] { return saved(); }));
}

// Cancel clicked in the progress dialog once part of the rows' records
// changed: every record is back as it was, at its address, the rows (their
// texts, icons and records) and the title are as before, and nothing was
// saved.
TEST_P(ChosenRowsCommandTest, CancelPartWayGivesBackEveryRecordAndRow) {
    openAndChooseRows(fruitFolder());
    const std::string before = state();
    const std::string modelBefore = described(readCollection());
    const std::string modelAfter = described(commanded(readCollection(), rowIds()));
    const std::vector<std::string> rowsBefore = rowsNaming();
    const FXString titleBefore = results()->getTitle();
    const std::string elementsBefore = read_file(db + "elements.xml"), queueBefore = read_file(db + "queue.txt");
    const int flagsBefore = window->autosaveFlags;
    bool partWay = false;
    std::string title;
    const gui::ModalSeam::Answer cancelClicked = gui::ModalSeam::screenshot(
        gui::screenshotFolder() + "chosen_rows_" + kCommandNames[kind()] + "_progress" + suffix() + ".png",
        [&](FXTopWindow* dialog) {
            const std::string now = described(readCollection());
            partWay = now != modelBefore && now != modelAfter;
            title = dialog->getTitle().text();
            FXButton* cancel = gui::findButton(dialog, text("Cancel", "Anuluj"));
            ASSERT_NE(cancel, nullptr);
            input().click(cancel);
        });
    steppedWorkHeld = true;
    runCommand(cancelClicked, {});
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    steppedWorkHeld = false;
    EXPECT_TRUE(partWay) << "the dialog came before the first record, or after the last";
    EXPECT_FALSE(title.empty());
    EXPECT_TRUE(state() == before) << "the collection differs from the one before the command";
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(rowsNaming(), rowsBefore) << "the rows show or name what they did not before";
    EXPECT_EQ(results()->getTitle(), titleBefore);
    EXPECT_EQ(results()->getList()->getNumSelected(), (int)rowsBefore.size());
    EXPECT_EQ(window->autosaveFlags, flagsBefore);
    ASSERT_TRUE(runUntil([&] { return !window->savingFlags && !window->saveHeld; }));
    EXPECT_TRUE(read_file(db + "elements.xml") == elementsBefore);
    EXPECT_TRUE(read_file(db + "queue.txt") == queueBefore);
}

// The program killed (SIGKILL) part way, after a save came due meanwhile,
// leaves the folder as it was; killed once the command's save ended, with
// all of the command.
TEST_P(ChosenRowsCommandTest, AKillPartWayLeavesNoneAndAfterTheSaveAll) {
    const std::string folder = fruitFolder();
    engine_reset();
    ASSERT_EQ(vd_init(folder.c_str(), false), 0);
    const collection before = readCollection();
    std::vector<u32> rowItems;
    for (const record& r : before.items)
        if (isApple(r)) rowItems.push_back(r.id);
    db = folder;
    const std::string none = described(before, true), all = described(commanded(before, rowItems), true);
    vd_deinit(0);
    engine_reset();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string filter = "Commands/ChosenRowsCommandTest.KilledRun/" + name.substr(name.find('/') + 1);
    for (const char* when : {"midway", "saved"}) {
        EXPECT_EQ(gui::runTestsInChild(filter, {{kFolderVar, folder}, {kKillVar, when}}), 128 + SIGKILL) << when;
        engine_reset();
        ASSERT_EQ(vd_init(folder.c_str(), false), 0) << when;
        EXPECT_EQ(described(readCollection(), true), std::string(when) == "saved" ? all : none) << when;
        vd_deinit(0);
        engine_reset();
    }
}

// The killed run: the program on the folder, the command over every row,
// and the program killed part way (with a save come due meanwhile) or once
// the command's save ended.
TEST_P(ChosenRowsCommandTest, KilledRun) {
    const char* folder = getenv(kFolderVar);
    const char* when = getenv(kKillVar);
    if (!folder || !when) GTEST_SKIP() << "run by AKillPartWayLeavesNoneAndAfterTheSaveAll";
    theApp->save_items_ac = 0;
    openAndChooseRows(folder);
    const std::string before = described(readCollection());
    if (std::string(when) == "midway") {
        steppedWorkHeld = true;
        laters.emplace_back(new gui::Later(
            app(),
            [this, before] {
                return dynamic_cast<myProgressDialog*>(app()->getModalWindow()) &&
                       described(readCollection()) != before;
            },
            [this] {
                // Another window's change asks for a save while the rows' records change.
                window->requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE);
                laters.emplace_back(new gui::Later(app(), [this] { return window->saveHeld || saved(); },
                                                   [] { raise(SIGKILL); }));
            }));
    }
    runCommand(nullptr, afterWork());
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    raise(SIGKILL);
}

std::string commandName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kCommandNames[std::get<1>(info.param)]) + (std::get<0>(info.param) == 2 ? "_pl" : "_en");
}

INSTANTIATE_TEST_SUITE_P(Commands, ChosenRowsCommandTest,
                         ::testing::Combine(::testing::Values(1, 2), ::testing::Range(0, (int)COMMAND_COUNT)),
                         commandName);

}  // namespace
