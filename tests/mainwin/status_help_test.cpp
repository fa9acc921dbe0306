// Help texts in the main window's status line: the real pointer rests on a
// button or check button of another window (the knowledge manager, the
// difficult items manager, the settings dialog) or of the difficult-item
// strip of a review, and the status line shows that widget's help, which for
// a help written "@" is its tooltip with a period, in English and in Polish.
#include "collection/diff_items_manager.h"
#include "collection/knowledge_manager.h"
#include "framework/button_push.h"
#include "gui/find_widget.h"
#include "mainwin/dif_panel.h"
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
        modals().arm(gui::ModalSeam::when(
            [&](FXTopWindow* dialog) {
                FXWindow* widget = labelSending(dialog, id);
                EXPECT_NE(widget, nullptr) << "no widget sends " << id;
                input().focus(dialog);
                if (widget) input().moveTo(widget);
            },
            [&](FXTopWindow*) { return status() == expected; },
            [&](FXTopWindow* dialog) {
                seen = status();
                dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            }));
        window->handle(app(), FXSEL(SEL_COMMAND, command), nullptr);
        return seen;
    }
};

TEST_P(StatusHelpTest, RestingOnAWidgetShowsItsTooltipAsHelp) {
    openWindow(makeSample());

    // The knowledge manager stays open beside the main window.
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    ASSERT_NE(openKnowledgeManager, nullptr);
    FXWindow* edit = labelSending(openKnowledgeManager, knowledge_manager::ID_EDIT);
    ASSERT_NE(edit, nullptr);
    input().focus(openKnowledgeManager);
    input().moveTo(edit);
    const std::string editHelp = text("Edit the selected element.", "Edytuj wybrany element.");
    EXPECT_TRUE(runUntil([&] { return status() == editHelp; })) << status();
    settle();
    screenshot("status_help" + suffix(), window);
    openKnowledgeManager->handle(app(), FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    ASSERT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));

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

// The difficult-item strip of a review: its label and its button, rested on.
TEST_P(StatusHelpTest, DifficultItemStripShowsItsTooltipsAsHelp) {
    u32 created = static_cast<u32>(time(nullptr) - 36 * 3600);
    openWindow(makeFolder([created] {
        elem* hard = addItem(created, "Hard one", "h", 0, -1);
        hard->rp = 17;
        hard->ivl = 15;
        hard->gr = 2;
    }));
    click(window->reviewButton);
    difPanel* strip = window->difficultPanel;
    ASSERT_TRUE(runUntil([&] { return screenMode == SCREEN_REVIEW && strip->shown(); }));
    settle();
    struct Case {
        FXWindow* widget;
        const char *english, *polish;
    };
    const Case cases[] = {
        {strip->reviewsLabel, "Number of reviews (excluding forced reviews).",
         "Liczba powtórek (wykluczając wymuszone powtórki)."},
        {strip->editButton, "Edit this item.", "Edytuj ten element."},
    };
    for (const Case& c : cases) {
        const std::string expected = text(c.english, c.polish);
        input().focus(window);
        input().moveTo(c.widget);
        EXPECT_TRUE(runUntil([&] { return status() == expected; })) << status();
    }
    settle();
    screenshot("difficult_strip_help" + suffix(), window);
}

INSTANTIATE_TEST_SUITE_P(Languages, StatusHelpTest, ::testing::Values(1, 2));

}  // namespace
