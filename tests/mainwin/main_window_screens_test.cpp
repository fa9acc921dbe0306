// Pictures of the main window in every screen state, in English and in
// Polish, for looking at: cut-off captions and empty panes show in them.
#include "framework/search_panel.h"
#include "main_window_fixture.h"

namespace {

// Walks one main window through its screen states and hands each to lookAt with a picture name and
// the texts that must show. The test parameter is the language number: it goes into the settings
// text and also picks the expected texts and the name suffix. The test pictures the idle window,
// then loops over a table of states, and ends with the editor.
class ScreensTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=480\nx=0\ny=0\n";
    }
    // The window in this state, with the texts it must show in each language.
    void shoot(const char* state, const std::vector<std::string>& english, const std::vector<std::string>& polish) {
        waitForHeldButtons();
        // Only 2 selects Polish; any other number is checked against the English texts. With 2,
        // the state "idle" becomes main_window_idle_pl.
        const bool pl = GetParam() == 2;
        lookAt(std::string("main_window_") + state + (pl ? "_pl" : "_en"), window, pl ? polish : english);
    }
};

TEST_P(ScreensTest, EveryScreenState) {
    openWindow(makeSample());
    shoot("idle", {"Review", "Input", "New", "Force"}, {"Nauka", "Dodaj", "Nowe", "Wymuś"});
    elem* item = elem_list;
    const std::string category = "root/Sciences";
    struct shown {
        unsigned char mode;
        const char* name;
        bool answer;
        std::vector<std::string> english, polish;  // what the screen must show
    };
    // Review appears twice with the same mode, before and after the answer, so the names must
    // differ to keep the pictures apart.
    const shown states[] = {
        {SCREEN_REVIEW, "review", false, {category, "Hint", "OK"}, {category, "Porada", "OK"}},
        {SCREEN_REVIEW, "review_answer", true, {category, "Stop", "Null", "Ideal"}, {category, "Stop", "0", "5"}},
        {SCREEN_NEW, "new", false, {category, "Hint", "OK"}, {category, "Porada", "OK"}},
        {SCREEN_FORCE, "force", false, {category, "Hint", "OK"}, {category, "Porada", "OK"}},
        {SCREEN_INPUT, "input", false, {"Finish", "OK"}, {"Koniec", "OK"}},
        {SCREEN_FIND, "find", false, {"Categories", "Stop"}, {"Kategorie", "Stop"}},
        {SCREEN_SHOWN, "shown", true, {category, "Stop", "OK"}, {category, "Stop", "OK"}},
        {SCREEN_ADDING, "adding", true, {category, "Null", "Ideal"}, {category, "0", "5"}},
        {SCREEN_BROWSE, "browse", true, {category}, {category}},
        {SCREEN_PUBLISH, "publish", true, {category}, {category}},
    };
    for (const shown& s : states) {
        // Input and Find start on empty areas.
        window->returnToIdle(nullptr, nullptr, nullptr);
        // New takes its question from the queue, the other modes from the item; Input and Find set
        // neither.
        if (s.mode == SCREEN_NEW)
            mainWindowState::currentElq = queue_list;
        else if (s.mode != SCREEN_INPUT && s.mode != SCREEN_FIND)
            mainWindowState::currentElem = item;
        window->setScreenMode(s.mode);
        if (s.mode == SCREEN_FIND) window->searchBar->show();
        if (currentElem) window->showQuestion(currentElem->q, 0);
        if (currentElq) window->showQuestion(currentElq->q, 0);
        if (s.mode == SCREEN_INPUT || s.mode == SCREEN_PUBLISH) window->showEditButtons();
        // A row with answer set needs a mode that sets currentElem above, because it is
        // dereferenced here without a check.
        if (s.answer) {
            window->showAnswer(currentElem->a);
            window->arrangeAnswerButtons();
        }
        shoot(s.name, s.english, s.polish);
    }
    window->showIdleText(nullptr);
    // Editing is entered through editItem with an item, not by a screen mode, so it has no row in
    // the table.
    window->editItem(item);
    window->showEditButtons();
    shoot("edit", {category, "Stop", "Save"}, {category, "Stop", "Zapisz"});
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensTest, ::testing::Values(1, 2));

}  // namespace
