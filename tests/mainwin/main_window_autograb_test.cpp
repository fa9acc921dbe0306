// Auto-grab-clipboard mode in the real main window: started by a right click
// (or Shift with the key) on Input, fed by another X client that copies
// texts, checked on the areas, the status line, the engine's queue and the
// queue file.
#include "collection/cat_list_dialog.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "framework/button_push.h"
#include "framework/shortcuts.h"
#include "gui/bell_counter.h"
#include "gui/clipboard_owner.h"
#include "gui/find_widget.h"
#include "gui/screenshot.h"
#include "main_window_fixture.h"
#include "../temp_dir.h"
#include <fxkeys.h>

namespace {

class AutoGrabTest : public MainWindowTest {
protected:
    // Settings of the test beside the window's place.
    virtual std::string extraSettings() const { return ""; }
    // Wide enough for the whole status line where a test looks at it.
    virtual int windowWidth() const { return 760; }
    std::string settings() const override {
        return "[SETTINGS]\nwidth=" + std::to_string(windowWidth()) + "\nheight=480\nx=0\ny=0\n" + extraSettings();
    }
    std::string question() const { return window->questionArea->getText().text(); }
    std::string answer() const { return window->answerArea->getText().text(); }
    std::string status() const { return window->statusLine->getNormalText().text(); }
    // Copies text in the other program and waits until the window has
    // fetched it at least once and its poll that did so has ended.
    void copy(gui::ClipboardOwner& owner, const std::string& text) {
        int before = owner.served();
        owner.copy(text);
        EXPECT_TRUE(runUntil([&] {
            return owner.served() > before && app()->hasTimeout(window, vd_window::ID_CLIPBOARD_POLL);
        })) << "nobody asked for " << text;
    }
    // Until the window's poll has found the clipboard held by none but
    // itself: the texts it compares a new one with are gone.
    void waitForNoForeignText() {
        EXPECT_TRUE(runUntil([&] { return window->grabbedTexts[0].empty() && window->grabbedTexts[1].empty(); }));
    }
    // Copies text and waits until an area holds what it should.
    void copyUntil(gui::ClipboardOwner& owner, const std::string& text, const std::function<bool()>& done) {
        owner.copy(text);
        EXPECT_TRUE(runUntil(done)) << "after copying " << text << ": question \"" << question()
                                          << "\", answer \"" << answer() << "\"";
    }
    // A real right click on the Input button.
    void rightClickInput() {
        input().focus(window);
        input().moveTo(window->inputButton);
        input().pressButton(3);
        input().releaseButton(3);
    }
    // Answers the category chooser: category index, the auto-replace check
    // clicked first when asked (a real click), then OK.
    void chooseCategory(int index, bool clickAutoReplace, std::string* checkText, const std::string& shot = "") {
        modals().arm(gui::ModalSeam::then(
            [this, index, clickAutoReplace, checkText, shot](FXTopWindow* dialog) {
                static_cast<catListDialog*>(dialog)->selectCategory(cat_id_by_index(index));
                FXCheckButton* check = gui::findWidget<FXCheckButton>(dialog);
                if (!check) return;
                if (checkText) *checkText = check->getText().text();
                if (!shot.empty()) gui::saveScreenshot(dialog->getApp(), gui::screenshotFolder() + shot + ".png", dialog);
                if (clickAutoReplace) {
                    input().focus(dialog);
                    input().click(check);
                }
            },
            gui::ModalSeam::send(FXDialogBox::ID_ACCEPT)));
    }
    static elem_queue* queued(const char* q, const char* a) {
        for (elem_queue* e = queue_list; e; e = e->next)
            if (strcmp(e->q, q) == 0 && strcmp(e->a, a) == 0) return e;
        return nullptr;
    }
};

class AutoGrabLanguageTest : public AutoGrabTest, public ::testing::WithParamInterface<int> {
protected:
    std::string extraSettings() const override { return "language=" + std::to_string(GetParam()) + "\n"; }
    int windowWidth() const override { return 1000; }
    bool polish() const { return GetParam() == 2; }
};

TEST_P(AutoGrabLanguageTest, RightClickOnInputBuildsQueuedItemsFromCopiedTexts) {
    openWindow(makeSample());
    int sciences = find_or_add_cat("Sciences", 0);
    gui::ClipboardOwner owner(app());
    owner.copy("On the clipboard before the mode");
    std::string checkText;
    chooseCategory(sciences, false, &checkText, polish() ? "autograb_chooser_pl" : "autograb_chooser_en");
    rightClickInput();
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_INPUT; }));
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(checkText, polish() ? "Zamieniaj część pytania stanowiącą odpowiedź na \"{?}\""
                                  : "Auto-replace part of question that make up answer with \"{?}\"");
    EXPECT_EQ(window->inputCategory, sciences);
    EXPECT_EQ(status(), polish() ? "Tryb przechwytywania schowka włączony, więcej informacji w \"Przechwytywanie "
                                   "schowka\" w menu \"Pomoc\"."
                                 : "Auto-grab-clipboard mode activated, see \"Auto-grab-clipboard mode\" in \"Help\" "
                                   "menu for more info.");
    EXPECT_EQ(question(), "") << "no placeholders in this mode";
    EXPECT_EQ(answer(), "");
    // The pointer off the buttons, whose help would cover the status line.
    input().moveTo(window->questionArea);
    settle();
    screenshot(polish() ? "main_window_autograb_started_pl" : "main_window_autograb_started_en", window);

    // What was there when the mode started is not taken.
    EXPECT_TRUE(runUntil([&] { return window->inputState == 2; }));
    copy(owner, "On the clipboard before the mode");
    EXPECT_EQ(question(), "");

    copyUntil(owner, "  Stolica Polski to Warszawa, tak: Warszawa\n", [&] { return !question().empty(); });
    EXPECT_EQ(question(), "Stolica Polski to Warszawa, tak: Warszawa") << "blanks around the copy are trimmed";
    EXPECT_EQ(answer(), "");
    copyUntil(owner, "Warszawa", [&] { return !answer().empty(); });
    EXPECT_EQ(answer(), "Warszawa");
    EXPECT_EQ(question(), "Stolica Polski to {?}, tak: {?}") << "the answer is hidden in the question";
    settle();
    screenshot(polish() ? "main_window_autograb_pl" : "main_window_autograb_en", window);

    // The same text copied again is no new text.
    int queuedBefore = get_elq_count();
    copy(owner, "Warszawa");
    runFor(250);
    EXPECT_EQ(get_elq_count(), queuedBefore);
    EXPECT_EQ(answer(), "Warszawa");

    // The third text stores the pair and starts the next item.
    copyUntil(owner, "Zażółć gęślą jaźń", [&] { return answer().empty(); });
    EXPECT_EQ(question(), "Zażółć gęślą jaźń");
    EXPECT_EQ(get_elq_count(), queuedBefore + 1);
    elem_queue* stored = queued("Stolica Polski to {?}, tak: {?}", "Warszawa");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->ctgr, sciences);
    EXPECT_EQ(screenMode, SCREEN_INPUT);

    // A grade puts the grabbed pair into learning at once; the mode goes on
    // and keeps its status line.
    copyUntil(owner, "gęślą", [&] { return answer() == "gęślą"; });
    std::string modeStatus = status();
    input().moveTo(window->gradeButtons[4]);
    ASSERT_TRUE(runUntil([&] { return window->gradeButtons[4]->isEnabled(); }));
    input().click(window->gradeButtons[4]);
    ASSERT_TRUE(runUntil([&] { return answer().empty(); }));
    elem* graded = find_elem_by_qa("Zażółć {?} jaźń", "gęślą", sciences);
    ASSERT_NE(graded, nullptr);
    EXPECT_EQ(graded->gr, 4);
    EXPECT_EQ(question(), "");
    input().moveTo(window->questionArea);
    EXPECT_TRUE(runUntil([&] { return status() == modeStatus; })) << status();
    copyUntil(owner, "Nowe pytanie", [&] { return question() == "Nowe pytanie"; });

    // Finish ends the mode: later copies change nothing.
    input().click(window->stopButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
    owner.copy("After Finish");
    runFor(450);
    EXPECT_EQ(window->inputState, 0);
    EXPECT_EQ(question().find("After Finish"), std::string::npos);
    EXPECT_FALSE(app()->hasTimeout(window, vd_window::ID_CLIPBOARD_POLL)) << "the poll stopped";

    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr);
    ASSERT_TRUE(windowGone);
    std::string queueFile = read_file(db + "queue.txt");
    EXPECT_NE(queueFile.find("Stolica Polski to {?}, tak: {?}"), std::string::npos);
    EXPECT_NE(queueFile.find("Warszawa"), std::string::npos);
}

// The help the status line points to, opened from the Help menu by its keys.
TEST_P(AutoGrabLanguageTest, HelpMenuExplainsTheMode) {
    openWindow(makeSample());
    std::string text;
    modals().arm(gui::ModalSeam::screenshot(
        gui::screenshotFolder() + (polish() ? "autograb_help_pl.png" : "autograb_help_en.png"),
        [&text](FXTopWindow* dialog) {
            text = gui::findWidget<FXText>(dialog)->getText().text();
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }));
    input().focus(window);
    input().tapKey(polish() ? KEY_c : KEY_p, ALTMASK);
    ASSERT_TRUE(runUntil([this] { return window->menuEntry(vd_window::ID_HELP_AUTOGRAB)->getParent()->shown(); }));
    input().tapKey(polish() ? KEY_p : KEY_a, ALTMASK);
    ASSERT_TRUE(runUntil([this] { return !modals().shown().empty(); }));
    EXPECT_EQ(modals().shown()[0].caption,
              polish() ? "Pomoc na temat trybu przechwytywania schowka" : "Help on Auto-Grab-Clipboard Mode");
    const std::string last = polish() ? "W tym trybie możesz też edytować i wpisywać elementy z klawiatury."
                                      : "an automatic paste goes into the next empty field.";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_NE(text.find(polish() ? "przyciskając Dodaj prawym" : "press Input with the right mouse button"),
              std::string::npos)
        << "names the button as it reads";
    EXPECT_NE(text.find("\"{?}\""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, AutoGrabLanguageTest, ::testing::Values(1, 2));

// Without categories: Shift with the Input button's key starts the mode
// straight away, into category 0.
class AutoGrabKeysTest : public AutoGrabTest {
protected:
    std::string extraSettings() const override {
        return "alwaysdefaultcat=1\nstatus_bar_verbosity=2\nand_vice_versa=1\n";
    }
};

// The keys that stand for a right click on Input: Shift with Space on the
// focused button, and the user's key for Input "as pressed with the right
// mouse button" (F9 here).
TEST_F(AutoGrabKeysTest, EitherKeyOfARightClickOnInputStartsTheMode) {
    const struct {
        const char* name;
        bool focusButton;
        FXuint key, modifiers;
    } starts[] = {{"Shift+Space on Input", true, KEY_space, SHIFTMASK}, {"the user's key", false, KEY_F9, 0}};
    theApp->shortCuts->setShortCut(22, KEY_F9);
    openWindow(makeSample());
    for (const auto& start : starts) {
        input().focus(window);
        if (start.focusButton) window->inputButton->setFocus();
        ASSERT_TRUE(runUntil([&] { return window->hasFocus() && (!start.focusButton || window->inputButton->hasFocus()); }));
        input().tapKey(start.key, start.modifiers);
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_INPUT; })) << start.name;
        EXPECT_TRUE(modals().shown().empty()) << "no category to choose";
        EXPECT_EQ(status(), "Auto-grab-clipboard mode activated.") << start.name;
        EXPECT_TRUE(runUntil([&] { return window->inputState == 2; })) << start.name;
        input().click(window->stopButton);
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));
    }
    // Space alone on the button is typing.
    input().focus(window);
    window->inputButton->setFocus();
    ASSERT_TRUE(runUntil([&] { return window->inputButton->hasFocus(); }));
    input().tapKey(KEY_space);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_INPUT; }));
    runFor(500);
    EXPECT_EQ(window->inputState, 0);
    EXPECT_FALSE(app()->hasTimeout(window, vd_window::ID_CLIPBOARD_POLL));
}

TEST_F(AutoGrabKeysTest, GrabbedPairsAreDefusedAndOurOwnCopiesAreNotGrabbed) {
    openWindow(makeSample());
    gui::ClipboardOwner owner(app(), gui::ClipboardOwner::LATIN1_ONLY);
    input().focus(window);
    window->inputButton->setFocus();
    ASSERT_TRUE(runUntil([&] { return window->inputButton->hasFocus(); }));
    input().tapKey(KEY_space, SHIFTMASK);
    ASSERT_TRUE(runUntil([this] { return window->inputState == 2; }));

    // A program that offers Latin-1 text only.
    gui::BellCounter bells(app());
    copyUntil(owner, "Größe </q> Maß", [&] { return !question().empty(); });
    EXPECT_EQ(question(), "Größe </q> Maß");
    EXPECT_TRUE(runUntil([&] { return bells.count() == 1; })) << "the element that ends a question rings";
    copyUntil(owner, "size", [&] { return !answer().empty(); });
    EXPECT_EQ(question(), "Größe </q> Maß") << "an answer that is no part of the question leaves it";
    copyUntil(owner, "next", [&] { return answer().empty(); });
    EXPECT_NE(queued("Größe [/q] Maß", "size"), nullptr) << "stored defused";
    EXPECT_NE(queued("size", "Größe [/q] Maß"), nullptr) << "and vice versa";
    EXPECT_EQ(queued("Größe [/q] Maß", "size")->ctgr, 0);

    // A copy made inside our own areas is no text to grab, and it makes the
    // next foreign copy new again, even when it repeats the last one.
    window->questionArea->setFocus();
    window->questionArea->selectText(0, 4, false);
    input().tapKey(KEY_c, CONTROLMASK);
    ASSERT_TRUE(runUntil([&] { return window->questionArea->hasClipboard(); }));
    waitForNoForeignText();
    EXPECT_EQ(question(), "next");
    EXPECT_EQ(answer(), "");
    copyUntil(owner, "next", [&] { return !answer().empty(); });
    EXPECT_EQ(answer(), "next");
    EXPECT_EQ(question(), "{?}");

    // So does a clipboard that nobody holds for a moment.
    owner.release();
    waitForNoForeignText();
    copyUntil(owner, "next", [&] { return answer().empty(); });
    EXPECT_EQ(question(), "next");
    EXPECT_NE(queued("{?}", "next"), nullptr);

    // While a dialog is open nothing is taken; after it the copy comes in.
    std::string answerDuringDialog = "unread";
    modals().arm(gui::ModalSeam::then([&](FXTopWindow*) { owner.copy("during the dialog"); }, 700,
                                      [&](FXTopWindow* dialog) {
                                          answerDuringDialog = answer();
                                          dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                                      }));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_HELP_AUTOGRAB), nullptr);
    EXPECT_EQ(answerDuringDialog, "");
    EXPECT_TRUE(runUntil([&] { return answer() == "during the dialog"; }));
}

// The part of the question that makes up the answer, by the chooser's check
// and the cloze text at the time the answer comes.
class AutoGrabClozeTest : public AutoGrabTest {};

TEST_F(AutoGrabClozeTest, AnswerInsideTheQuestionIsReplacedByTheClozeText) {
    struct Case {
        const char* question;
        const char* answer;
        const char* cloze;
        const char* stored;  // the question as stored
    };
    const Case withCheck[] = {
        {"Die Katze jagt die Katze", "Katze", "{?}", "Die {?} jagt die {?}"},
        {"Der Hut ist rot", "Hut", "{?}", "Der Hut ist rot"},       // 3 bytes: too short
        {"Ćma i ćma", "Ćma", "{?}", "{?} i ćma"},                   // 4 bytes, case as it is
        {"Ein Hund, ein Hund", "Hund", "[Hund?]", "Ein [Hund?], ein [Hund?]"},  // the cloze holds the answer
    };
    openWindow(makeSample());
    gui::ClipboardOwner owner(app());
    auto runCases = [&](const Case* cases, size_t count, const char* last) {
        for (size_t i = 0; i < count; i++) {
            const Case& c = cases[i];
            copyUntil(owner, c.question, [&] { return question() == c.question && answer().empty(); });
            theApp->clozestring = c.cloze;
            copyUntil(owner, c.answer, [&] { return answer() == c.answer; });
            EXPECT_EQ(question(), c.stored) << c.question;
        }
        copyUntil(owner, last, [&] { return question() == last; });
        for (size_t i = 0; i < count; i++)
            EXPECT_NE(queued(cases[i].stored, cases[i].answer), nullptr) << cases[i].stored;
    };

    int root = 0;
    chooseCategory(root, false, nullptr);
    rightClickInput();
    ASSERT_TRUE(runUntil([this] { return window->inputState == 2; }));
    EXPECT_TRUE(theApp->autograb_replace_questionpart);
    runCases(withCheck, sizeof withCheck / sizeof withCheck[0], "the first end");
    input().click(window->stopButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_IDLE; }));

    // The check cleared in the chooser: the question is never changed.
    const Case withoutCheck[] = {{"Die Maus und die Maus", "Maus", "{?}", "Die Maus und die Maus"}};
    chooseCategory(root, true, nullptr);
    rightClickInput();
    ASSERT_TRUE(runUntil([this] { return window->inputState == 2; }));
    EXPECT_FALSE(theApp->autograb_replace_questionpart);
    runCases(withoutCheck, 1, "the second end");
}

}  // namespace
