// Help texts in the main window's status line: the real pointer rests on a
// button or check button of another window (the knowledge manager, the
// difficult items manager, the settings dialog) and the status line shows
// that widget's help, which for a help written "@" is its tooltip with a
// period, in English and in Polish.
#include "collection/diff_items_manager.h"
#include "collection/knowledge_manager.h"
#include "gui/find_widget.h"
#include "language_fixture.h"

#include <functional>

namespace {

class StatusHelpTest : public LanguageWindowTest {
protected:
    // The label or button below `within` that sends `id` to its target.
    static FXWindow* labelSending(FXWindow* within, FXSelector id) {
        return gui::findWidget(within,
                               [id](FXWindow* w) { return w->isMemberOf(FXMETACLASS(FXLabel)) && w->getSelector() == id; });
    }

    // Opens a modal window by the main window's command, rests the pointer
    // on its widget sending `id` and returns what the status line shows
    // once it shows `expected` (or when it gave up waiting).
    std::string helpInModal(FXSelector command, FXSelector id, const std::string& expected) {
        std::string seen;
        int polls = 0;
        std::function<void(FXTopWindow*)> poll = [&](FXTopWindow* dialog) {
            seen = status();
            if (seen == expected || ++polls > 100) {
                dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                return;
            }
            gui::ModalSeam::then([](FXTopWindow*) {}, 30, poll)(dialog);
        };
        modals().arm(gui::ModalSeam::then(
            [&](FXTopWindow* dialog) {
                FXWindow* widget = labelSending(dialog, id);
                EXPECT_NE(widget, nullptr) << "no widget sends " << id;
                input().focus(dialog);
                if (widget) input().moveTo(widget);
            },
            30, poll));
        window->handle(app(), FXSEL(SEL_COMMAND, command), nullptr);
        return seen;
    }
};

TEST_P(StatusHelpTest, RestingOnAWidgetShowsItsTooltipAsHelp) {
    openWindow(makeSample());

    // The knowledge manager stays open beside the main window.
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    ASSERT_NE(window->knowledgeManager, nullptr);
    FXWindow* edit = labelSending(window->knowledgeManager, knowledge_manager::ID_EDIT);
    ASSERT_NE(edit, nullptr);
    input().focus(window->knowledgeManager);
    input().moveTo(edit);
    const std::string editHelp = text("Edit the selected element.", "Edytuj wybrany element.");
    EXPECT_TRUE(runUntil([&] { return status() == editHelp; })) << status();
    settle();
    screenshot("status_help" + suffix(), window);
    window->knowledgeManager->handle(app(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    ASSERT_TRUE(runUntil([&] { return window->knowledgeManager == nullptr; }));

    struct Case {
        FXSelector command, id;
        const char *english, *polish;
    };
    const Case cases[] = {
        // a tip without a period gains one
        {vd_window::ID_DIFFICULT_ITEMS, diff_items_manager::ID_SHOW_THRESHOLDS,
         "Show currently set thresholds for items to be regared as difficult.",
         "Pokazuje aktualnie ustawione kryteria, które decydują czy element jest trudny."},
        // a check button of the settings; the Polish tip has its period already
        {vd_window::ID_SETTINGS, mainWindowIds::ID_USE_CATEGORIES, "Ask for category (e.g. when creating new item).",
         "Jeśli opcja jest wyłączona to Tessavoran nie pyta o kategorię, umieszcza wszystko w pierwszej."},
    };
    for (const Case& c : cases) {
        const std::string expected = text(c.english, c.polish);
        EXPECT_EQ(helpInModal(c.command, c.id, expected), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, StatusHelpTest, ::testing::Values(1, 2));

}  // namespace
