// The commands of the difficult items manager and of the duplicate manager
// over many chosen rows, by the real road, beside the real main window:
// rows chosen with a click and Shift+End, the Delete key or the pop-up's
// entry, Yes in the question. One table of the commands, each run three
// ways: to its end (the items, the queue, the rows, the title, what the
// saved folder holds); with Cancel clicked in its progress dialog part way
// (every record back in its place, every row as it stood, nothing saved);
// and killed part way with a save come due meanwhile (the folder without
// any of it at the next open) or killed once its save ended (with all).
#include "collection/diff_items_manager.h"
#include "collection/duplicate_manager.h"
#include "editor/img_delete_dialog.h"
#include "framework/item_list.h"
#include "framework/message_box.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "gui/popup_click.h"
#include "main_window_fixture.h"
#include "temp_dir.h"

#include <fxkeys.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char kFolderVar[] = "TESSAVORAN_TEST_MANAGER_FOLDER";  // the killed run's folder
const char kKillVar[] = "TESSAVORAN_TEST_MANAGER_KILL";      // when the killed run dies: "midway" or "saved"
const char kChosenFile[] = "chosen_ids.txt";                 // where the killed run notes the chosen rows' items

// The collection: difficult items ("hard 000".., more than 16 reviews and an
// interval below 16), the first seven the least difficult, the first five
// with an equal queued item, the next two naming an image only they use;
// items that are not difficult; groups of equal items (a learning item, a
// learning copy, a queued copy); one group of many copies.
const int kHard = 100, kTwinned = 5, kEasy = 40, kTwinGroups = 80, kCopies = 70, kQueuedCopies = 10;
const char kCopied[] = "copied question";

// The commands, each over the chosen rows of one list.
enum commandKind {
    DIFFICULT_DELETE,     // the difficult items' rows, the Delete key
    DIFFICULT_TO_QUEUE,   // the same rows, the pop-up's Move To The Queue
    DUPLICATE_GROUPS,     // the duplicate manager's group rows, the Delete key
    DUPLICATE_MEMBERS,    // one group's duplicates, the pop-up's Delete
};

struct managerCommand {
    commandKind kind;
    int language;      // 1 English, 2 Polish
    const char* name;  // the test's name
};
void PrintTo(const managerCommand& c, std::ostream* out) { *out << c.name; }

const managerCommand kCommands[] = {
    {DIFFICULT_DELETE, 1, "DifficultItemsDelete"},
    {DIFFICULT_TO_QUEUE, 2, "DifficultItemsMoveToTheQueuePolish"},
    {DUPLICATE_GROUPS, 2, "DuplicateGroupsDeletePolish"},
    {DUPLICATE_MEMBERS, 1, "DuplicatesDelete"},
};

// One record as the lists hold it, in their order.
struct record {
    u32 id;
    bool queued;
    std::string q, a;
    int ctgr;
    bool operator==(const record& o) const {
        return id == o.id && queued == o.queued && q == o.q && a == o.a && ctgr == o.ctgr;
    }
};

class ManagerChosenRowsTest : public MainWindowTest, public ::testing::WithParamInterface<managerCommand> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam().language) +
               "\nwidth=760\nheight=520\nx=0\ny=0\nsplash=0\nbackup_dialog_displayed=2000000000\n";
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        for (const char* section : {"Difficult Items Manager", "Duplicate Manager"}) {
            app()->reg().writeIntEntry(section, "xpos", 10);
            app()->reg().writeIntEntry(section, "ypos", 10);
            app()->reg().writeIntEntry(section, "height", 600);
        }
        // Equal questions: the queued copies, of other answers, join their group.
        app()->reg().writeIntEntry("Duplicate Manager", "mode", DUP_SAME_Q);
        app()->reg().writeIntEntry("Duplicate Manager", "catmode", 0);
    }
    void TearDown() override {
        steppedWorkHeld = false;
        laters.clear();
        popup.reset();
        delete manager;
        manager = nullptr;
        MainWindowTest::TearDown();
    }
    bool polish() const { return GetParam().language == 2; }
    const char* text(const char* english, const char* polishText) const { return polish() ? polishText : english; }
    commandKind kind() const { return GetParam().kind; }
    bool difficult() const { return kind() == DIFFICULT_DELETE || kind() == DIFFICULT_TO_QUEUE; }

    static std::string number(int i) {
        char n[8];
        snprintf(n, sizeof n, "%03d", i);
        return n;
    }
    // A learning item of so many reviews and such an interval.
    static void learning(u32 id, const std::string& q, int dueInDays, u16 reviews = 0, u16 interval = 3) {
        elem* e = addTestItem(id, q.c_str(), "answer", 0, static_cast<u16>(10 + dueInDays), interval);
        e->livl = e->rllivl = 3;
        e->rp = reviews;
    }
    std::string folder() {
        const std::string path = makeFolder([] {
            for (int i = 0; i < kHard; i++) {
                std::string q = "hard " + number(i);
                if (i == kTwinned || i == kTwinned + 1) q += "<img>imgs/hard.png</img>";
                const bool least = i <= kTwinned + 1;
                learning(1600000000 + i, q, i % 9 - 4, (u16)(least ? 17 : 20 + i % 30), (u16)(least ? 15 : 1 + i % 10));
                if (i < kTwinned) new_elq(q.c_str(), "answer", 0);
            }
            for (int i = 0; i < kEasy; i++) learning(1600001000 + i, "easy " + number(i), i % 5);
            for (int i = 0; i < kTwinGroups; i++) {
                const std::string q = "twin " + number(i);
                learning(1600002000 + 2 * i, q, i % 3);
                learning(1600002001 + 2 * i, q, i % 4);
                new_elq(q.c_str(), "answer", 0);
            }
            for (int i = 0; i < kCopies; i++) learning(1600003000 + i, kCopied, i % 6 - 2);
            for (int i = 0; i < kQueuedCopies; i++) new_elq(kCopied, ("answer " + std::to_string(i)).c_str(), 0);
        });
        mkdir((path + "imgs").c_str(), 0755);
        write_file(path + "imgs/hard.png", "hard");
        return path;
    }

    // The collection in memory, in the lists' order.
    static std::vector<record> records() {
        std::vector<record> out;
        for (elem* e = elem_list; e; e = e->next) out.push_back({e->id, false, e->q, e->a, e->ctgr});
        for (elem_queue* q = queue_list; q; q = q->next) out.push_back({q->id, true, q->q, q->a, q->ctgr});
        return out;
    }
    // Everything the take-back restores, the records' addresses and days too.
    static std::string state() {
        std::ostringstream o;
        for (elem* e = elem_list; e; e = e->next)
            o << (const void*)e << " " << e->id << " [" << e->q << "|" << e->a << "] c" << e->ctgr << " d" << e->tmtrpt
              << " r" << (int)e->rp << " i" << e->ivl << "\n";
        for (elem_queue* q = queue_list; q; q = q->next)
            o << (const void*)q << " queued " << q->id << " [" << q->q << "|" << q->a << "] c" << q->ctgr << "\n";
        o << get_elem_count() << " " << get_elq_count() << " " << elq_next_id << "\n";
        return o.str();
    }

    // The manager, shown beside the main window, its rows listed.
    void openManager() {
        if (difficult()) {
            manager = new diff_items_manager(window);
        } else {
            manager = new duplicate_manager(window);
        }
        manager->create();
        manager->show(PLACEMENT_DEFAULT);
        if (!difficult()) {
            ASSERT_TRUE(runUntil([&] { return title().find('(') != std::string::npos; }));
        }
        settle();
    }
    diff_items_manager* difficultManager() { return static_cast<diff_items_manager*>(manager); }
    duplicate_manager* duplicateManager() { return static_cast<duplicate_manager*>(manager); }
    // The list the command acts on.
    itemList* list() {
        if (difficult()) return difficultManager()->getList();
        return kind() == DUPLICATE_GROUPS ? duplicateManager()->getGroupList() : duplicateManager()->getDuplicateList();
    }
    std::string title() const { return manager->getTitle().text(); }
    struct row {
        std::string text;
        void* data;
        bool operator==(const row& o) const { return text == o.text && data == o.data; }
    };
    static std::vector<row> rowsOf(FXList* l) {
        std::vector<row> out;
        for (int i = 0; i < l->getNumItems(); i++) out.push_back({l->getItemText(i).text(), l->getItemData(i)});
        return out;
    }
    // The row whose text ends in the question.
    static int rowNamed(FXList* l, const std::string& question) {
        for (int i = 0; i < l->getNumItems(); i++) {
            const std::string t = l->getItemText(i).text();
            if (t.size() >= question.size() && t.compare(t.size() - question.size(), question.size(), question) == 0)
                return i;
        }
        return -1;
    }
    // A real click on a row shown in the list's top part.
    void clickRow(itemList* l, int index) {
        ASSERT_GE(index, 0);
        l->makeItemVisible(index);
        settle();
        FXint y = 0;
        while (y < l->getHeight() && l->getItemAt(30, y) != index) y++;
        ASSERT_LT(y, l->getHeight()) << "row " << index << " is not shown";
        input().moveTo(l, 30, y + l->getItemHeight(index) / 2);
        input().pressButton(1);
        input().releaseButton(1);
        ASSERT_TRUE(runUntil([&] { return l->getCurrentItem() == index && l->isItemSelected(index); }));
        // No double click with the next click.
        runFor(app()->getClickSpeed() / 1000 + 50);
    }
    // The rows chosen as a user does: a click, Shift+End. The difficult
    // items from the eleventh on; the groups from the first "twin"; the
    // duplicates of the group of many copies, every one.
    void chooseRows() {
        input().focus(manager);
        if (difficult()) {
            clickRow(list(), 10);
        } else if (kind() == DUPLICATE_GROUPS) {
            clickRow(list(), rowNamed(list(), "twin " + number(0)));
        } else {
            clickRow(duplicateManager()->getGroupList(), rowNamed(duplicateManager()->getGroupList(), kCopied));
            ASSERT_TRUE(runUntil([&] { return list()->getNumItems() == kCopies - 1 + kQueuedCopies; }));
            clickRow(list(), 0);
        }
        const int first = list()->getCurrentItem();
        input().tapKey(KEY_End, SHIFTMASK);
        ASSERT_TRUE(runUntil([&] { return list()->getNumSelected() == list()->getNumItems() - first; }));
        chosenRows.clear();
        for (int i = first; i < list()->getNumItems(); i++) chosenRows.push_back(i);
        // The items the rows name, from the last row to the first: the
        // order the commands take them in.
        chosen.clear();
        const std::vector<record> all = records();
        for (auto i = chosenRows.rbegin(); i != chosenRows.rend(); ++i) {
            void* data = list()->getItemData(*i);
            elem* e = nullptr;
            elem_queue* q = nullptr;
            for (elem* x = elem_list; x && !e; x = x->next)
                if (x == data) e = x;
            for (elem_queue* x = queue_list; x && !e && !q; x = x->next)
                if (x == data) q = x;
            ASSERT_TRUE(e || q) << "row " << *i;
            chosen.push_back(e ? record{e->id, false, e->q, e->a, e->ctgr} : record{q->id, true, q->q, q->a, q->ctgr});
        }
        ASSERT_GT(chosen.size(), 64u) << "few enough to run at once";
    }
    // The command's key or entry, Yes to its question; the answers in
    // `after` for the windows after it, and `progress` for its progress
    // dialog.
    void startCommand(const std::vector<gui::ModalSeam::Answer>& after = {},
                      const gui::ModalSeam::Answer& progress = nullptr) {
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        if (progress) modals().armProgress(progress);
        for (const gui::ModalSeam::Answer& a : after) modals().arm(a);
        if (kind() == DIFFICULT_DELETE || kind() == DUPLICATE_GROUPS) {
            input().focus(manager);
            input().tapKey(KEY_Delete);
            return;
        }
        const std::string entry = kind() == DIFFICULT_TO_QUEUE ? text("Move To The Queue", "Przenieś do kolejki")
                                                               : text("Delete", "Skasuj");
        popup.reset(new gui::PopupClick(app(), input(), [entry](FXMenuCommand* c) { return c->getText() == entry.c_str(); }));
        // Over the last chosen row, the current one.
        FXint y = 0;
        itemList* l = list();
        while (y < l->getHeight() && l->getItemAt(30, y) != l->getCurrentItem()) y++;
        input().moveTo(l, 30, y + 2);
        EXPECT_TRUE(popup->rightClickThrough(modals()));
    }
    // The answers the windows after the question get when the command ends:
    // the image only the deleted items named is deleted; the box that tells
    // of the items whose equals stood in the queue is closed.
    std::vector<gui::ModalSeam::Answer> answersAfter() const {
        if (kind() == DIFFICULT_DELETE) return {gui::ModalSeam::send(imgDeleteDialog::ID_YES)};
        if (kind() == DIFFICULT_TO_QUEUE) return {gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)};
        return {};
    }
    // The question the command asks first.
    std::pair<std::string, std::string> question() const {
        const int n = (int)chosen.size();
        if (difficult() && kind() == DIFFICULT_DELETE)
            return {text("Deleting Elements", "Kasowanie elementów"),
                    FXStringFormat(text("Delete selected %d elements?", "Czy skasować zaznaczone %d elementy?"), n).text()};
        if (kind() == DIFFICULT_TO_QUEUE)
            return {text("Reset Selected Elements' Learning Data", "Resetowanie nauki zaznaczonych elementów"),
                    text("Reset learning data of the selected elements and move them to the queue?",
                         "Czy zresetować dane procesu nauki zaznaczonych elementów i przenieść je do kolejki?")};
        return {text("Deleting", "Kasowanie"),
                FXStringFormat(text("Delete selected (%d) elements?", "Czy skasować zaznaczone (%d) elementy?"), n).text()};
    }
    // The records after the command, from those before it: the chosen ones
    // gone; moved to the queue, each whose equal was not queued yet joins
    // its tail, in the order they were taken.
    std::vector<record> expectedAfter(const std::vector<record>& before, int* discarded = nullptr) const {
        std::vector<record> out;
        auto isChosen = [&](const record& r) {
            for (const record& c : chosen)
                if (c.id == r.id && c.queued == r.queued) return true;
            return false;
        };
        for (const record& r : before)
            if (!isChosen(r)) out.push_back(r);
        if (kind() != DIFFICULT_TO_QUEUE) return out;
        u32 nextId = 0;
        for (const record& r : before)
            if (r.queued) nextId = std::max(nextId, r.id + 1);
        int refused = 0;
        for (const record& c : chosen) {
            bool queued = false;
            for (const record& r : out) queued = queued || (r.queued && r.q == c.q && r.a == c.a && r.ctgr == c.ctgr);
            if (queued) {
                refused++;
                continue;
            }
            out.push_back({nextId++, true, c.q, c.a, c.ctgr});
        }
        if (discarded) *discarded = refused;
        return out;
    }
    // How many records of each of the questions a saved file holds (the
    // files' own notes, which show the format, are no records).
    static std::map<std::string, int> questionsIn(const std::string& file, const std::map<std::string, int>& questions) {
        std::map<std::string, int> out;
        const std::string bytes = read_file(file);
        for (size_t at = bytes.find("<q>"); at != std::string::npos; at = bytes.find("<q>", at + 3)) {
            const size_t end = bytes.find("</q>", at);
            std::string q = bytes.substr(at + 3, end - at - 3);
            if (q.compare(0, 9, "<![CDATA[") == 0) q = q.substr(9, q.size() - 12);
            if (questions.count(q)) out[q]++;
        }
        return out;
    }
    static std::map<std::string, int> questionsOf(const std::vector<record>& rs, bool queued) {
        std::map<std::string, int> out;
        for (const record& r : rs)
            if (r.queued == queued) out[r.q]++;
        return out;
    }
    bool saved() const { return !window->savingFlags && !window->saveHeld && window->autosaveFlags == 0; }

    FXDialogBox* manager = nullptr;
    std::vector<int> chosenRows;   // the chosen rows' indices, top to bottom
    std::vector<record> chosen;    // their items, from the last row to the first
    std::unique_ptr<gui::PopupClick> popup;
    std::vector<std::unique_ptr<gui::Later>> laters;  // the steps taken from timers
};

// To its end: the chosen rows' items go (to the queue, behind its last
// item, those not queued already), every other record stays in its order;
// the rows before the chosen ones stay; the box and the image offer as
// each command has them; the saved folder follows.
TEST_P(ManagerChosenRowsTest, ToItsEnd) {
    theApp->save_items_ac = 0;
    openWindow(folder());
    openManager();
    chooseRows();
    const std::vector<record> before = records();
    int discarded = 0;
    const std::vector<record> expected = expectedAfter(before, &discarded);
    itemList* groups = difficult() ? nullptr : duplicateManager()->getGroupList();
    const std::vector<row> groupRowsBefore = groups ? rowsOf(groups) : std::vector<row>{};
    const int groupsBefore = groups ? groups->getNumItems() : 0;
    std::vector<row> keptRows = rowsOf(list());
    keptRows.resize((size_t)chosenRows.front());
    const size_t shown = modals().shown().size();

    startCommand(answersAfter());
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    EXPECT_TRUE(records() == expected) << "the collection differs from the one expected";
    const std::vector<gui::ShownDialog>& dialogs = modals().shown();
    ASSERT_EQ(dialogs.size(), shown + 1 + answersAfter().size());
    EXPECT_EQ(dialogs[shown].caption, question().first);
    EXPECT_EQ(dialogs[shown].texts.at(0), question().second);
    // The item shown went; after a group row the next group's item shows.
    EXPECT_EQ(currentElq, nullptr);
    if (kind() == DUPLICATE_GROUPS)
        EXPECT_EQ(currentElem, groups->getItemData(groups->getCurrentItem()));
    else
        EXPECT_EQ(currentElem, nullptr);
    switch (kind()) {
    case DIFFICULT_DELETE: {
        EXPECT_EQ(rowsOf(list()), keptRows);
        EXPECT_EQ(title(), FXStringFormat(text("Difficult Items Manager (items: %d)",
                                               "Menedżer trudnych elementów (elementów: %d)"),
                                          (int)keptRows.size())
                               .text());
        bool namesTheImage = false;
        for (const std::string& t : dialogs[shown + 1].texts) namesTheImage |= t.find("hard.png") != std::string::npos;
        EXPECT_TRUE(namesTheImage) << "the image was not offered";
        struct stat st;
        EXPECT_NE(stat((db + "imgs/hard.png").c_str(), &st), 0) << "Yes left the image";
        EXPECT_EQ(window->questionArea->getText(), "");
        break;
    }
    case DIFFICULT_TO_QUEUE:
        EXPECT_EQ(rowsOf(list()), keptRows);
        EXPECT_EQ(discarded, kTwinned);
        EXPECT_EQ(dialogs[shown + 1].caption, text("Elements Exist", "Elementy już istnieją"));
        EXPECT_EQ(dialogs[shown + 1].texts.at(0),
                  FXStringFormat(text("%d elements already existed in the queue. Duplicates were discarded.",
                                      "Elementy o takich samych pytaniach i odpowiedziach w liczbie %d już istnieją "
                                      "w kolejce.\nDuplikaty zostały skasowane."),
                                 kTwinned)
                      .text());
        break;
    case DUPLICATE_GROUPS:
        EXPECT_EQ(rowsOf(groups), keptRows);
        EXPECT_EQ(title(), FXStringFormat(text("Duplicate Manager (found duplicates: %d)",
                                               "Menedżer Duplikatów (znalezionych duplikatów: %d)"),
                                          (int)keptRows.size())
                               .text());
        break;
    case DUPLICATE_MEMBERS: {
        // The group left with no duplicates goes; the others stay.
        std::vector<row> otherGroups = groupRowsBefore;
        auto many = std::find_if(otherGroups.begin(), otherGroups.end(), [](const row& r) {
            return r.text.size() > strlen(kCopied) && r.text.compare(r.text.size() - strlen(kCopied), std::string::npos, kCopied) == 0;
        });
        ASSERT_NE(many, otherGroups.end());
        otherGroups.erase(many);
        EXPECT_EQ(rowsOf(groups), otherGroups);
        EXPECT_EQ(list()->getNumItems(), 0);
        EXPECT_EQ(title(), FXStringFormat(text("Duplicate Manager (found duplicates: %d)",
                                               "Menedżer Duplikatów (znalezionych duplikatów: %d)"),
                                          groupsBefore - 1)
                               .text());
        break;
    }
    }
    // Nothing stays chosen but the group row shown next.
    EXPECT_EQ(list()->getNumSelected(), kind() == DUPLICATE_GROUPS ? 1 : 0);
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    std::map<std::string, int> every = questionsOf(before, false), queued = questionsOf(before, true);
    every.insert(queued.begin(), queued.end());
    EXPECT_EQ(questionsIn(db + "elements.xml", every), questionsOf(expected, false));
    EXPECT_EQ(questionsIn(db + "queue.txt", every), questionsOf(expected, true));
}

// Cancel clicked in the progress dialog once part of the records changed:
// every record is back in its place, the rows, the chosen rows and the
// title are as before, an item the main window showed is shown again, and
// nothing was saved.
TEST_P(ManagerChosenRowsTest, CancelPartWayGivesEverythingBack) {
    openWindow(folder());
    openManager();
    chooseRows();
    const elem* shownItem = currentElem;
    const elem_queue* shownQueued = currentElq;
    ASSERT_TRUE(shownItem || shownQueued) << "the click showed no item";
    const std::string before = state();
    const std::vector<row> rowsBefore = rowsOf(list());
    const std::vector<row> groupsBefore = difficult() ? std::vector<row>{} : rowsOf(duplicateManager()->getGroupList());
    const FXString titleBefore = manager->getTitle();
    const std::string elementsBefore = read_file(db + "elements.xml"), queueBefore = read_file(db + "queue.txt");
    const int flagsBefore = window->autosaveFlags;
    // The chosen records that left their lists when Cancel was clicked.
    int changedWhenCancelled = -1;
    const std::string shot = gui::screenshotFolder() + "manager_chosen_rows_progress_" + GetParam().name + ".png";
    const gui::ModalSeam::Answer cancelClicked = gui::ModalSeam::screenshot(shot, [&](FXTopWindow* dialog) {
        changedWhenCancelled = 0;
        for (const record& c : chosen)
            if (c.queued ? find_elq_by_id(c.id) == nullptr : find_elem_by_id(c.id) == nullptr) changedWhenCancelled++;
        FXButton* cancel = gui::findButton(dialog, text("Cancel", "Anuluj"));
        ASSERT_NE(cancel, nullptr);
        input().click(cancel);
    });
    const size_t shown = modals().shown().size();
    steppedWorkHeld = true;
    startCommand({}, cancelClicked);
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    steppedWorkHeld = false;
    ASSERT_EQ(modals().shown().size(), shown + 2);
    const gui::ShownDialog& progress = modals().shown()[shown + 1];
    EXPECT_EQ(progress.caption, question().first);
    EXPECT_EQ(progress.texts.at(0), kind() == DIFFICULT_TO_QUEUE
                                        ? text("Moving items to the queue...", "Przenoszenie elementów do kolejki...")
                                        : text("Deleting items...", "Kasowanie elementów..."));
    EXPECT_GT(changedWhenCancelled, 0) << "nothing changed before Cancel";
    EXPECT_LT(changedWhenCancelled, (int)chosen.size()) << "the dialog came after the end";
    EXPECT_TRUE(state() == before) << "the collection differs from the one before the command";
    EXPECT_EQ(rowsOf(list()), rowsBefore);
    if (!difficult()) {
        EXPECT_EQ(rowsOf(duplicateManager()->getGroupList()), groupsBefore);
    }
    EXPECT_EQ(list()->getNumSelected(), (int)chosen.size());
    EXPECT_EQ(manager->getTitle(), titleBefore);
    // Move To The Queue lets the shown item go before it asks.
    if (kind() != DIFFICULT_TO_QUEUE) {
        EXPECT_EQ(currentElem, shownItem) << "the shown item was not shown again";
        EXPECT_EQ(currentElq, shownQueued);
    }
    EXPECT_EQ(window->autosaveFlags, flagsBefore);
    ASSERT_TRUE(runUntil([&] { return !window->savingFlags && !window->saveHeld; }));
    EXPECT_TRUE(read_file(db + "elements.xml") == elementsBefore);
    EXPECT_TRUE(read_file(db + "queue.txt") == queueBefore);
}

// The program killed (SIGKILL) part way, after a save came due meanwhile,
// leaves the folder as it was; killed once the command's save ended, with
// every chosen item gone (moved: queued).
TEST_P(ManagerChosenRowsTest, AKillPartWayLeavesNoneAndAfterTheSaveAll) {
    const std::string path = folder();
    ASSERT_EQ(vd_init(path.c_str(), false), 0);
    const std::vector<record> original = records();
    vd_deinit(0);
    engine_reset();
    const std::string name = std::string("Commands/ManagerChosenRowsTest.KilledRun/") + GetParam().name;
    for (const char* when : {"midway", "saved"}) {
        EXPECT_EQ(gui::runTestsInChild(name, {{kFolderVar, path}, {kKillVar, when}}), 128 + SIGKILL) << when;
        engine_reset();
        ASSERT_EQ(vd_init(path.c_str(), false), 0) << when;
        if (std::string(when) == "midway") {
            EXPECT_TRUE(records() == original) << "part of the command was saved";
        } else {
            std::istringstream ids(read_file(path + kChosenFile));
            chosen.clear();
            u32 id;
            int queued;
            while (ids >> id >> queued) {
                auto at = std::find_if(original.begin(), original.end(),
                                       [&](const record& r) { return r.id == id && r.queued == (queued != 0); });
                ASSERT_NE(at, original.end());
                chosen.push_back(*at);
            }
            ASSERT_GT(chosen.size(), 64u);
            // The queued ids the store gave are its own: the texts compared.
            std::vector<record> expected = expectedAfter(original), now = records();
            auto texts = [](std::vector<record> rs) {
                for (record& r : rs)
                    if (r.queued) r.id = 0;
                return rs;
            };
            EXPECT_TRUE(texts(now) == texts(expected)) << "the saved folder lacks part of the command";
        }
        vd_deinit(0);
        engine_reset();
    }
}

// The killed run: the program on the folder, the command over the chosen
// rows, and the program killed part way (with a save come due meanwhile)
// or once the command's save ended.
TEST_P(ManagerChosenRowsTest, KilledRun) {
    const char* path = getenv(kFolderVar);
    const char* when = getenv(kKillVar);
    if (!path || !when) GTEST_SKIP() << "run by AKillPartWayLeavesNoneAndAfterTheSaveAll";
    theApp->save_items_ac = 0;
    openWindow(path);
    openManager();
    chooseRows();
    {
        std::ofstream out(std::string(path) + kChosenFile);
        for (const record& c : chosen) out << c.id << " " << (c.queued ? 1 : 0) << "\n";
    }
    const int itemsBefore = get_elem_count(), queuedBefore = get_elq_count();
    if (std::string(when) == "midway") {
        steppedWorkHeld = true;
        laters.emplace_back(new gui::Later(
            app(),
            [this, itemsBefore, queuedBefore] {
                return app()->getModalWindow() && (get_elem_count() != itemsBefore || get_elq_count() != queuedBefore);
            },
            [this] {
                // Another window's change asks for a save while the command runs.
                window->requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE);
                laters.emplace_back(
                    new gui::Later(app(), [this] { return window->saveHeld || saved(); }, [] { raise(SIGKILL); }));
            }));
    }
    std::vector<gui::ModalSeam::Answer> after = answersAfter();
    if (kind() == DIFFICULT_DELETE) after = {gui::ModalSeam::send(imgDeleteDialog::ID_NO)};
    startCommand(after);
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    ASSERT_TRUE(runUntil([&] { return saved(); }));
    raise(SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(Commands, ManagerChosenRowsTest, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<managerCommand>& info) { return std::string(info.param.name); });

}  // namespace
