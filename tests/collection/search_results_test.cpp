// The search results window over a small collection, beside a stand-in main
// window whose deletions and resets reach the engine and whose text areas
// are real: filling by scope, the six sort orders both ways, showing and
// correcting matches, closing back to Find, the main window's commands on
// the shown match, matches deleted elsewhere, the commands on the selected
// rows read back from the engine, the exports against the engine's
// exporters, the stored settings, and the English and Polish looks.
#include "collection/search_results.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <fxkeys.h>

#include "collection/cat_list_dialog.h"
#include "collection/folding_list.h"
#include "collection/media_tag_edit.h"
#include "collection_fixture.h"
#include "editor/img_dialog.h"
#include "editor/mytext.h"
#include "editor/snd_dialog.h"
#include "engine/categories.h"
#include "engine/paths.h"
#include "engine/qa_formats.h"
#include "engine/tagged_text.h"
#include "engine_main_window.h"
#include "framework/app.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "interrupted_export.h"
#include "gui/popup_click.h"
#include "temp_dir.h"

#if defined(__SANITIZE_ADDRESS__)
// The bytes the program holds allocated, from AddressSanitizer's allocator.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

const char kSection[] = "Search Results";

// The picker's path field of the question (0) or the answer (1).
FXTextField* pickerField(FXWindow* picker, int which) {
    int seen = 0;
    return static_cast<FXTextField*>(gui::findWidget(picker, [&](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXTextField)) && seen++ == which;
    }));
}

// The Find query the stand-in main window's areas would hold.
FXString queryQuestion, queryAnswer;
void readQuery(FXString& question, FXString& answer) {
    question = queryQuestion;
    answer = queryAnswer;
}

// The stand-in main window with real text areas and OK button: showing an
// item fills the areas, storing writes the areas back into the item, and the
// shown item, the screen mode and OK change as the main window changes them.
class srMainWindow : public engineMainWindow {
public:
    explicit srMainWindow(FXApp* a) : engineMainWindow(a, 600, 400) {
        FXVerticalFrame* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        questionArea = new myText(frame, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        answerArea = new myText(frame, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        okButton = new FXButton(frame, "Find");
    }
    void showQuestion(const char* markup, int mode) override {
        engineMainWindow::showQuestion(markup, mode);
        questionArea->setText(markup);
    }
    void showAnswer(const char* markup) override {
        engineMainWindow::showAnswer(markup);
        answerArea->setText(markup);
    }
    void saveEditedItem(elem* e, bool visual) override {
        engineMainWindow::saveEditedItem(e, visual);
        stored.push_back(e->id);
        writeBack(e->q, e->a);
    }
    void saveEditedQueueItem(elem_queue* q, bool visual) override {
        engineMainWindow::saveEditedQueueItem(q, visual);
        stored.push_back(q->id);
        writeBack(q->q, q->a);
    }
    void setStatusText(const char* text) override {
        engineMainWindow::setStatusText(text);
        status = text;
    }
    void showItemForBrowsing(elem* e, elem_queue* q, browsingPanes panes, const char* text) override {
        engineMainWindow::showItemForBrowsing(e, q, panes, text);
        showQuestion(e ? e->q : q->q, 0);
        showAnswer(e ? e->a : q->a);
        setStatusText(text);
    }
    void clearShownItem(shownItemClearing areas) override {
        engineMainWindow::clearShownItem(areas);
        if (areas == CLEAR_KEEP_TEXTS) return;
        questionArea->setText(areas == CLEAR_FIND_TEXTS ? findQuestion : FXString::null);
        answerArea->setText(areas == CLEAR_FIND_TEXTS ? findAnswer : FXString::null);
    }
    void editBrowsedItem(const char* text) override {
        engineMainWindow::editBrowsedItem(text);
        okButton->setText("Save");
        setStatusText(text);
        screenMode = SCREEN_EDIT;
    }
    void returnToFind() override {
        engineMainWindow::returnToFind();
        clearShownItem(CLEAR_FIND_TEXTS);
        questionArea->setEditMode(true);
        answerArea->setEditMode(true);
        screenMode = SCREEN_FIND;
    }
    void holdOk(okHoldReason reason) override {
        engineMainWindow::holdOk(reason);
        if (reason == OK_FREE)
            okButton->enable();
        else
            okButton->disable();
    }
    std::vector<u32> stored;  // ids of the items written back, in order
    std::string status;       // the status line

private:
    void writeBack(char*& q, char*& a) {
        free(q);
        q = strdup(questionArea->getText().text());
        free(a);
        a = strdup(answerArea->getText().text());
    }
};

class SearchResultsTest : public CollectionTest {
protected:
    static constexpr u32 kId = (u32)(kStart + 86400 * 5);

    fakeMainWindow* makeMainWindow() override { return new srMainWindow(app()); }
    srMainWindow* mw() { return static_cast<srMainWindow*>(main); }

    void SetUp() override {
        CollectionTest::SetUp();
        readSearchTexts = readQuery;
        queryQuestion = "";
        queryAnswer = "answer";
        theApp->searchMode = 0;
        theApp->searchScope = 0;
        theApp->searchCaseSensitive = false;
        theApp->searchQuestionsOnly = false;
        theApp->find_sort_by = 0;
        languages = find_or_add_cat("Languages", -1);
        zeta = find_or_add_cat("Zeta", -1);
        apfel = item("Apfel", languages, 3, 105, kId + 9);
        hund = item("Hund", languages, 7, 120, kId + 5);
        zebra = item("Zebra", zeta, 1, 110, kId + 1);
        ast = item("Ast", 0, 5, 101, kId + 20);
        brot = new_elq("Brot", "answer Brot", languages);
        autoQ = new_elq("Auto", "answer Auto", zeta);
        main->findQuestion = "";
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        readSearchTexts = nullptr;
        CollectionTest::TearDown();
    }

    elem* item(const char* q, int ctgr, u16 rp, u16 day, u32 id) {
        return addItem(day, 1, rp, 3, id, (u16)ctgr, q, (std::string("answer ") + q).c_str());
    }

    // Finds as the main window's OK does, and opens the window on the matches.
    void open(int scope = 0) {
        theApp->searchScope = scope;
        elem* first = scope != 2 ? find_el<elem>(nullptr, nullptr, nullptr) : nullptr;
        elem_queue* firstQ = scope != 1 && !first ? find_el<elem_queue>(nullptr, nullptr, nullptr) : nullptr;
        main->screenMode = SCREEN_FIND;
        window = new search_results(main, nullptr);
        window->fillList(first, firstQ);
        window->execute(PLACEMENT_SCREEN);
        runUntilIdle();
    }
    itemList* list() { return window->getList(); }
    // The rows' questions, top to bottom.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (int i = 0; i < list()->getNumItems(); i++) {
            std::string text = list()->getItemText(i).text();
            out.push_back(text.substr(text.find("] ") + 2));
        }
        return out;
    }
    int rowOf(const std::string& question) {
        std::vector<std::string> r = rows();
        auto at = std::find(r.begin(), r.end(), question);
        return at == r.end() ? -1 : (int)(at - r.begin());
    }
    void select(std::initializer_list<const char*> questions) {
        list()->killSelection();
        for (const char* q : questions) {
            int row = rowOf(q);
            ASSERT_GE(row, 0) << q;
            list()->selectItem(row);
        }
    }
    // A click on a row: it becomes current and the only selected one.
    void click(const char* question) {
        int row = rowOf(question);
        ASSERT_GE(row, 0) << question;
        list()->killSelection();
        list()->setCurrentItem(row);
        list()->selectItem(row);
        window->handle(list(), FXSEL(SEL_SELECTED, search_results::ID_RESULT_LIST), (void*)(FXival)row);
    }
    void send(FXSelector id, void* ptr = nullptr) { window->handle(app(), FXSEL(SEL_COMMAND, id), ptr); }
    std::string title() { return window->getTitle().text(); }
    // The window closed and the main window back in Find.
    void expectBackInFind() {
        EXPECT_FALSE(window->shown());
        EXPECT_EQ(main->screenMode, SCREEN_FIND);
    }
    // The entries of the rows' pop-up as the right button opens it, with a
    // screenshot of it; empty when it does not open.
    std::vector<std::string> popupEntries(const std::string& shot) {
        std::vector<std::string> entries;
        Later reader(app(), [&] { return app()->getModalWindow() && app()->getModalWindow()->isMemberOf(FXMETACLASS(FXMenuPane)); }, [&] {
            FXWindow* pane = app()->getModalWindow();
            if (!pane || !pane->isMemberOf(FXMETACLASS(FXMenuPane))) return;
            for (FXWindow* w = pane->getFirst(); w; w = w->getNext())
                if (w->isMemberOf(FXMETACLASS(FXMenuCaption))) entries.push_back(static_cast<FXMenuCaption*>(w)->getText().text());
            if (!shot.empty()) screenshot(shot);
            static_cast<FXPopup*>(pane)->popdown();
        });
        FXEvent event = FXEvent();
        event.root_x = window->getX() + 50;
        event.root_y = window->getY() + 50;
        window->handle(list(), FXSEL(SEL_RIGHTBUTTONRELEASE, search_results::ID_RESULT_LIST), &event);
        app()->removeTimeout(&reader, 0);  // when nothing popped up
        return entries;
    }
    // Whether a progress dialog says its work is finishing.
    static bool saysFinishing(FXTopWindow* dialog) {
        return gui::findWidget(dialog, [](FXWindow* w) {
                   return w->getMetaClass() == FXMETACLASS(FXLabel) &&
                          static_cast<FXLabel*>(w)->getText() == "Finishing, please wait.";
               }) != nullptr;
    }
    static bool inElemList(const elem* e) {
        for (elem* x = elem_list; x; x = x->next)
            if (x == e) return true;
        return false;
    }
    // Forty more matches, "Wort 00" to "Wort 39", sorted by question
    // between "Hund" and "Zebra".
    void addWords() {
        for (int i = 0; i < 40; i++) {
            char q[16];
            snprintf(q, sizeof q, "Wort %02d", i);
            item(q, languages, 2, (u16)(130 + i), kId + 100 + i);
        }
    }
    // A real left click on a row, with Shift or Ctrl held when asked; the
    // list scrolled to the row first, as a user scrolls to it.
    void clickRow(int row, FXuint modifier = 0) {
        list()->makeItemVisible(row);
        ASSERT_TRUE(runUntilIdle());
        FXint y = 0;
        while (y < list()->getHeight() && list()->getItemAt(30, y) != row) y++;
        ASSERT_LT(y, list()->getHeight()) << "row " << row << " is not shown";
        const FXuint key = modifier == SHIFTMASK ? KEY_Shift_L : KEY_Control_L;
        if (modifier) input().pressKey(key);
        input().moveTo(list(), 30, y + list()->getItemHeight(row) / 2);
        input().pressButton();
        input().releaseButton();
        if (modifier) input().releaseKey(key);
        ASSERT_TRUE(runUntilIdle());
        // No double click with the next one.
        runFor(app()->getClickSpeed() / 1000 + 50);
    }
    // The chosen rows as the rows themselves mark them, top to bottom; the
    // list's own count and chosen rows must be the same.
    std::vector<int> chosen() {
        std::vector<int> marked;
        for (int i = 0; i < list()->getNumItems(); i++)
            if (list()->isItemSelected(i)) marked.push_back(i);
        EXPECT_EQ(list()->getNumSelected(), (int)marked.size()) << "the count drifted from the rows' marks";
        EXPECT_EQ(list()->getSelectedIndices(), marked) << "the chosen rows drifted from the rows' marks";
        return marked;
    }
    static std::vector<int> range(int from, int to) {
        std::vector<int> rows;
        for (int i = from; i <= to; i++) rows.push_back(i);
        return rows;
    }

    int languages = 0, zeta = 0;
    elem *apfel = nullptr, *hund = nullptr, *zebra = nullptr, *ast = nullptr;
    elem_queue *brot = nullptr, *autoQ = nullptr;
    search_results* window = nullptr;
};

TEST_F(SearchResultsTest, FillsTheMatchesOfTheScope) {
    struct Case {
        int scope;
        std::set<std::string> questions;
    };
    const Case cases[] = {
        {0, {"Apfel", "Hund", "Zebra", "Ast", "Brot", "Auto"}},
        {1, {"Apfel", "Hund", "Zebra", "Ast"}},
        {2, {"Brot", "Auto"}},
    };
    for (const Case& c : cases) {
        open(c.scope);
        std::vector<std::string> r = rows();
        EXPECT_EQ(std::set<std::string>(r.begin(), r.end()), c.questions) << c.scope;
        EXPECT_EQ(title(), "Matched Elements (" + std::to_string(c.questions.size()) + ")");
        delete window;
        window = nullptr;
    }
    // Rows carry the category path and the caption; queued rows their own icon.
    queryQuestion = "o";
    queryAnswer = "";
    open(0);
    EXPECT_EQ(std::set<std::string>({list()->getItemText(0).text(), list()->getItemText(1).text()}),
              (std::set<std::string>{"[Languages] Brot", "[Zeta] Auto"}));
    EXPECT_EQ(list()->getItemIcon(0), window->getQueueIcon());
    // With no learning item matching, the list opens on the queued ones and
    // the first row is shown in the main window.
    EXPECT_EQ(main->screenMode, SCREEN_BROWSE);
    EXPECT_NE(main->currentElq, nullptr);
    EXPECT_FALSE(main->okButton->isEnabled());
}

// Each order both ways; rows of equal value may stand in any order, so each
// expectation is a run of groups.
TEST_F(SearchResultsTest, SortOrdersBothWays) {
    main->findQuestion = "Hund";
    using Groups = std::vector<std::set<std::string>>;
    struct Case {
        int order;
        bool ascending;
        Groups expected;
    };
    const Case cases[] = {
        {SORT_ROW_TEXT, false, {{"Ast"}, {"Zebra"}, {"Auto"}, {"Hund"}, {"Brot"}, {"Apfel"}}},
        {SORT_ROW_TEXT, true, {{"Apfel"}, {"Brot"}, {"Hund"}, {"Auto"}, {"Zebra"}, {"Ast"}}},
        {SORT_QUESTION, false, {{"Zebra"}, {"Hund"}, {"Brot"}, {"Auto"}, {"Ast"}, {"Apfel"}}},
        {SORT_REVIEWS, false, {{"Hund"}, {"Ast"}, {"Apfel"}, {"Zebra"}, {"Brot", "Auto"}}},  // queued last
        {SORT_REVIEWS, true, {{"Brot", "Auto"}, {"Zebra"}, {"Apfel"}, {"Ast"}, {"Hund"}}},
        {SORT_NEXT_REVIEW, false, {{"Hund"}, {"Zebra"}, {"Apfel"}, {"Ast"}, {"Brot", "Auto"}}},
        {SORT_SIMILARITY, false, {{"Apfel", "Brot", "Zebra"}, {"Ast", "Auto"}, {"Hund"}}},  // least similar first
        {SORT_SIMILARITY, true, {{"Hund"}, {"Ast", "Auto"}, {"Apfel", "Brot", "Zebra"}}},
        {SORT_LIFETIME, false, {{"Brot", "Auto"}, {"Ast"}, {"Apfel"}, {"Hund"}, {"Zebra"}}},  // queued first
        {SORT_LIFETIME, true, {{"Zebra"}, {"Hund"}, {"Apfel"}, {"Ast"}, {"Brot", "Auto"}}},
    };
    open();
    for (const Case& c : cases) {
        send(search_results::ID_SORT_DIRECTION, (void*)(FXival)(c.ascending ? 1 : 0));
        window->getSortBox()->setCurrentItem(c.order);
        send(search_results::ID_SORT_BY, (void*)(FXival)c.order);
        EXPECT_EQ(theApp->find_sort_by, c.order);
        std::vector<std::string> r = rows();
        Groups got;
        size_t at = 0;
        for (const auto& group : c.expected) {
            got.emplace_back(r.begin() + at, r.begin() + std::min(r.size(), at + group.size()));
            at += group.size();
        }
        EXPECT_EQ(got, c.expected) << "order " << c.order << (c.ascending ? " ascending" : " descending");
        // A new order starts at the top, with the first row shown.
        EXPECT_EQ(list()->getCurrentItem(), 0);
        EXPECT_TRUE(list()->isItemSelected(0));
        EXPECT_EQ(mw()->questionArea->getText(), r.at(0).c_str());
    }
    EXPECT_TRUE(app()->reg().readBoolEntry(kSection, "sort_asscending", false));
    send(search_results::ID_SORT_DIRECTION, (void*)(FXival)0);
    EXPECT_FALSE(app()->reg().existingEntry(kSection, "sort_asscending"));
}

TEST(SearchSimilarityTest, ValueOfAQuestion) {
    struct Case {
        const char* find;
        const char* question;
        bool caseSensitive;
        int expected;
    };
    const std::string longFind(100, 'a');
    const std::string longQuestion(70, 'z');
    const Case cases[] = {
        {"", "anything", false, 0},                  // no Find text: every row alike
        {"Hund", "hund", false, 0},                  // case folded
        {"Hund", "hund", true, 1},
        {"Hund", "Hundehütte", false, 0},            // longer: its start only
        {"Hund", "Hando", false, 1},
        {"Hund", "und", false, 0},                   // shorter: its best window
        {"Hund", "xyz", false, 3},
        {"Hund", "<b>Hu</b>nd<img>a.png</img>", false, 0},  // markup and media left out
        {longFind.c_str(), "b", false, 1},
        {longFind.c_str(), longQuestion.c_str(), false, 64},  // windows capped at 64
        {"Żółw", "żółw", false, 0},                  // Polish letters fold too
    };
    std::vector<uint32_t> buffer;
    for (const Case& c : cases) {
        std::vector<uint32_t> pattern = similarityPattern(c.find, c.caseSensitive);
        EXPECT_EQ(similarityValue(pattern, c.question, c.caseSensitive, buffer), c.expected)
            << c.find << " / " << c.question;
    }
}

TEST(MediaTagEditTest, ReplacesTheFirstBlock) {
    struct Case {
        const char* text;
        bool sound;
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"plain", false, "a.png", "plain<img>a.png</img>"},
        {"x<img>old.png</img>y", false, "new.png", "xy<img>new.png</img>"},
        {"x<img>old.png</img>y", false, "", "xy"},
        {"<snd>a.mp3</snd>mid<snd>b.mp3</snd>", true, "c.mp3", "mid<snd>b.mp3</snd><snd>c.mp3</snd>"},
        {"open <img>never closed", false, "", "open <img>never closed"},
        {"</img>before<img>a</img>", false, "", "</img>before"},
        {"keeps <img>i.png</img>", true, "", "keeps <img>i.png</img>"},
    };
    for (const Case& c : cases) {
        FXString text(c.text);
        EXPECT_TRUE(replaceMediaTag(text, c.sound, c.path));
        EXPECT_EQ(text, c.expected) << c.text;
    }
    // A text that would outgrow an item is left as it was.
    FXString full(std::string(8180, 'q').c_str());
    EXPECT_FALSE(replaceMediaTag(full, false, "a/long/path.png"));
    EXPECT_EQ(full.length(), 8180);
    FXString fits(std::string(8174, 'q').c_str());
    EXPECT_TRUE(replaceMediaTag(fits, false, "a.png"));
    EXPECT_EQ(fits.length(), 8190);
}

// Choosing rows shows them in the main window; the corrections of the item
// shown so far are stored when another row is chosen, never for the same
// row; Show it leaves the item in edit mode.
TEST_F(SearchResultsTest, ShowingAndCorrectingMatches) {
    theApp->find_sort_by = SORT_QUESTION;
    app()->reg().writeBoolEntry(kSection, "sort_asscending", true);
    open();
    EXPECT_EQ(window->getDirectionBox()->getCurrentItem(), 1);
    EXPECT_EQ(rows().front(), "Apfel");
    EXPECT_EQ(main->currentElem, apfel);
    EXPECT_EQ(main->screenMode, SCREEN_BROWSE);
    EXPECT_EQ(mw()->status, "Changes will be automatically saved.");
    EXPECT_TRUE(main->called("showItemForBrowsing"));
    EXPECT_TRUE(mw()->stored.empty());

    mw()->questionArea->setText("Apfelbaum");
    click("Apfel");  // the same row: nothing stored, nothing reloaded
    EXPECT_TRUE(mw()->stored.empty());
    EXPECT_EQ(mw()->questionArea->getText(), "Apfelbaum");
    click("Brot");
    EXPECT_EQ(mw()->stored, (std::vector<u32>{apfel->id}));
    EXPECT_STREQ(apfel->q, "Apfelbaum");
    EXPECT_EQ(main->currentElq, brot);
    EXPECT_EQ(main->currentElem, nullptr);
    EXPECT_EQ(mw()->answerArea->getText(), "answer Brot");

    // Show it: only with exactly one row selected, but a double click opens
    // the current row anyway.
    list()->killSelection();
    update();
    EXPECT_FALSE(window->getShowButton()->isEnabled());
    select({"Ast", "Hund"});
    update();
    EXPECT_FALSE(window->getShowButton()->isEnabled());
    select({"Hund"});
    update();
    EXPECT_TRUE(window->getShowButton()->isEnabled());
    list()->setCurrentItem(rowOf("Hund"));
    mw()->answerArea->setText("corrected Brot");
    window->handle(list(), FXSEL(SEL_DOUBLECLICKED, search_results::ID_RESULT_LIST), nullptr);
    EXPECT_STREQ(brot->a, "corrected Brot");
    EXPECT_EQ(main->currentElem, hund);
    EXPECT_EQ(main->screenMode, SCREEN_EDIT);
    EXPECT_EQ(main->okButton->getText(), "Save");
    EXPECT_TRUE(main->okButton->isEnabled());
    EXPECT_EQ(mw()->status, "Correct the question and/or the answer and press \"Save\".");
    EXPECT_FALSE(window->shown());
    EXPECT_TRUE(app()->hasChore(main, mainWindowIds::ID_DELETE_SEARCH_RESULTS));
    EXPECT_FALSE(main->called("returnToFind"));
    // The main window's later Cancel finds the window closed: Find is not restored.
    send(search_results::ID_CANCEL);
    EXPECT_EQ(main->screenMode, SCREEN_EDIT);
    EXPECT_EQ(main->currentElem, hund);
}

// Cancel stores the shown item, returns the main window to Find and asks it
// to delete the window; the geometry is stored and used by the next window.
TEST_F(SearchResultsTest, CancelReturnsToFind) {
    main->findQuestion = "Hu";
    main->findAnswer = "answer";
    open();
    click("Hund");
    mw()->questionArea->setText("Hund!");
    window->move(120, 80);
    send(search_results::ID_CANCEL);
    EXPECT_STREQ(hund->q, "Hund!");
    EXPECT_EQ(main->currentElem, nullptr);
    EXPECT_EQ(main->screenMode, SCREEN_FIND);
    EXPECT_EQ(main->questionArea->getText(), "Hu");
    EXPECT_EQ(main->answerArea->getText(), "answer");
    EXPECT_TRUE(main->questionArea->isEditable());
    EXPECT_TRUE(main->okButton->isEnabled());
    EXPECT_FALSE(window->shown());
    EXPECT_TRUE(app()->hasChore(main, mainWindowIds::ID_DELETE_SEARCH_RESULTS));
    EXPECT_TRUE(main->called("returnToFind"));
    EXPECT_EQ(app()->reg().readIntEntry(kSection, "xpos", 0), 120);
    EXPECT_EQ(app()->reg().readIntEntry(kSection, "ypos", 0), 80);
    EXPECT_FALSE(app()->reg().existingEntry(kSection, "maximized"));
    delete window;
    window = nullptr;

    // A stored position is used.
    open();
    EXPECT_EQ(window->getX(), 120);
    EXPECT_EQ(window->getY(), 80);
}

// A fill that takes long shows its progress; Cancel clicked there stops it
// and returns to Find without opening the window.
TEST_F(SearchResultsTest, CancelWhileFillingReturnsToFind) {
    for (int i = 0; i < 3; i++) item(("filler " + std::to_string(i)).c_str(), languages, 1, 100, kId + 100 + i);
    main->findQuestion = "filler";
    modals().armProgress(gui::ModalSeam::clickButton(input(), "Cancel"));
    theApp->searchScope = 0;
    main->screenMode = SCREEN_FIND;
    window = new search_results(main, nullptr);
    steppedWorkHeld = true;
    const bool filled = window->fillList(find_el<elem>(nullptr, nullptr, nullptr), nullptr);
    steppedWorkHeld = false;
    EXPECT_FALSE(filled);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, "Matched Elements");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Loading items...");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(list()->getNumItems(), 0);
    EXPECT_FALSE(window->shown());
    EXPECT_EQ(main->screenMode, SCREEN_FIND);
    EXPECT_TRUE(main->called("returnToFind"));
    EXPECT_TRUE(main->okButton->isEnabled());
    EXPECT_TRUE(app()->hasChore(main, mainWindowIds::ID_DELETE_SEARCH_RESULTS));
    EXPECT_TRUE(modals().failures().empty());
}

// A sort that takes long shows its progress; Cancel clicked there leaves
// the rows in the order they stood in, and the box showing it.
TEST_F(SearchResultsTest, CancelledSortLeavesTheRowsAsTheyStood) {
    theApp->find_sort_by = SORT_QUESTION;
    app()->reg().writeBoolEntry(kSection, "sort_asscending", true);
    open();
    const std::vector<std::string> before = rows();
    input().focus(window);
    modals().armProgress(gui::ModalSeam::clickButton(input(), "Cancel"));
    steppedWorkHeld = true;
    // A notch of the wheel over the sort box.
    input().moveTo(window->getSortBox());
    input().pressButton(5);
    input().releaseButton(5);
    ASSERT_TRUE(runUntil([&] { return modals().shown().size() == 1 && !app()->getModalWindow(); }));
    steppedWorkHeld = false;
    EXPECT_EQ(modals().shown()[0].caption, "Matched Elements");
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Sorting items...");
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(window->getSortBox()->getCurrentItem(), SORT_QUESTION);
    EXPECT_EQ(theApp->find_sort_by, SORT_QUESTION);
}

// A sort from the sort box shows the new order from its first row, alone
// chosen: many chosen rows are let go a slice at a time, the dialog saying
// it is finishing, Cancel not heard any more.
TEST_F(SearchResultsTest, SortLetsManyChosenRowsGoASliceAtATime) {
    const int many = 10000;
    for (int i = 0; i < many; i++) item(("filler " + std::to_string(i)).c_str(), languages, 1, 100, kId + 100 + i);
    theApp->find_sort_by = SORT_ROW_TEXT;
    app()->reg().writeBoolEntry(kSection, "sort_asscending", true);
    open();
    const int count = list()->getNumItems();
    ASSERT_EQ(count, many + 6);
    input().focus(window);
    clickRow(0);
    input().tapKey(KEY_End, SHIFTMASK);
    ASSERT_TRUE(runUntil([&] { return list()->getNumSelected() == count; }));
    std::vector<std::string> byQuestion = rows();
    std::sort(byQuestion.begin(), byQuestion.end());
    bool met = false, partWay = false;
    modals().armProgress(gui::ModalSeam::when([](FXTopWindow*) {}, saysFinishing, [&](FXTopWindow* dialog) {
        met = true;
        partWay = rows() == byQuestion && list()->getNumSelected() > 1 && list()->getNumSelected() < count;
        if (FXButton* cancel = gui::findButton(dialog, "Cancel")) input().click(cancel);
        gui::ModalSeam::then([](FXTopWindow*) {}, gui::ModalSeam::letGo())(dialog);
    }));
    steppedWorkFinishingHeld = true;
    const unsigned long arrangement = list()->getArrangement();
    // A notch of the wheel over the sort box: the next order, by question.
    input().moveTo(window->getSortBox());
    input().pressButton(5);
    input().releaseButton(5);
    ASSERT_TRUE(runUntil([&] { return list()->getArrangement() != arrangement && !app()->getModalWindow(); }));
    steppedWorkFinishingHeld = false;
    EXPECT_TRUE(met) << "the dialog held while the rows were let go";
    EXPECT_TRUE(partWay) << "the rows, in their new order, are let go a slice at a time";
    EXPECT_EQ(window->getSortBox()->getCurrentItem(), SORT_QUESTION);
    EXPECT_EQ(rows(), byQuestion);
    EXPECT_EQ(chosen(), std::vector<int>{0});
    EXPECT_EQ(list()->getCurrentItem(), 0);
    EXPECT_EQ(main->currentElem, apfel);
}

// A match deleted while the fill's progress dialog ran the events is not
// listed: the fill starts again over the items as they now stand.
TEST_F(SearchResultsTest, MatchDeletedWhileFillingIsNotListed) {
    // More than a step's worth of items, due after the planted ones.
    for (int i = 0; i < 3000; i++) item(("filler " + std::to_string(i)).c_str(), 0, 1, 200, kId + 100 + i);
    theApp->searchScope = 0;
    main->screenMode = SCREEN_FIND;
    window = new search_results(main, nullptr);
    // The first match, read before the first step.
    modals().armProgress(gui::ModalSeam::letGo([&] {
        delete_elem(ast);
        mark_db_modified();
    }));
    steppedWorkHeld = true;
    const bool filled = window->fillList(find_el<elem>(nullptr, nullptr, nullptr), nullptr);
    steppedWorkHeld = false;
    EXPECT_TRUE(filled);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].texts.at(0), "Loading items...");
    std::vector<std::string> listed = rows();
    EXPECT_EQ(listed.size(), 3000u + 5u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Ast"), 0);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Hund"), 1);
}

// The main window's Delete, Move To The Queue and question/answer exchange
// while a match is shown.
TEST_F(SearchResultsTest, MainWindowCommandsOnTheShownMatch) {
    theApp->find_sort_by = SORT_QUESTION;
    app()->reg().writeBoolEntry(kSection, "sort_asscending", true);
    open();  // Apfel, Ast, Auto, Brot, Hund, Zebra
    click("Ast");
    send(search_results::ID_DELETE_SHOWN);
    EXPECT_FALSE(inElemList(ast));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Apfel", "Auto", "Brot", "Hund", "Zebra"}));
    EXPECT_EQ(list()->getCurrentItem(), 1);  // the next row, shown
    EXPECT_EQ(main->currentElq, autoQ);
    EXPECT_EQ(title(), "Matched Elements (5)");
    EXPECT_TRUE(app()->hasChore(main, mainWindowIds::ID_REFRESH_COUNTERS));

    click("Zebra");
    send(search_results::ID_DELETE_SHOWN);  // the last row: the one before it
    EXPECT_EQ(list()->getCurrentItem(), 3);
    EXPECT_EQ(main->currentElem, hund);

    // Back to the queue: the row becomes the queued item's.
    mw()->questionArea->setText("Hund edited");
    send(search_results::ID_MOVE_SHOWN_TO_QUEUE);
    EXPECT_FALSE(inElemList(hund));
    elem_queue* requeued = find_elq_by_qa("Hund edited", "answer Hund", languages);
    ASSERT_NE(requeued, nullptr);
    EXPECT_EQ(main->currentElq, requeued);
    EXPECT_EQ(list()->getItemIcon(3), window->getQueueIcon());
    EXPECT_EQ(list()->getItemText(3), "[Languages] Hund edited");

    // An equal queued item already there: the row goes, with the message.
    new_elq("Apfel", "answer Apfel", languages);
    click("Apfel");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(search_results::ID_MOVE_SHOWN_TO_QUEUE);
    EXPECT_EQ(modals().shown().at(0).caption, "Element Already Exists");
    EXPECT_EQ(modals().shown().at(0).texts.at(0),
              "The element already existed in the queue\n(i.e., there is an element in the queue that has the same "
              "question and answer). Duplicate was discarded.");
    EXPECT_FALSE(inElemList(apfel));
    EXPECT_EQ(rowOf("Apfel"), -1);
    EXPECT_EQ(title(), "Matched Elements (3)");

    // The shown item's question and answer exchanged in the main window.
    click("Brot");
    std::swap(brot->q, brot->a);
    send(search_results::ID_SHOWN_SWAPPED);
    EXPECT_EQ(list()->getItemText(list()->getCurrentItem()), "[Languages] answer Brot");

    // Deleting the only row left closes the window back to Find.
    list()->clearItems();
    FXString text("[Zeta] Auto");
    list()->appendItem(new matchRow(text, window->getQueueIcon(), nullptr, autoQ));
    list()->setCurrentItem(0);
    click("Auto");
    send(search_results::ID_DELETE_SHOWN);
    EXPECT_EQ(get_elq_count(), 3);
    expectBackInFind();
}

// Items deleted outside the window while they are listed lose their rows
// and are never read, the shown one included.
TEST_F(SearchResultsTest, MatchesDeletedElsewhereAreDropped) {
    open();
    click("Ast");
    // One deleted and another added within the second the clock is held at:
    // the lists' heads, their counts and the change time are as they were.
    delete_elem(hund);
    item("Baum", 0, 1, 130, kId + 30);
    ASSERT_TRUE(runUntil([&] { return list()->getNumItems() == 5; }));
    delete_elq(brot);
    ASSERT_TRUE(runUntil([&] { return list()->getNumItems() == 4; }));
    EXPECT_EQ(rowOf("Hund"), -1);
    EXPECT_EQ(rowOf("Brot"), -1);
    EXPECT_EQ(title(), "Matched Elements (4)");
    EXPECT_EQ(main->currentElem, ast);

    // The shown item itself: the screen lets go of it without storing.
    size_t storedBefore = mw()->stored.size();
    delete_elem(ast);
    ASSERT_TRUE(runUntil([&] { return list()->getNumItems() == 3; }));
    EXPECT_EQ(main->currentElem, nullptr);
    EXPECT_EQ(mw()->questionArea->getText(), "");
    click("Apfel");
    EXPECT_EQ(mw()->stored.size(), storedBefore);
    EXPECT_EQ(main->currentElem, apfel);

    // Commands on rows whose items went in the meantime skip them.
    select({"Zebra", "Auto"});
    delete_elem(zebra);
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    send(search_results::ID_DELETE_SELECTED);
    EXPECT_EQ(get_elq_count(), 0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Apfel"}));

    // Sorting drops them as well; the last one gone closes the window.
    delete_elem(apfel);
    send(search_results::ID_SORT_BY, (void*)(FXival)0);
    EXPECT_EQ(list()->getNumItems(), 0);
    EXPECT_TRUE(runUntil([&] { return !window->shown(); }));
    expectBackInFind();
}

TEST_F(SearchResultsTest, DeleteSelectedRows) {
    theApp->find_sort_by = SORT_QUESTION;
    app()->reg().writeBoolEntry(kSection, "sort_asscending", true);
    main->findQuestion = "find q";
    main->findAnswer = "find a";
    open();  // Apfel, Ast, Auto, Brot, Hund, Zebra
    click("Zebra");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    send(search_results::ID_DELETE_SELECTED);
    EXPECT_EQ(modals().shown().at(0).caption, "Deleting Element");
    EXPECT_EQ(modals().shown().at(0).texts.at(0), "Delete selected element?");
    EXPECT_EQ(modals().shown().at(0).buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_TRUE(inElemList(zebra));

    // The last of several rows: the one before it becomes current and shown.
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    send(search_results::ID_DELETE_SELECTED);
    EXPECT_FALSE(inElemList(zebra));
    EXPECT_EQ(list()->getCurrentItem(), 4);
    EXPECT_EQ(main->currentElem, hund);
    EXPECT_EQ(title(), "Matched Elements (5)");

    // Several, a queued one among them; the Find texts come back.
    select({"Apfel", "Brot"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    send(search_results::ID_DELETE_SELECTED);
    EXPECT_EQ(modals().shown().at(2).caption, "Deleting Elements");
    EXPECT_EQ(modals().shown().at(2).texts.at(0), "Delete selected elements?");
    EXPECT_FALSE(inElemList(apfel));
    EXPECT_EQ(get_elq_count(), 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Ast", "Auto", "Hund"}));
    EXPECT_EQ(main->currentElem, nullptr);
    EXPECT_EQ(main->questionArea->getText(), "find q");
    EXPECT_EQ(main->answerArea->getText(), "find a");

    // None selected: the question for several, and nothing deleted.
    list()->killSelection();
    main->questionArea->setText("");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    send(search_results::ID_DELETE_SELECTED);
    EXPECT_EQ(modals().shown().at(3).caption, "Deleting Elements");
    EXPECT_EQ(list()->getNumItems(), 3);
    EXPECT_EQ(main->questionArea->getText(), "find q");

    // The only row left deleted: the window closes.
    select({"Ast", "Auto", "Hund"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    send(search_results::ID_DELETE_SELECTED);
    EXPECT_EQ(get_total_count(), 0);
    expectBackInFind();
}

TEST_F(SearchResultsTest, MoveSelectedRowsToTheQueue) {
    open();
    click("Hund");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    send(search_results::ID_MOVE_SELECTED_TO_QUEUE);
    EXPECT_EQ(modals().shown().at(0).caption, "Reset Selected Element's Learning Data");
    EXPECT_FALSE(inElemList(hund));
    int row = rowOf("Hund");
    ASSERT_GE(row, 0);
    EXPECT_EQ(list()->getItemIcon(row), window->getQueueIcon());
    EXPECT_NE(main->currentElq, nullptr);

    // Several, two of them already queued: both counted and their rows gone.
    new_elq("Apfel", "answer Apfel", languages);
    new_elq("Zebra", "answer Zebra", zeta);
    select({"Apfel", "Zebra", "Ast"});
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(search_results::ID_MOVE_SELECTED_TO_QUEUE);
    EXPECT_EQ(modals().shown().at(1).caption, "Reset Selected Elements' Learning Data");
    EXPECT_EQ(modals().shown().at(2).caption, "Elements Exist");
    EXPECT_EQ(modals().shown().at(2).texts.at(0), "2 elements already existed in the queue. Duplicates were discarded.");
    EXPECT_EQ(get_elem_count(), 0);
    EXPECT_EQ(rowOf("Apfel"), -1);
    EXPECT_EQ(rowOf("Zebra"), -1);
    EXPECT_EQ(title(), "Matched Elements (4)");
    int ast = rowOf("Ast");
    ASSERT_GE(ast, 0);
    EXPECT_EQ(list()->getItemIcon(ast), window->getQueueIcon());
}

TEST_F(SearchResultsTest, MovingOnlyDuplicatesClosesTheWindow) {
    new_elq("Apfel", "answer Apfel", languages);
    theApp->searchScope = 1;
    queryQuestion = "Apfel";
    queryAnswer = "";
    open(1);
    ASSERT_EQ(rows(), (std::vector<std::string>{"Apfel"}));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(search_results::ID_MOVE_SELECTED_TO_QUEUE);
    EXPECT_EQ(modals().shown().at(1).caption, "Element Already Exists");
    expectBackInFind();
}

TEST_F(SearchResultsTest, ChangeCategoryOfSeveralRows) {
    int target = find_or_add_cat("Target", zeta);
    open();
    select({"Apfel", "Brot", "Ast"});
    modals().arm(gui::ModalSeam::cancel());
    send(search_results::ID_CHANGE_CATEGORY);
    EXPECT_EQ(modals().shown().at(0).caption, "Select a Category");
    EXPECT_EQ(apfel->ctgr, languages);

    modals().arm([&](FXTopWindow* d) {
        static_cast<catListDialog*>(d)->selectCategory(cat_id_by_index(target));
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    send(search_results::ID_CHANGE_CATEGORY);
    EXPECT_EQ(apfel->ctgr, target);
    EXPECT_EQ(ast->ctgr, target);
    EXPECT_EQ(brot->ctgr, target);
    EXPECT_EQ(hund->ctgr, languages);
    EXPECT_EQ(list()->getItemText(rowOf("Brot")), "[Zeta/Target] Brot");
    EXPECT_EQ(list()->getItemText(rowOf("Apfel")), "[Zeta/Target] Apfel");
    EXPECT_EQ(theApp->lastchosencategory, target);
    EXPECT_TRUE(main->called("showCategoryName"));
    const int both = SAVE_ITEM_DATA | SAVE_QUEUE;
    EXPECT_EQ(static_cast<engineMainWindow*>(main)->autosaveFlags & both, both);
}

// Move To The Queue and Change Category of many rows, Cancel clicked in the
// progress dialog once thousands of items have changed: the change goes
// back, and the collection and every row (its text and its icon) are
// exactly as before, the rows put back a slice at a time.
TEST_F(SearchResultsTest, CancelGivesTheCollectionAndTheRowsBackWhole) {
    const int many = 20000;
    for (int i = 0; i < many; i++) item(("filler " + std::to_string(i)).c_str(), languages, 1, 100, kId + 100 + i);
    db_modified_time = 1700000000;
    const int target = find_or_add_cat("Target", zeta);
    open();
    auto shown = [&] {
        std::vector<std::pair<std::string, FXIcon*>> out;
        for (int i = 0; i < list()->getNumItems(); i++)
            out.emplace_back(list()->getItemText(i).text(), list()->getItemIcon(i));
        return out;
    };
    const auto rowsBefore = shown();
    ASSERT_EQ(rowsBefore.size(), (size_t)many + 6);
    const std::string before = collectionRead();
    auto moved = [&] {
        int n = 0;
        for (elem* e = elem_list; e; e = e->next) n += e->ctgr == target;
        return n;
    };
    for (FXSelector command : {(FXSelector)search_results::ID_MOVE_SELECTED_TO_QUEUE,
                               (FXSelector)search_results::ID_CHANGE_CATEGORY}) {
        const bool toQueue = command == search_results::ID_MOVE_SELECTED_TO_QUEUE;
        SCOPED_TRACE(toQueue ? "Move To The Queue" : "Change Category");
        // The items' rows, not the queued ones.
        list()->killSelection();
        for (int i = 0; i < list()->getNumItems(); i++)
            if (list()->getItemIcon(i) != window->getQueueIcon()) list()->selectItem(i);
        if (toQueue)
            modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        else
            modals().arm([&](FXTopWindow* d) {
                static_cast<catListDialog*>(d)->selectCategory(cat_id_by_index(target));
                d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            });
        FXTopWindow* progress = nullptr;
        modals().armProgress([&](FXTopWindow* dialog) {
            progress = dialog;
            gui::ModalSeam::letGo()(dialog);
        });
        steppedWorkHeld = true;
        gui::Later cancel(app(), [&] { return progress && (toQueue ? get_elem_count() < many - 3000 : moved() > 3000); },
                          [&] { input().click(gui::findButton(progress, "Cancel")); });
        send(command);
        steppedWorkHeld = false;
        EXPECT_TRUE(collectionRead() == before) << "the collection differs from that before the command";
        EXPECT_TRUE(shown() == rowsBefore) << "the rows differ from those before the command";
    }
}

// Delete of many rows, Cancel and Escape while the rows that left go a
// slice at a time: the dialog says it is finishing, and the command goes
// through whole.
TEST_F(SearchResultsTest, CancelWhileTheRowsLeaveIsNotHeard) {
    const int many = 20000;
    for (int i = 0; i < many; i++) item(("filler " + std::to_string(i)).c_str(), languages, 1, 100, kId + 100 + i);
    open();
    // Every filler's row; the six planted ones stay.
    list()->killSelection();
    const std::vector<std::string> listed = rows();
    std::vector<std::string> stay;
    for (size_t i = 0; i < listed.size(); i++) {
        if (listed[i].compare(0, 6, "filler") == 0)
            list()->selectItem((int)i);
        else
            stay.push_back(listed[i]);
    }
    ASSERT_EQ(stay.size(), 6u);
    bool met = false, finishing = false, partWay = false;
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    // The dialog may show while the records change, on a busy machine:
    // met once the work holds at the finishing's first step.
    modals().armProgress(gui::ModalSeam::when([](FXTopWindow*) {}, saysFinishing, [&](FXTopWindow* dialog) {
        met = true;
        finishing = saysFinishing(dialog);
        partWay = list()->getNumItems() > 6 && list()->getNumItems() < many + 6;
        if (FXButton* cancel = gui::findButton(dialog, "Cancel")) input().click(cancel);
        input().focus(dialog);
        input().tapKey(KEY_Escape);
        gui::ModalSeam::then([](FXTopWindow*) {}, gui::ModalSeam::letGo())(dialog);
    }));
    steppedWorkFinishingHeld = true;
    send(search_results::ID_DELETE_SELECTED);
    steppedWorkFinishingHeld = false;
    EXPECT_TRUE(met) << "the dialog held while the rows left";
    EXPECT_TRUE(finishing) << "the dialog says it is finishing";
    EXPECT_TRUE(partWay) << "the rows leave a slice at a time";
    EXPECT_EQ(rows(), stay);
    EXPECT_EQ(get_elem_count(), 4);
    EXPECT_EQ(get_elq_count(), 2);
    EXPECT_EQ(title(), "Matched Elements (6)");
}

TEST_F(SearchResultsTest, SetSoundsAndImages) {
    free(apfel->q);
    apfel->q = xstrdup("Apfel<snd>old.mp3</snd>");
    free(apfel->a);
    apfel->a = xstrdup("answer <snd>a.mp3</snd> Apfel");
    open();
    select({"Apfel", "Brot"});
    modals().arm([&](FXTopWindow* d) {
        ASSERT_NE(dynamic_cast<sndDialog*>(d), nullptr);
        pickerField(d, 0)->setText("new.mp3");
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    send(search_results::ID_SET_SOUNDS);
    EXPECT_STREQ(apfel->q, "Apfel<snd>new.mp3</snd>");
    EXPECT_STREQ(apfel->a, "answer  Apfel");
    EXPECT_STREQ(brot->q, "Brot<snd>new.mp3</snd>");
    EXPECT_STREQ(brot->a, "answer Brot");
    EXPECT_STREQ(hund->q, "Hund");

    // Both fields empty: the tags go.
    modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));
    send(search_results::ID_SET_SOUNDS);
    EXPECT_STREQ(apfel->q, "Apfel");
    EXPECT_STREQ(brot->q, "Brot");

    modals().arm([&](FXTopWindow* d) {
        ASSERT_NE(dynamic_cast<imgDialog*>(d), nullptr);
        pickerField(d, 1)->setText("pic.png");
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    send(search_results::ID_SET_IMAGES);
    EXPECT_STREQ(apfel->a, "answer  Apfel<img>pic.png</img>");
    EXPECT_STREQ(apfel->q, "Apfel");
    // The shown item is shown again from its record.
    EXPECT_EQ(mw()->answerArea->getText(), (main->currentElem ? main->currentElem->a : main->currentElq->a));
}

// The exports write the selected rows in list order; one item's rows match
// the engine's own exporters byte for byte.
TEST_F(SearchResultsTest, ExportsMatchTheEnginesExporters) {
    TempDir folder;
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.slashed().c_str());
    int solo = find_or_add_cat("Solo", -1);
    elem* only = item("Two\nlines, \"quoted\" and <b>bold</b>", solo, 2, 103, kId + 40);
    free(only->a);
    only->a = xstrdup("answer,\twith\nnewline");
    auto chooseFile = [](const std::string& name) {
        return [name](FXTopWindow* d) {
            FXFileDialog* chooser = dynamic_cast<FXFileDialog*>(d);
            ASSERT_NE(chooser, nullptr);
            chooser->setFilename(name.c_str());
            d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    };
    open();
    int (*const exporters[4])(const char*, const int*) = {tn_export_tn, tn_export_sm, tn_export_tab, tn_export_csv};
    int set[2] = {solo, -1};
    for (int format = 0; format < 4; format++) {
        std::string mine = folder.file("mine" + std::to_string(format) + ".txt");
        std::string engine = folder.file("engine" + std::to_string(format) + ".txt");
        list()->killSelection();
        list()->selectItem(rowOf("Two lines, \"quoted\" and bold"));
        modals().arm(chooseFile(mine));
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        send(search_results::ID_EXPORT_TN + format);
        EXPECT_EQ(modals().shown().back().texts.at(0), "1 items saved in file " + mine);
        ASSERT_EQ(exporters[format](engine.c_str(), set), 1);
        EXPECT_EQ(read_file(mine), read_file(engine)) << "format " << format;
    }

    // Rows of two categories interleaved make three category blocks.
    theApp->find_sort_by = SORT_QUESTION;
    window->getSortBox()->setCurrentItem(SORT_QUESTION);
    send(search_results::ID_SORT_DIRECTION, (void*)(FXival)1);
    send(search_results::ID_SORT_BY, (void*)(FXival)SORT_QUESTION);
    select({"Apfel", "Auto", "Brot"});  // Languages, Zeta, Languages
    std::string file = folder.file("mixed.txt");
    modals().arm(chooseFile(file));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(search_results::ID_EXPORT_TN);
    EXPECT_EQ(read_file(file),
              "<category name=\"Languages\">\n\n<q>Apfel</q>\n<a>answer Apfel</a>\n\n</category>\n\n\n"
              "<category name=\"Zeta\">\n\n<q>Auto</q>\n<a>answer Auto</a>\n\n</category>\n\n\n"
              "<category name=\"Languages\">\n\n<q>Brot</q>\n<a>answer Brot</a>\n\n</category>\n\n");

    // An existing file kept on No; a file that cannot be made says why.
    modals().arm(chooseFile(file));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    send(search_results::ID_EXPORT_TAB);
    EXPECT_EQ(modals().shown().back().caption, "File Exists");
    EXPECT_NE(read_file(file).find("<category"), std::string::npos);
    modals().arm(chooseFile("/proc/export.txt"));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(search_results::ID_EXPORT_SM);
    EXPECT_EQ(modals().shown().back().caption, "Cannot Create File");
}

// The child run of the test below: the chosen rows exported over the file
// it names, the program killed at the export's progress dialog.
TEST_F(SearchResultsTest, ExportKilledOnItsWay) {
    const char* target = killedExportTarget({gui().folder().path()});
    if (!target) GTEST_SKIP() << "run by AnExportKilledOrOnAFullDiskLeavesTheFileItWasToReplaceWhole";
    open();
    select({"Apfel", "Brot"});
    exportAndBeKilled(modals(), target, [&] { send(search_results::ID_EXPORT_CSV); });
}

// The chosen rows exported over a private file, killed on the way (in a
// child) and then out of room on the disk: the file stays whole and as
// private as it was, and the temporary the killed export left is taken over.
// The next export replaces the file and leaves nothing beside it. The
// exports by their pop-up entry, clicked.
TEST_F(SearchResultsTest, AnExportKilledOrOnAFullDiskLeavesTheFileItWasToReplaceWhole) {
    TempDir folder;
    const std::string path = killedExportLeftTheFileWhole(folder, "SearchResultsTest.ExportKilledOnItsWay");
    open();
    window->resize(600, 400);
    select({"Apfel", "Brot"});
    settle();
    FXint x, y;
    ASSERT_TRUE(pointOfRow(list(), rowOf("Brot"), x, y));
    chosenExportByClicks clicks{app(), input(), modals(), window, list(), x, y, path, folder.path()};
    clicks.onAFullDisk(lookAtModal("search_results_export_failed_en", {"Cannot write file.\nFile too large"},
                                   gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
    std::string expected;
    for (const std::string& q : rows())
        if (q == "Apfel" || q == "Brot") expected += q + ",answer " + q + "\n";
    clicks.whole(expected, 2);
}

// A change to the database while the chosen rows are exported starts the
// export again over the rows as they then stand: a row whose item went
// meanwhile is left out, and no freed item is read.
TEST_F(SearchResultsTest, AnExportBegunAgainAfterAChangeLeavesOutWhatWentMeanwhile) {
    TempDir folder;
    const std::string path = folder.file("export.txt");
    open();
    select({"Apfel", "Hund", "Brot"});
    modals().arm(answerFileDialog(path));
    modals().armProgress(lookAtModal("search_results_export_en", {"Exporting questions and answers..."},
                                     gui::ModalSeam::letGo([&] {
                                         delete_elem(hund);
                                         hund = nullptr;
                                     })));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    steppedWorkHeld = true;
    send(search_results::ID_EXPORT_TAB);
    steppedWorkHeld = false;
    EXPECT_EQ(modals().shown().back().texts.at(0), "2 items saved in file " + path);
    std::string expected;
    for (const std::string& q : rows())
        if (q == "Apfel" || q == "Brot") expected += q + "\tanswer " + q + "\n";
    EXPECT_EQ(read_file(path), expected);
}

// The pop-up offers Edit for one row only and Move To The Queue only
// without queued rows; it does not open without a selection.
TEST_F(SearchResultsTest, PopupEntriesFollowTheSelection) {
    open();
    window->resize(600, 400);
    settle();
    struct Case {
        std::initializer_list<const char*> selected;
        std::vector<std::string> entries;
    };
    const std::vector<std::string> all = {"Edit", "Delete", "Move To The Queue", "Change category...", "Set images...",
                                          "Set sounds...", "Export"};
    const Case cases[] = {
        {{"Apfel"}, all},
        {{"Apfel", "Hund"}, {"Delete", "Move To The Queue", "Change category...", "Set images...", "Set sounds...", "Export"}},
        {{"Apfel", "Brot"}, {"Delete", "Change category...", "Set images...", "Set sounds...", "Export"}},
    };
    for (const Case& c : cases) {
        list()->killSelection();
        for (const char* q : c.selected) list()->selectItem(rowOf(q));
        EXPECT_EQ(popupEntries(c.entries == all ? "search_results_popup_en" : ""), c.entries);
    }
    list()->killSelection();
    FXEvent event = FXEvent();
    EXPECT_EQ(window->handle(list(), FXSEL(SEL_RIGHTBUTTONRELEASE, search_results::ID_RESULT_LIST), &event), 0);
}

// Rows chosen by a user's clicks and keys, as the list has always chosen
// them: a click, Ctrl+click to add and to let go, Shift+click, a click on a
// row among the chosen ones, Shift+End; each shows the current row's item in
// the main window as it is chosen, Show it goes with the count of chosen
// rows, and the commands take the chosen rows (the pop-up's entries, the
// Delete key); Escape closes the window.
TEST_F(SearchResultsTest, ClicksAndKeysChooseTheRows) {
    addWords();
    theApp->find_sort_by = SORT_QUESTION;
    app()->reg().writeBoolEntry(kSection, "sort_asscending", true);
    open();  // Apfel, Ast, Auto, Brot, Hund, Wort 00 ... Wort 39, Zebra
    ASSERT_EQ(list()->getNumItems(), 46);
    input().focus(window);
    auto showEnabled = [&] {
        update();
        return window->getShowButton()->isEnabled() != 0;
    };

    clickRow(rowOf("Brot"));
    EXPECT_EQ(chosen(), std::vector<int>{3});
    EXPECT_EQ(main->currentElq, brot);
    EXPECT_TRUE(showEnabled());

    clickRow(rowOf("Hund"), CONTROLMASK);
    EXPECT_EQ(chosen(), (std::vector<int>{3, 4}));
    EXPECT_EQ(list()->getCurrentItem(), 4);
    EXPECT_EQ(main->currentElem, hund);
    EXPECT_FALSE(showEnabled());

    // Ctrl+click on a chosen row lets it go; it becomes the current row and
    // the anchor, and the item shown stays.
    clickRow(rowOf("Brot"), CONTROLMASK);
    EXPECT_EQ(chosen(), std::vector<int>{4});
    EXPECT_EQ(list()->getCurrentItem(), 3);
    EXPECT_EQ(main->currentElem, hund);
    EXPECT_TRUE(showEnabled());

    // Shift+click chooses from the anchor to the row.
    clickRow(rowOf("Wort 03"), SHIFTMASK);
    EXPECT_EQ(chosen(), range(3, 8));
    EXPECT_STREQ(mw()->questionArea->getText().text(), "Wort 03");

    // A plain click on one of the chosen rows leaves it alone chosen.
    clickRow(rowOf("Wort 01"));
    EXPECT_EQ(chosen(), std::vector<int>{6});
    EXPECT_STREQ(mw()->questionArea->getText().text(), "Wort 01");
    EXPECT_TRUE(showEnabled());

    // Shift+End: from the anchor to the last row, which is shown.
    input().tapKey(KEY_End, SHIFTMASK);
    ASSERT_TRUE(runUntil([&] { return list()->getCurrentItem() == 45; }));
    EXPECT_EQ(chosen(), range(6, 45));
    EXPECT_EQ(main->currentElem, zebra);
    EXPECT_FALSE(showEnabled());

    // The pop-up of a real right click (the right button chooses nothing)
    // has the entries of several learning items; its Delete deletes the
    // chosen rows' items, after the question for several.
    std::set<std::string> entries;
    gui::PopupClick deleteEntry(app(), input(), [&](FXMenuCommand* c) {
        for (FXWindow* w = c->getParent()->getFirst(); w; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FXMenuCaption))) entries.insert(static_cast<FXMenuCaption*>(w)->getText().text());
        return c->getText() == "Delete";
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    input().moveTo(list(), 30, 5);
    ASSERT_TRUE(deleteEntry.rightClickThrough(modals()));
    EXPECT_EQ(entries, (std::set<std::string>{"Delete", "Move To The Queue", "Change category...", "Set images...",
                                              "Set sounds...", "Export"}));
    EXPECT_EQ(modals().shown().at(0).caption, "Deleting Elements");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Apfel", "Ast", "Auto", "Brot", "Hund", "Wort 00"}));
    EXPECT_EQ(get_elem_count(), 4);
    EXPECT_FALSE(inElemList(zebra));
    EXPECT_TRUE(chosen().empty());
    EXPECT_EQ(title(), "Matched Elements (6)");

    // The Delete key on one chosen row asks for one.
    input().focus(window);
    clickRow(rowOf("Ast"));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO));
    input().tapKey(KEY_Delete);
    ASSERT_TRUE(runUntil([&] { return modals().shown().size() == 2 && !app()->getModalWindow(); }));
    EXPECT_EQ(modals().shown().at(1).caption, "Deleting Element");
    EXPECT_TRUE(inElemList(ast));

    input().tapKey(KEY_Escape);
    ASSERT_TRUE(runUntil([&] { return !window->shown(); }));
    expectBackInFind();
}

// A closed window's rows are not freed as it goes, which at hundreds of
// thousands of rows holds the windows, but while the application is idle
// afterwards; they are all freed then.
TEST_F(SearchResultsTest, ClosedWindowsRowsAreFreedWhileIdle) {
#if defined(__SANITIZE_ADDRESS__)
    for (int i = 0; i < 2000; i++) item(("filler " + std::to_string(i)).c_str(), languages, 1, 100, kId + 100 + i);
    // The first opening makes what stays (the store's look-ups, the
    // settings): the second is measured.
    for (int opening = 0; opening < 2; opening++) {
        const size_t before = __sanitizer_get_current_allocated_bytes();
        open();
        ASSERT_EQ(list()->getNumItems(), 2006);
        input().focus(window);
        input().tapKey(KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return !window->shown(); }));
        const size_t closed = __sanitizer_get_current_allocated_bytes();
        // The main window's chore deletes it.
        delete window;
        window = nullptr;
        const size_t deleted = __sanitizer_get_current_allocated_bytes();
        EXPECT_TRUE(rowsReleasePending());
        ASSERT_TRUE(runUntil([] { return !rowsReleasePending(); }));
        const size_t idle = __sanitizer_get_current_allocated_bytes();
        if (opening == 0) continue;
        EXPECT_GT(closed, before + 2006 * 64);
        EXPECT_GT(deleted, idle + 2006 * 64) << "the rows went with the window";
        EXPECT_LE(idle, before + (closed - before) / 20) << "memory is left after the rows were freed";
    }
#else
    GTEST_SKIP() << "counts allocated memory through AddressSanitizer";
#endif
}

TEST_F(SearchResultsTest, EnglishLooks) {
    open();
    window->resize(610, 460);
    click("Hund");
    settle();
    screenshot("search_results_en", window);
    EXPECT_EQ(window->getSortBox()->getItemText(4), "similarity of question");
    EXPECT_NE(gui::findButton(window, "Show it"), nullptr);
}

class SearchResultsPolishTest : public SearchResultsTest {
protected:
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(SearchResultsPolishTest, PolishLooks) {
    open();
    EXPECT_EQ(title(), "Pasujące elementy (6)");
    EXPECT_EQ(mw()->status, "Ewentualne zmiany zostaną zachowane.");
    EXPECT_EQ(window->getSortBox()->getItemText(5), "czas istnienia w procesie nauki");
    EXPECT_NE(gui::findButton(window, "Pokaż"), nullptr);
    EXPECT_NE(gui::findButton(window, "Anuluj"), nullptr);
    settle();
    screenshot("search_results_pl", window);
    select({"Apfel"});
    EXPECT_EQ(popupEntries("search_results_popup_pl"),
              (std::vector<std::string>{"Edytuj", "Skasuj", "Przenieś do kolejki", "Zmień kategorię...", "Ustaw obrazki...",
                                        "Ustaw dźwięki...", "Eksport"}));
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "search_results_delete_pl.png",
                                            gui::ModalSeam::send(FXMessageBox::ID_CLICKED_NO)));
    send(search_results::ID_DELETE_SELECTED);
    EXPECT_EQ(modals().shown().at(0).caption, "Kasowanie elementu");
    EXPECT_EQ(modals().shown().at(0).texts.at(0), "Czy skasować wybrany element?");

    // The export under its progress dialog, and over a full disk.
    TempDir folder;
    const std::string path = folder.file("eksport.txt");
    modals().arm(answerFileDialog(path));
    modals().armProgress(lookAtModal("search_results_export_pl", {"Eksportowanie pytań i odpowiedzi..."},
                                     gui::ModalSeam::letGo()));
    modals().arm(lookAtModal("search_results_exported_pl", {}, gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK)));
    steppedWorkHeld = true;
    send(search_results::ID_EXPORT_TN);
    steppedWorkHeld = false;
    EXPECT_EQ(modals().shown().back().texts.at(0), "1 elementów zostało zapisanych w pliku " + path);
    modals().arm(answerFileDialog(path));
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
    {
        fileSizeLimit diskFull(8);
        const gui::ModalSeam::Answer told = lookAtModal("search_results_export_failed_pl", {},
                                                        gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
        modals().arm([&](FXTopWindow* box) {
            diskFull.lift();
            told(box);
        });
        send(search_results::ID_EXPORT_TN);
    }
    EXPECT_EQ(modals().shown().back().caption, "Nie można zapisać pliku");
    EXPECT_EQ(modals().shown().back().texts.at(0).rfind("Nie można zapisać pliku.\n", 0), 0u);
    EXPECT_EQ(read_file(path), "<category name=\"Languages\">\n\n<q>Apfel</q>\n<a>answer Apfel</a>\n\n</category>\n\n");
}

}  // namespace
