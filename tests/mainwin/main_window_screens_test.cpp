// Pictures of the main window in every screen state, in English and in
// Polish, for looking at: cut-off captions and empty panes show in them.
#include "framework/search_panel.h"
#include "main_window_fixture.h"

namespace {

class ScreensTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=480\nx=0\ny=0\n";
    }
    void shoot(const char* state) {
        settle();
        runFor(250);
        settle();
        screenshot(std::string("main_window_") + state + (GetParam() == 2 ? "_pl" : "_en"), window);
    }
};

TEST_P(ScreensTest, EveryScreenState) {
    openWindow(makeSample());
    shoot("idle");
    elem* item = elem_list;
    struct shown {
        unsigned char mode;
        const char* name;
        bool answer;
    };
    const shown states[] = {
        {SCREEN_REVIEW, "review", false}, {SCREEN_REVIEW, "review_answer", true},
        {SCREEN_NEW, "new", false},       {SCREEN_FORCE, "force", false},
        {SCREEN_INPUT, "input", false},   {SCREEN_FIND, "find", false},
        {SCREEN_SHOWN, "shown", true},    {SCREEN_ADDING, "adding", true},
        {SCREEN_BROWSE, "browse", true},  {SCREEN_PUBLISH, "publish", true},
    };
    for (const shown& s : states) {
        // Input and Find start on empty areas.
        window->returnToIdle(nullptr, nullptr, nullptr);
        if (s.mode == SCREEN_NEW)
            currentElq = queue_list;
        else if (s.mode != SCREEN_INPUT && s.mode != SCREEN_FIND)
            currentElem = item;
        window->setScreenMode(s.mode);
        if (s.mode == SCREEN_FIND) window->searchBar->show();
        if (currentElem) window->showQuestion(currentElem->q, 0);
        if (currentElq) window->showQuestion(currentElq->q, 0);
        if (s.mode == SCREEN_INPUT || s.mode == SCREEN_PUBLISH) window->showEditButtons();
        if (s.answer) {
            window->showAnswer(currentElem->a);
            window->arrangeAnswerButtons();
        }
        shoot(s.name);
    }
    window->showIdleText(nullptr);
    window->editItem(item);
    window->showEditButtons();
    shoot("edit");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensTest, ::testing::Values(1, 2));

}  // namespace
