// Editing the shown item in the real main window: edit mode and its end, the
// formatting buttons and undo over real typing, exchanging question and
// answer, sticking items through the Sticking menu and its pickers, and the
// link dialog's field menu worked by keys.
#include "engine/clock.h"
#include "engine/items.h"
#include "framework/item_picker.h"
#include "framework/message_box.h"
#include "framework/progress_dialog.h"
#include "gui/find_widget.h"
#include "gui/input_grabs.h"
#include "gui/later.h"
#include "main_window_fixture.h"
#include <fxkeys.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

class EditTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=480\nx=0\ny=0\n";
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(makeSample());
    }
    void show(unsigned char mode, elem* item, bool answer) {
        window->returnToIdle(nullptr, nullptr, nullptr);
        mainWindowState::currentElem = item;
        window->setScreenMode(mode);
        window->showQuestion(item->q, 0);
        if (answer) {
            window->answerShown = 1;
            window->showAnswer(item->a);
        }
    }
    // An item shown with its answer, the one reviewed before it remembered.
    void showAfterReviewOf(elem* item, elem* previous) {
        window->prevItem->valid = true;
        window->prevItem->kind = 1;
        window->prevItem->itemId = previous->id;
        show(SCREEN_SHOWN, item, true);
    }
    void send(FXSelector id, FXObject* sender = nullptr) {
        window->handle(sender ? sender : app(), FXSEL(SEL_COMMAND, id), nullptr);
    }
    bool polish() const { return GetParam() == 2; }
    void shoot(const char* name) {
        waitForHeldButtons();
        settle();
        screenshot(name, window);
    }
};

TEST_P(EditTest, EditModeTypesWithStylesAndUndoesStepByStep) {
    elem* item = itemById(1700000002);
    show(SCREEN_SHOWN, item, true);
    send(vd_window::ID_EDIT_MODE);
    ASSERT_EQ(screenMode, SCREEN_EDIT);
    EXPECT_TRUE(window->questionArea->isEditable());
    EXPECT_TRUE(window->answerArea->isEditable());
    EXPECT_STREQ(window->okButton->getText().text(), polish() ? "Zapisz" : "Save");

    // Real input: the whole question selected and made bold from the button.
    input().focus(window);
    window->questionArea->setFocus();
    window->questionArea->setCursorPos(window->questionArea->getLength());
    ASSERT_TRUE(runUntil([&] { return window->questionArea->hasFocus(); }));
    input().type(" Ł");
    ASSERT_TRUE(runUntil([&] { return window->questionArea->getText() == "Capital of Poland? Ł"; }));
    window->questionArea->setSelection(0, 7, TRUE);  // "Capital", claiming the selection as a drag does
    runUntilIdle();
    input().click(window->formatButtons[1]);
    ASSERT_TRUE(runUntil([&] { return window->questionArea->getMarkup(0).find("<b>Capital</b>") == 0; }));
    EXPECT_EQ(window->formatButtons[1]->getState(), STATE_ENGAGED);
    EXPECT_TRUE(window->questionArea->pendingBold && window->answerArea->pendingBold) << "both areas type bold";
    input().click(window->formatButtons[3]);
    ASSERT_TRUE(runUntil([&] { return window->questionArea->getMarkup(0).find("<s>") >= 0; }));
    window->questionArea->killSelection();
    shoot(polish() ? "main_window_edit_styles_pl" : "main_window_edit_styles_en");

    // Undo steps back over the strike-out, the bold and the typing, one each;
    // redo brings the last back.
    input().focus(window);
    window->questionArea->setFocus();
    ASSERT_TRUE(runUntil([&] { return window->questionArea->hasFocus(); }));
    send(vd_window::ID_UNDO);
    EXPECT_EQ(window->questionArea->getMarkup(0).find("<s>"), -1);
    send(vd_window::ID_UNDO);
    EXPECT_STREQ(window->questionArea->getMarkup(0).text(), "Capital of Poland? Ł");
    while (window->questionArea->undoList.canUndo()) send(vd_window::ID_UNDO);
    EXPECT_STREQ(window->questionArea->getText().text(), "Capital of Poland?");
    send(vd_window::ID_REDO);
    EXPECT_NE(window->questionArea->getText(), "Capital of Poland?");

    // Save: back to the visual screen, the text in the item.
    window->saveEditedItem(item, false);
    send(vd_window::ID_SAVE_EDIT);
    EXPECT_EQ(screenMode, SCREEN_SHOWN);
    EXPECT_FALSE(window->questionArea->isEditable());
    EXPECT_NE(std::string(item->q), "Capital of Poland?");
    EXPECT_FALSE(window->questionArea->undoList.canUndo()) << "no undo reaches into the saved text";
}

TEST_P(EditTest, EditModeKeepsAHiddenAnswerAndRefusesAnEmptyQuestion) {
    elem* item = itemById(1700000002);
    show(SCREEN_REVIEW, item, false);
    send(vd_window::ID_EDIT_MODE);
    EXPECT_EQ(screenMode, SCREEN_REVIEW);
    EXPECT_TRUE(window->questionArea->isEditable());
    EXPECT_FALSE(window->answerArea->isEditable()) << "the answer is still hidden";
    shoot(polish() ? "main_window_edit_review_pl" : "main_window_edit_review_en");
    window->questionArea->setText("");
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    send(vd_window::ID_SAVE_EDIT);
    EXPECT_EQ(modals().shown().back().caption, polish() ? "Puste pytanie" : "Empty question");
    EXPECT_TRUE(window->questionArea->isEditable()) << "edit mode stays";
    window->questionImage = "pic.png";  // an image alone is a question
    send(vd_window::ID_SAVE_EDIT);
    EXPECT_FALSE(window->questionArea->isEditable());
    EXPECT_EQ(modals().shown().size(), 1u) << "the hidden empty answer is not checked";
}

TEST_P(EditTest, SwitchingQuestionAndAnswerSwapsTextsMediaAndTheRecord) {
    elem* item = itemById(1700000002);
    show(SCREEN_SHOWN, item, true);
    window->questionSound = "q.ogg";
    EXPECT_TRUE(runUntil([&] { return window->menuEntry(vd_window::ID_SWITCH_QA)->isEnabled(); }));
    send(vd_window::ID_SWITCH_QA);
    EXPECT_STREQ(window->questionArea->getText().text(), "Warsaw");
    EXPECT_STREQ(window->answerArea->getText().text(), "Capital of Poland?");
    EXPECT_STREQ(item->q, "Warsaw");
    EXPECT_STREQ(item->a, "Capital of Poland?");
    EXPECT_EQ(window->answerSound, "q.ogg");
    EXPECT_TRUE(window->questionSound.empty());
    window->returnToIdle(nullptr, nullptr, nullptr);
    EXPECT_TRUE(runUntil([&] { return !window->menuEntry(vd_window::ID_SWITCH_QA)->isEnabled(); }));
}

TEST_P(EditTest, StickingThroughTheMenuAndThePickers) {
    elem* previous = itemById(1700000002);
    elem* shown = itemById(1700000001);
    elem* other = itemById(1700000003);
    showAfterReviewOf(shown, previous);
    FXMenuCheck* softTo = static_cast<FXMenuCheck*>(window->menuEntry(vd_window::ID_SOFT_STICK_TO));
    EXPECT_TRUE(runUntil([&] { return softTo->isEnabled() && softTo->getText() == "Capital o..."; }))
        << "the candidate partner, shortened: " << softTo->getText().text();
    EXPECT_FALSE(softTo->getCheck());
    softTo->setCheck(TRUE);  // the toolkit marks the entry before its command
    window->handle(softTo, FXSEL(SEL_COMMAND, vd_window::ID_SOFT_STICK_TO), nullptr);
    EXPECT_EQ(shown->sstick, previous->id);
    EXPECT_STREQ(window->statusLine->getNormalText().text(), polish() ? "Element jest teraz przyklejony." : "Item is now sticked.");
    // Hard replaces soft.
    FXMenuCheck* hardTo = static_cast<FXMenuCheck*>(window->menuEntry(vd_window::ID_HARD_STICK_TO));
    hardTo->setCheck(TRUE);
    window->handle(hardTo, FXSEL(SEL_COMMAND, vd_window::ID_HARD_STICK_TO), nullptr);
    EXPECT_EQ(shown->hstick, previous->id);
    EXPECT_EQ(shown->sstick, 0u);
    EXPECT_TRUE(runUntil([&] { return hardTo->getCheck() == TRUE; })) << "the partner shows marked";
    hardTo->setCheck(FALSE);
    window->handle(hardTo, FXSEL(SEL_COMMAND, vd_window::ID_HARD_STICK_TO), nullptr);
    EXPECT_EQ(shown->hstick, 0u);

    // The picker lists the category's items; the chosen one hard-sticks to the shown one.
    window->inputCategory = 0;
    modals().arm([&](FXTopWindow* dialog) {
        FXList* list = gui::findWidget<FXList>(dialog);
        for (FXint i = 0; i < list->getNumItems(); i++)
            if (list->getItemText(i).find("Later") >= 0) list->setCurrentItem(i);
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    send(vd_window::ID_PICK_HARD_STICK_FROM);
    EXPECT_EQ(modals().shown().back().caption, polish() ? "Wybierz element źródłowy" : "Pick Source Item");
    EXPECT_EQ(other->hstick, shown->id);
    modals().arm(gui::ModalSeam::cancel());
    send(vd_window::ID_PICK_SOFT_STICK_TO);
    EXPECT_EQ(shown->sstick, 0u) << "cancelled";

    // While typing, the entries record a request for the next stored item.
    window->returnToIdle(nullptr, nullptr, nullptr);
    window->prevItem->valid = true;
    window->prevItem->itemId = previous->id;
    window->setScreenMode(SCREEN_INPUT);
    softTo->setCheck(TRUE);
    window->handle(softTo, FXSEL(SEL_COMMAND, vd_window::ID_SOFT_STICK_TO), nullptr);
    EXPECT_EQ(window->stickRequest.softTo, previous->id);
    window->questionArea->setText("New one");
    window->answerArea->setText("Answer");
    window->storeTypedItemWithOk();
    elem_queue* stored = find_elq_by_q("New one", -1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->sstick, previous->id);
    EXPECT_EQ(window->stickRequest.softTo, 0u);
}

// Over many items the picker's entries take long to gather: a progress
// dialog comes first, and Cancel clicked there opens no picker and sticks
// nothing; the next pick lists every item of the category.
TEST_P(EditTest, PickerGatheringCancelled) {
    elem* shown = itemById(1700000001);
    showAfterReviewOf(shown, itemById(1700000002));
    // More than a step's worth of items.
    for (int i = 0; i < 5000; i++) new_elq(("Filler " + std::to_string(i)).c_str(), "Answer", 0);
    window->inputCategory = 0;
    modals().armProgress(gui::ModalSeam::clickButton(input(), polish() ? "Anuluj" : "Cancel"));
    steppedWorkHeld = true;
    send(vd_window::ID_PICK_SOFT_STICK_TO);
    steppedWorkHeld = false;
    ASSERT_EQ(modals().shown().size(), 1u) << "no picker after the cancelled gathering";
    EXPECT_EQ(modals().shown()[0].caption, polish() ? "Wybierz element docelowy" : "Pick Target Item");
    EXPECT_EQ(modals().shown()[0].texts.at(0), polish() ? "Wczytywanie elementów..." : "Loading items...");
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{polish() ? "Anuluj" : "Cancel"});
    EXPECT_EQ(shown->sstick, 0u);

    FXint rows = -1;
    modals().arm(gui::ModalSeam::screenshot(
        gui::screenshotFolder() + (polish() ? "item_picker_pl.png" : "item_picker_en.png"), [&](FXTopWindow* dialog) {
            rows = gui::findWidget<FXList>(dialog)->getNumItems();
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }));
    send(vd_window::ID_PICK_SOFT_STICK_TO);
    EXPECT_EQ(modals().shown().back().caption, polish() ? "Wybierz element docelowy" : "Pick Target Item");
    EXPECT_EQ(rows, 5003) << "two learning items and a queued one of the category, and the fillers";
    EXPECT_EQ(shown->sstick, 0u);
}

// A queued item deleted while the picker's gathering ran the events is not
// offered: the gathering starts again over the items as they now stand.
TEST_P(EditTest, PickerGatheringStartsAgainAfterADeletion) {
    elem* shown = itemById(1700000001);
    showAfterReviewOf(shown, itemById(1700000002));
    for (int i = 0; i < 5000; i++) new_elq(("Filler " + std::to_string(i)).c_str(), "Answer", 0);
    window->inputCategory = 0;
    // Gathered before the first step.
    elem_queue* gone = queue_list;
    while (gone->ctgr != 0) gone = gone->next;
    const std::string goneText = gone->q;
    std::vector<std::string> offered;
    modals().armProgress(gui::ModalSeam::letGo([&] { delete_elq(gone); }));
    modals().arm([&](FXTopWindow* dialog) {
        FXList* list = gui::findWidget<FXList>(dialog);
        for (int i = 0; i < list->getNumItems(); i++) offered.push_back(list->getItemText(i).text());
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    steppedWorkHeld = true;
    send(vd_window::ID_PICK_SOFT_STICK_TO);
    steppedWorkHeld = false;
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(offered.size(), 5002u);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), goneText), 0);
}

// The menu title and the cascades that lead to a menu entry, outermost first.
std::vector<FXWindow*> menuPath(FXApp* app, FXWindow* entry) {
    std::vector<FXWindow*> path;
    for (FXWindow* pane = entry->getParent(); pane;) {
        FXWindow* opener = gui::findWidget(app->getRootWindow(), [&](FXWindow* w) {
            if (FXMenuCascade* cascade = dynamic_cast<FXMenuCascade*>(w)) return cascade->getMenu() == pane;
            if (FXMenuTitle* title = dynamic_cast<FXMenuTitle*>(w)) return title->getMenu() == pane;
            return false;
        });
        if (!opener) break;
        path.insert(path.begin(), opener);
        pane = dynamic_cast<FXMenuTitle*>(opener) ? nullptr : opener->getParent();
    }
    return path;
}

// The Sticking menu opened with the mouse shows the previous item, sticks
// to it by a click, and follows edits of the texts it shows even within the
// second of the last change.
TEST_P(EditTest, StickingMenuOpenedWithTheMouseFollowsWhatItShows) {
    elem* previous = itemById(1700000002);
    elem* shown = itemById(1700000001);
    showAfterReviewOf(shown, previous);
    FXMenuCheck* softTo = static_cast<FXMenuCheck*>(window->menuEntry(vd_window::ID_SOFT_STICK_TO));
    std::vector<FXWindow*> path = menuPath(app(), softTo);
    ASSERT_EQ(path.size(), 3u) << "Edit, Sticking, Soft-stick to";
    input().focus(window);
    settle();
    // The title is clicked, the cascades opened by resting the pointer on them.
    auto openMenu = [&] {
        input().moveTo(path[0]);
        runUntilIdle();
        input().click(path[0]);
        for (size_t i = 1; i < path.size(); i++) {
            ASSERT_TRUE(runUntil([&] { return path[i]->getParent()->shown(); })) << i;
            // Entering from its edge, as a pointer does.
            input().moveTo(path[i], 4, path[i]->getHeight() / 2);
            runUntilIdle();
            input().moveTo(path[i]);
        }
        ASSERT_TRUE(runUntil([&] { return softTo->getParent()->shown(); }));
        runUntilIdle();
    };
    openMenu();
    EXPECT_TRUE(runUntil([&] { return softTo->getText() == "Capital o..."; }))
        << "the previous item, shortened: " << softTo->getText().text();
    EXPECT_FALSE(softTo->getCheck());
    input().click(softTo);
    ASSERT_TRUE(runUntil([&] { return shown->sstick == previous->id; }));
    EXPECT_STREQ(window->statusLine->getNormalText().text(), polish() ? "Element jest teraz przyklejony." : "Item is now sticked.");

    // The partner's question is edited in the same second as the stick.
    vd_set_now(get_db_modified_time());
    free_item_text(previous->q);
    previous->q = strdup("Polish capital city?");
    mark_db_modified();
    openMenu();
    EXPECT_TRUE(runUntil([&] { return softTo->getText() == "Polish ca..." && softTo->getCheck(); }))
        << softTo->getText().text() << ": the partner shows marked";
    input().click(softTo);
    ASSERT_TRUE(runUntil([&] { return shown->sstick == 0; }));
    EXPECT_STREQ(window->statusLine->getNormalText().text(), polish() ? "Element jest teraz odklejony." : "Item is now unsticked.");
}

// The link dialog of the link button: a right click in a field opens its
// edit menu, which holds the keyboard while it is up, so that Escape closes
// it and leaves the dialog open; the dialog then takes the keys again.
TEST_P(EditTest, LinkDialogFieldMenuHoldsTheKeyboardAndEscapeClosesIt) {
    show(SCREEN_SHOWN, itemById(1700000002), true);
    send(vd_window::ID_EDIT_MODE);
    ASSERT_TRUE(window->formatButtons[7]->shown());
    settle();
    input().focus(window);
    input().click(window->answerArea);
    ASSERT_TRUE(runUntil([&] { return window->answerArea->hasFocus(); }));
    settle();
    std::vector<std::string> entries;
    gui::InputGrabs underMenu;
    bool menuLeftOpen = false, backInDialog = false;
    std::unique_ptr<gui::Later> guard;
    bool menuSeen = false;
    auto menuUp = [&] { return app()->getModalWindow() && app()->getModalWindow()->isMemberOf(FXMETACLASS(FXMenuPane)); };
    gui::Later escape(app(), menuUp, [&] {
        if (!menuUp()) return;
        menuSeen = true;
        for (FXWindow* w = app()->getModalWindow()->getFirst(); w; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(FXMenuCommand)))
                entries.push_back(static_cast<FXMenuCommand*>(w)->getText().text());
        underMenu = gui::inputGrabs(app());
        input().tapKey(KEY_Escape);
        // Should Escape not reach it, the menu is closed here, so that the test goes on.
        guard.reset(new gui::Later(app(), patienceMs, [&] {
            FXWindow* open = app()->getModalWindow();
            if (!open || !open->isMemberOf(FXMETACLASS(FXMenuPane))) return;
            menuLeftOpen = true;
            static_cast<FXMenuPane*>(open)->popdown();
        }));
    });
    // The link dialog: a right click in its target field, where a left
    // click has first reached it, the dialog in place on the screen.
    FXTextField* targetField = nullptr;
    modals().arm(gui::ModalSeam::when(
        [&](FXTopWindow* d) {
            std::vector<FXTextField*> fields;
            gui::findWidget(d, [&](FXWindow* w) {
                if (w->isMemberOf(FXMETACLASS(FXTextField))) fields.push_back(static_cast<FXTextField*>(w));
                return false;
            });
            ASSERT_EQ(fields.size(), 2u);
            targetField = fields[1];
            input().focus(d);
            input().click(targetField);
        },
        [&](FXTopWindow*) { return targetField && targetField->hasFocus(); },
        [&](FXTopWindow*) { input().click(targetField, 3); }));
    // The dialog again, once the menu closed: Escape now closes it.
    gui::Later dialogEscape(
        app(),
        [&] { return menuSeen && targetField && app()->getModalWindow() == targetField->getShell(); },
        [&] {
            if (!targetField) return;
            FXWindow* d = targetField->getShell();
            backInDialog = d->shown() && !menuLeftOpen;
            input().focus(d);
            input().tapKey(KEY_Escape);
        });
    input().focus(window);
    input().click(window->formatButtons[7]);
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    EXPECT_TRUE(menuSeen) << "no menu came up";
    EXPECT_EQ(entries, polish() ? (std::vector<std::string>{"Wytnij", "Kopiuj", "Wklej", "Zaznacz wszystko"})
                                : (std::vector<std::string>{"Cut", "Copy", "Paste", "Select All"}));
    EXPECT_TRUE(underMenu.keyboard) << "the menu holds the keyboard while it is up";
    EXPECT_FALSE(menuLeftOpen) << "Escape did not close the menu";
    EXPECT_TRUE(backInDialog);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption, polish() ? "Odnośnik www" : "Web Link");
    EXPECT_FALSE(gui::inputGrabs(app()).keyboard);
    EXPECT_STREQ(window->answerArea->getMarkup(0).text(), "Warsaw") << "no link made";
}

INSTANTIATE_TEST_SUITE_P(Languages, EditTest, ::testing::Values(1, 2));

}  // namespace

namespace {

class TextToolsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        openWindow(makeSample());
        mainWindowState::currentElem = itemById(1700000002);
        window->setScreenMode(SCREEN_SHOWN);
        window->showQuestion(currentElem->q, 0);
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EDIT_MODE), nullptr);
    }
};

TEST_F(TextToolsTest, ColourGoesOnTheSelectionAndOffWithoutADialog) {
    window->questionArea->setSelection(0, 7, TRUE);
    modals().arm([](FXTopWindow* dialog) {
        static_cast<FXColorDialog*>(dialog)->setRGBA(FXRGB(204, 0, 0));
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_TURN_COLOR), nullptr);
    FXString markup = window->questionArea->getMarkup(0);
    EXPECT_EQ(markup.find("<span style=\"color:#c00\">Capital</span>"), 0) << markup.text();
    EXPECT_TRUE(window->questionArea->pendingColour && window->answerArea->pendingColour);
    EXPECT_EQ(window->formatButtons[4]->getState(), STATE_ENGAGED);
    // With colour typing on the command only turns it off.
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_TURN_COLOR), nullptr);
    EXPECT_EQ(modals().shown().size(), 1u);
    EXPECT_FALSE(window->questionArea->pendingColour || window->answerArea->pendingColour);
    EXPECT_STREQ(window->questionArea->getMarkup(0).text(), "Capital of Poland?");
}

TEST_F(TextToolsTest, WebLinkReplacesTheSelectionAndThePickerInsertsACharacter) {
    input().focus(window);
    window->answerArea->setText("see here");
    window->answerArea->setFocus();
    window->answerArea->setSelection(4, 4, TRUE);
    ASSERT_TRUE(runUntil([&] { return window->answerArea->hasFocus(); }));
    modals().arm([](FXTopWindow* dialog) {
        std::vector<FXTextField*> fields;
        gui::findWidget(dialog, [&](FXWindow* w) {
            if (w->isMemberOf(FXMETACLASS(FXTextField))) fields.push_back(static_cast<FXTextField*>(w));
            return false;
        });
        ASSERT_GE(fields.size(), 2u);
        EXPECT_STREQ(fields[0]->getText().text(), "here") << "the selection is the name";
        fields[1]->setText("example.org");
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_WEB_LINK), nullptr);
    EXPECT_STREQ(window->answerArea->getMarkup(0).text(), "see <a href=\"http://example.org\">here</a>");

    window->focusedArea = 0;  // no area focused yet: the question takes it
    window->questionArea->setCursorPos(0);
    int steps = window->questionArea->undoList.undoCount();
    modals().arm([](FXTopWindow* dialog) {
        FXButton* button = gui::findButton(dialog, "\xC3\xA9");
        ASSERT_NE(button, nullptr);
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    });
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_CHARACTER_PICKER), nullptr);
    EXPECT_STREQ(window->questionArea->getText().text(), "\xC3\xA9" "Capital of Poland?");
    EXPECT_EQ(window->questionArea->undoList.undoCount(), steps) << "no undo step of its own";
}

}  // namespace
