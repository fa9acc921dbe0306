// The main window's entries that open other windows: each opens its own
// window over the real main window; the managers leave the screen idle and
// ask about a typed item first; Item's Statistics is kept and toggled; the
// current category's colours change the category, the screen and the saved
// files; the settings dialog re-pads the grade buttons; the web site goes to
// the browser.
#include "collection/duplicate_manager.h"
#include "duplicate_manager_steps.h"
#include "collection/item_stats.h"
#include "collection/knowledge_manager.h"
#include "editor/backcolor_dialog11.h"
#include "editor/image_viewer.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "framework/language.h"
#include "gui/bell_counter.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "framework/progress_dialog.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "temp_dir.h"

#include <FXPNGImage.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fxkeys.h>
#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count; the compiler ships no header that declares it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <fstream>
#include <sys/stat.h>
#include "process_state.h"
#include "settingsdlg/settings.h"

namespace {

class LaunchersTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nwidth=760\nheight=520\nx=0\ny=0\n";
    }
    bool polish() const { return GetParam() == 2; }
    const char* text(const char* english, const char* polishText) const { return polish() ? polishText : english; }
    long send(FXSelector id) { return window->handle(app(), FXSEL(SEL_COMMAND, id), nullptr); }
    bool entryEnabled(FXSelector id) {
        FXMenuCommand* entry = window->menuEntry(id);
        window->handle(entry, FXSEL(SEL_UPDATE, id), nullptr);
        return entry->isEnabled();
    }
    // Review started: an item is on the screen.
    void review() {
        send(vd_window::ID_REVIEW);
        ASSERT_EQ(screenMode, SCREEN_REVIEW);
        ASSERT_NE(currentElem, nullptr);
    }
};

TEST_P(LaunchersTest, EachEntryOpensItsWindow) {
    openWindow(makeSample());
    struct Entry {
        FXSelector id;
        const char* english;
        const char* polish;
    };
    const Entry entries[] = {
        {vd_window::ID_GENERAL_STATISTICS, "Statistics", "Statystyki bazy nauki"},
        {vd_window::ID_SCHEDULE, "Scheduled Reviews", "Harmonogram wyznaczonych powtórek"},
        {vd_window::ID_HISTORY, "History: Number Of Added Items", "Historia: liczba dodanych jednostek"},
        {vd_window::ID_DUPLICATE_MANAGER, "Duplicate Manager", "Menedżer Duplikatów"},
        {vd_window::ID_DIFFICULT_ITEMS, "Difficult Items Manager", "Menedżer trudnych elementów"},
        {vd_window::ID_SETTINGS, "Settings", "Ustawienia"},
        {vd_window::ID_ABOUT, "About Tessavoran", "O Tessavoran"},
    };
    for (const Entry& e : entries) {
        EXPECT_TRUE(entryEnabled(e.id)) << e.english;
        size_t before = modals().shown().size();
        modals().arm(gui::ModalSeam::cancel());
        EXPECT_EQ(send(e.id), 1) << e.english;
        ASSERT_EQ(modals().shown().size(), before + 1) << e.english;
        // The managers count what they found into the title once the search ran.
        EXPECT_EQ(modals().shown().back().caption.rfind(text(e.english, e.polish), 0), 0u)
            << modals().shown().back().caption;
        EXPECT_EQ(screenMode, SCREEN_IDLE) << e.english;
    }
}

TEST_P(LaunchersTest, ManagersLeaveTheScreenIdleAndAskAboutATypedItemFirst) {
    openWindow(makeSample());
    for (FXSelector id : {vd_window::ID_DUPLICATE_MANAGER, vd_window::ID_DIFFICULT_ITEMS}) {
        review();
        unsigned char modeInside = 0xff;
        modals().arm([&](FXTopWindow* dialog) {
            modeInside = screenMode;
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        send(id);
        EXPECT_EQ(modeInside, SCREEN_IDLE) << "idle while the manager runs";
        EXPECT_EQ(screenMode, SCREEN_IDLE);
        EXPECT_EQ(currentElem, nullptr);

        // Cancel in the question keeps the typed item and opens nothing.
        modals().arm(gui::ModalSeam::send(FXDialogBox::ID_ACCEPT));  // the category of the new items
        send(vd_window::ID_INPUT);
        ASSERT_EQ(screenMode, SCREEN_INPUT);
        window->questionArea->setText("Typed question");
        window->answerArea->setText("Typed answer");
        size_t before = modals().shown().size();
        modals().arm(gui::ModalSeam::cancel());
        send(id);
        ASSERT_EQ(modals().shown().size(), before + 1);
        EXPECT_EQ(modals().shown().back().caption, text("Not Saved Element", "Niezapisany element"));
        EXPECT_EQ(screenMode, SCREEN_INPUT);
        EXPECT_STREQ(window->questionArea->getText().text(), "Typed question");

        // Yes stores it in the queue, then the manager opens.
        modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_YES));
        modals().arm(gui::ModalSeam::cancel());
        send(id);
        EXPECT_EQ(modals().shown().size(), before + 3);
        EXPECT_NE(find_elq_by_qa("Typed question", "Typed answer", 0), nullptr);
        EXPECT_EQ(screenMode, SCREEN_IDLE);
        delete_elq(find_elq_by_qa("Typed question", "Typed answer", 0));
    }
}

// The duplicate manager's opening, from the click on its menu entry, is
// stepped work: held at its first step, its progress dialog is the first
// window met, and the manager shows what it found once the work goes on.
TEST_P(LaunchersTest, DuplicateManagerOpensUnderItsProgressFromTheClick) {
    openWindow(makeSample());
    // More than a step's worth of records to prepare.
    for (int i = 0; i < 200; i++) new_elq(("Filler " + std::to_string(i)).c_str(), "Answer", 0);
    const std::string shot = gui::screenshotFolder() + "duplicate_manager_progress_" + (polish() ? "pl" : "en") + ".png";
    modals().armProgress(gui::ModalSeam::screenshot(shot, gui::ModalSeam::letGo()));
    modals().arm(gui::ModalSeam::cancel());
    steppedWorkHeld = true;
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_DUPLICATE_MANAGER));
    EXPECT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    steppedWorkHeld = false;
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[0].caption, text("Duplicate Manager", "Menedżer Duplikatów"));
    EXPECT_EQ(modals().shown()[0].texts.at(0), text("Preparing the items...", "Przygotowywanie elementów..."));
    EXPECT_EQ(modals().shown()[0].buttons, std::vector<std::string>{text("Cancel", "Anuluj")});
    EXPECT_EQ(modals().shown()[1].caption.rfind(text("Duplicate Manager (found duplicates: ",
                                                     "Menedżer Duplikatów (znalezionych duplikatów: "),
                                                0),
              0u)
        << modals().shown()[1].caption;
    EXPECT_EQ(screenMode, SCREEN_IDLE);
}

// The bytes the program has allocated and not freed.
size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// The duplicate manager closed with Escape hands what its searches made to
// a helper to free: a manager opened again at once, its search and a new
// mode's search, show what they found, and once the helper is done the
// memory is back where it was.
TEST_P(LaunchersTest, DuplicateManagerClosedWithEscapeOpensAgainAtOnce) {
    // Pairs of the same question and answer, then pairs of the same question only.
    const int sameItems = 1500, sameQuestions = 500;
    // Offered lately: no offer of backups to so many items comes meanwhile.
    app()->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", (FXint)time(nullptr));
    openWindow(makeFolder([&] {
        u32 id = 1800000000;
        for (int k = 0; k < sameItems; k++)
            for (int copy = 0; copy < 2; copy++)
                addItem(id++, ("Question " + std::to_string(k)).c_str(), ("Answer " + std::to_string(k)).c_str(), 0, 5);
        for (int k = 0; k < sameQuestions; k++)
            for (const char* answer : {"First", "Second"})
                addItem(id++, ("Asked " + std::to_string(k)).c_str(), answer, 0, 5);
    }));
    app()->reg().writeIntEntry("Duplicate Manager", "mode", DUP_SAME_QA);
    const size_t before = liveHeapBytes();

    auto found = [&](int groups) {
        return [=](FXTopWindow* d) {
            return d->getTitle() == FXStringFormat(text("Duplicate Manager (found duplicates: %d)",
                                                        "Menedżer Duplikatów (znalezionych duplikatów: %d)"),
                                                   groups);
        };
    };
    // The first group clicked with the pointer: its duplicate is listed and
    // the main window shows the group's item.
    auto clickFirstGroup = [&](FXTopWindow* d) {
        FXList* groups = static_cast<duplicate_manager*>(d)->getGroupList();
        input().focus(d);
        input().moveTo(groups, groups->getWidth() / 2, groups->getItemHeight(0) / 2 + 2);
        input().pressButton();
        input().releaseButton();
    };
    auto firstGroupShown = [&](FXTopWindow* d) {
        duplicate_manager* manager = static_cast<duplicate_manager*>(d);
        FXList* groups = manager->getGroupList();
        FXList* duplicates = manager->getDuplicateList();
        if (duplicates->getNumItems() != 1 || !currentElem) return false;
        elem* key = static_cast<elem*>(groups->getItemData(0));
        elem* other = static_cast<elem*>(duplicates->getItemData(0));
        return currentElem == key && other != key && strcmp(other->q, key->q) == 0;
    };
    auto escape = [&](FXTopWindow* d) {
        input().focus(d);
        input().tapKey(KEY_Escape);
    };
    const gui::ModalSeam::Answer turnWheel = duplicateSteps::turnModesWheel(input());
    using duplicateSteps::inTurn;
    auto nothing = [](FXTopWindow*) {};

    // Same question and answer; then the wheel's next mode, Same question.
    modals().arm(inTurn(nothing, found(sameItems),
                        inTurn(turnWheel, found(sameItems + sameQuestions),
                               inTurn(clickFirstGroup, firstGroupShown, escape))));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_DUPLICATE_MANAGER));
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));

    // At once again, in the mode it was left in.
    modals().arm(inTurn(nothing, found(sameItems + sameQuestions), inTurn(clickFirstGroup, firstGroupShown, escape)));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_DUPLICATE_MANAGER));
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_TRUE(modals().failures().empty());

    // Each manager's records and texts alone took more than this.
    const size_t leftOver = 1 << 20;
    EXPECT_TRUE(runUntil([&] { return liveHeapBytes() < before + leftOver; }))
        << liveHeapBytes() - before << " bytes more than before the managers opened";
}

TEST_P(LaunchersTest, KnowledgeManagerGoesIdleFirstSelectsTheShownItemAndOpensOnce) {
    openWindow(makeSample());
    review();
    elem* shown = currentElem;
    send(vd_window::ID_KNOWLEDGE_MANAGER);
    ASSERT_NE(openKnowledgeManager, nullptr);
    FXWindow* opened = openKnowledgeManager;
    EXPECT_TRUE(opened->shown());
    EXPECT_EQ(screenMode, SCREEN_BROWSE);
    runUntil([&] { return currentElem == shown; }, 2000);
    EXPECT_EQ(currentElem, shown) << "the item that was on the screen is the one chosen";
    send(vd_window::ID_KNOWLEDGE_MANAGER);
    EXPECT_EQ(openKnowledgeManager, opened) << "a second command raises the open window";
    opened->handle(window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    EXPECT_TRUE(runUntil([&] { return openKnowledgeManager == nullptr; }));
}

TEST_P(LaunchersTest, ItemStatisticsNeedsAnItemAndTogglesOneWindow) {
    openWindow(makeSample());
    EXPECT_FALSE(entryEnabled(vd_window::ID_ITEM_STATISTICS));
    EXPECT_EQ(send(vd_window::ID_ITEM_STATISTICS), 1);
    EXPECT_EQ(window->itemStatsDialog, nullptr) << "nothing shown, nothing opened";

    review();
    EXPECT_TRUE(entryEnabled(vd_window::ID_ITEM_STATISTICS));
    // The first use runs the window's own loop until the program stops.
    bool shownInside = false;
    std::string caption;
    gui::Later stop(app(), [&] { return window->itemStatsDialog && window->itemStatsDialog->shown(); }, [&] {
        shownInside = window->itemStatsDialog && window->itemStatsDialog->shown();
        if (window->itemStatsDialog) caption = window->itemStatsDialog->getTitle().text();
        app()->stop(0);
    });
    send(vd_window::ID_ITEM_STATISTICS);
    item_stats* kept = window->itemStatsDialog;
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(shownInside);
    EXPECT_EQ(caption, text("Item's Statistics", "Statystyki elementu"));
    send(vd_window::ID_ITEM_STATISTICS);
    EXPECT_FALSE(kept->shown()) << "pressed again it hides";
    send(vd_window::ID_ITEM_STATISTICS);
    EXPECT_TRUE(kept->shown());
    EXPECT_EQ(window->itemStatsDialog, kept) << "one window for the program's life";
}

// The window's own loop runs below the command until the program ends: the
// main window's Exit ends it, and the command returns into nothing freed.
TEST_P(LaunchersTest, ExitWhileItemStatisticsRunsEndsItsLoop) {
    openWindow(makeSample());
    review();
    gui::Later exit(app(), [&] { return window->itemStatsDialog && window->itemStatsDialog->shown(); },
                    [&] { window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_EXIT), nullptr); });
    EXPECT_EQ(send(vd_window::ID_ITEM_STATISTICS), 1);
    EXPECT_TRUE(windowGone);
}

// Settings accepted: the grade buttons take the paddings chosen, the text
// area used last gets the focus back; the dialog stood 60 pixels off the
// main window.
TEST_P(LaunchersTest, SettingsRePadsTheGradeButtonsAndGivesTheFocusBack) {
    openWindow(makeSample());
    window->questionArea->setFocus();
    window->focusedArea = 2;
    FXint x = 0, y = 0;
    modals().arm([&](FXTopWindow* dialog) {
        x = dialog->getX();
        y = dialog->getY();
        theApp->gr0_pad = 3;
        theApp->gr5_pad = 14;
        // A colour well of the dialog speaks to the main window itself.
        FXColorWell* well = static_cast<FXColorWell*>(gui::findWidget(dialog, [&](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXColorWell)) && w->getSelector() == vd_window::ID_GRADE0_COLOR;
        }));
        if (well && well->getTarget() == window) well->setRGBA(FXRGB(200, 30, 30), TRUE);
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    send(vd_window::ID_SETTINGS);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(x, window->getX() + 60);
    EXPECT_EQ(y, window->getY() + 60);
    EXPECT_EQ(window->gradeButtons[0]->getPadTop(), 3);
    EXPECT_EQ(window->gradeButtons[0]->getPadBottom(), 3);
    EXPECT_EQ(window->gradeButtons[5]->getPadTop(), 14);
    EXPECT_EQ(window->gradeButtons[5]->getPadBottom(), 14);
    EXPECT_EQ(window->gradeButtons[2]->getPadTop(), theApp->gr2_pad);
    EXPECT_EQ(window->gradeButtons[0]->getBackColor(), FXRGB(200, 30, 30));
    EXPECT_EQ(theApp->grade0color, FXRGB(200, 30, 30));
    // The focus chain: the X focus itself needs a window manager.
    FXWindow* focused = window;
    while (focused->getFocus()) focused = focused->getFocus();
    EXPECT_EQ(focused, window->answerArea);
    // The dialog's destruction saved the options.
    EXPECT_NE(gui().saveAndReadSettings().find("gr5_pad=14"), std::string::npos);
}

// A PNG of 8x8 fully transparent pixels, which the window blends onto the
// pane's background when it loads it.
void writeTransparentPng(FXApp* app, const std::string& path) {
    FXColor pixels[64];
    for (FXColor& p : pixels) p = FXRGBA(0, 0, 0, 0);
    FXFileStream stream;
    ASSERT_TRUE(stream.open(path.c_str(), FXStreamSave));
    ASSERT_TRUE(fxsavePNG(stream, pixels, 8, 8));
    stream.close();
}

// The grade buttons' height chosen in the settings: auto-scaled, each
// button's height is fixed in proportion to its padding; fixed by padding,
// they take their natural heights again, which the window's column holds.
TEST_P(LaunchersTest, GradeHeightsChosenInTheSettingsLayTheButtonsOutAgain) {
    openWindow(makeSample());
    theApp->gr0_pad = 1;
    theApp->gr5_pad = 30;
    auto fixedHeights = [&] {
        int fixed = 0;
        for (FXButton* b : window->gradeButtons) fixed += (b->getLayoutHints() & LAYOUT_FIX_HEIGHT) != 0;
        return fixed;
    };
    modals().arm([&](FXTopWindow* dialog) {
        FXListBox* heights = static_cast<FXListBox*>(gui::findWidget(dialog, [](FXWindow* w) {
            return w->isMemberOf(FXMETACLASS(FXListBox)) && w->getSelector() == settings::ID_GRADE_HEIGHTS;
        }));
        ASSERT_NE(heights, nullptr);
        for (int row : {1, 0}) {
            heights->setCurrentItem(row);
            heights->getTarget()->handle(heights, FXSEL(SEL_COMMAND, settings::ID_GRADE_HEIGHTS), (void*)(FXival)row);
            if (row == 1) {
                EXPECT_TRUE(theApp->auto_scalling_grades_height);
                EXPECT_EQ(fixedHeights(), 6);
                EXPECT_GT(window->gradeButtons[5]->getHeight(), 2 * window->gradeButtons[0]->getHeight());
            }
        }
        EXPECT_FALSE(theApp->auto_scalling_grades_height);
        EXPECT_EQ(fixedHeights(), 0);
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    send(vd_window::ID_SETTINGS);
    ASSERT_EQ(modals().shown().size(), 1u);
}

TEST_P(LaunchersTest, CategoryColoursDoNothingWithoutACategoryOnTheScreen) {
    openWindow(makeSample());
    const unsigned char modes[] = {SCREEN_IDLE, SCREEN_FIND, SCREEN_PUBLISH};
    for (unsigned char mode : modes) {
        if (mode == SCREEN_FIND)
            send(vd_window::ID_FIND);
        else
            mainWindowState::screenMode = mode;
        ASSERT_EQ(screenMode, mode);
        EXPECT_FALSE(entryEnabled(vd_window::ID_CATEGORY_BACK_COLOR)) << int(mode);
        // No dialog is armed: one that came would fail the test.
        EXPECT_EQ(send(vd_window::ID_CATEGORY_BACK_COLOR), 1);
        EXPECT_EQ(send(vd_window::ID_CATEGORY_FONT_COLOR), 1);
        window->showIdleText(nullptr);
    }
    EXPECT_TRUE(modals().shown().empty());
    for (int i = 0; i < categories_count; i++) {
        EXPECT_EQ(categories[i]->qbgclr, 0u);
        EXPECT_EQ(categories[i]->afntclr, 0u);
    }
}

// The colour dialog's answer: the colour for the sides of the list's row
// (0 both, 1 questions, 2 answers), accepted.
gui::ModalSeam::Answer chooseColour(int sides, FXColor colour) {
    return [=](FXTopWindow* dialog) {
        backcolor_dialog11* colours = static_cast<backcolor_dialog11*>(dialog);
        colours->applyTo->setCurrentItem(sides);
        colours->setRGBA(colour);
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

TEST_P(LaunchersTest, CategoryColoursChangeTheCategoryTheScreenAndTheSavedFiles) {
    int sciences = -1;
    std::string folder = makeFolder([&] {
        sciences = find_or_add_cat("Sciences", 0);
        addItem(1700000001, "<img>clear.png</img>What is H2O?", "Water", sciences, -1);
    });
    writeTransparentPng(app(), folder + "clear.png");
    openWindow(folder);
    review();
    ASSERT_EQ(currentElem->ctgr, sciences);
    ASSERT_TRUE(window->questionImageView->shown());
    EXPECT_TRUE(entryEnabled(vd_window::ID_CATEGORY_BACK_COLOR));

    const FXColor teal = FXRGB(0, 128, 128), brown = FXRGB(120, 60, 10);
    // Background of both sides.
    modals().arm(chooseColour(0, teal));
    send(vd_window::ID_CATEGORY_BACK_COLOR);
    ASSERT_EQ(modals().shown().size(), 1u);
    EXPECT_EQ(modals().shown()[0].caption,
              text("Background Color For Items in This Category", "Kolor tła dla elementów wybranej kategorii"));
    EXPECT_EQ(categories[sciences]->qbgclr, teal);
    EXPECT_EQ(categories[sciences]->abgclr, teal);
    EXPECT_EQ(window->questionArea->getBackColor(), teal);
    // The image was loaded again onto the new background.
    FXImage* image = window->questionImageView->getImage();
    ASSERT_NE(image, nullptr);
    image->restore();
    EXPECT_EQ(image->getPixel(3, 3) & FXRGB(255, 255, 255), teal & FXRGB(255, 255, 255));

    // Font colour of the answers only: the questions keep theirs (none).
    modals().arm(chooseColour(2, brown));
    send(vd_window::ID_CATEGORY_FONT_COLOR);
    ASSERT_EQ(modals().shown().size(), 2u);
    EXPECT_EQ(modals().shown()[1].caption, text("Default Font Color For Items in This Category",
                                                "Domyślny Kolor czcionki dla elementów wybranej kategorii"));
    EXPECT_EQ(categories[sciences]->qfntclr, 0u);
    EXPECT_EQ(categories[sciences]->afntclr, brown);
    EXPECT_EQ(window->answerArea->getTextColor(), brown);

    // Cancelled: nothing changes.
    modals().arm(gui::ModalSeam::cancel());
    send(vd_window::ID_CATEGORY_BACK_COLOR);
    EXPECT_EQ(categories[sciences]->qbgclr, teal);

    // Saved with the database when the window closes.
    send(vd_window::ID_EXIT);
    ASSERT_TRUE(windowGone);
    engine_reset();
    vd_init(folder.c_str());
    int found = find_category_by_name_or_path("Sciences");
    ASSERT_GE(found, 0);
    EXPECT_EQ(categories[found]->qbgclr, teal);
    EXPECT_EQ(categories[found]->abgclr, teal);
    EXPECT_EQ(categories[found]->qfntclr, 0u);
    EXPECT_EQ(categories[found]->afntclr, brown);
    vd_deinit(0);
}

// The web site opens in the first browser found on PATH, in the interface
// language; with none, the bell says so.
TEST_P(LaunchersTest, WebsiteGoesToTheBrowser) {
    openWindow(makeSample());
    TempDir bin;
    std::string record = bin.file("opened");
    write_file(bin.file("sensible-browser"), "#!/bin/sh\necho \"$1\" > '" + record + "'\n", 0755);
    ScopedEnv path("PATH", bin.path());
    send(vd_window::ID_WEBSITE);
    EXPECT_TRUE(runUntil([&] { return read_file(record).size() > 0; }));
    EXPECT_EQ(read_file(record), text("https://www.tessavoran.net/\n", "https://www.tessavoran.net/pl/\n"));

    TempDir empty;
    path.set(empty.path());
    gui::BellCounter bells(app());
    send(vd_window::ID_WEBSITE);
    EXPECT_EQ(bells.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, LaunchersTest, ::testing::Values(1, 2));

}  // namespace
