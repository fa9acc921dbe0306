// The user's own names and texts holding '&', '<' and '@' (a category, a
// stick partner's question, the database folder, a font) in every window
// that puts them into a label, a button, a menu entry or a box's message,
// each reached as a user reaches it: the widget holds the text as it is, so
// no '&' is drawn as a hot key's underline and lost, in English and Polish.
#include "collection/diff_items_manager.h"
#include "collection/duplicate_manager.h"
#include "collection/item_stats.h"
#include "collection/knowledge_manager.h"
#include "framework/button_push.h"
#include "framework/item_names.h"
#include "framework/widget_probe.h"
#include "gui/find_widget.h"
#include "gui/later.h"
#include "gui/screenshot.h"
#include "language_fixture.h"
#include "mainwin/duplicate_box.h"
#include "menu_clicks.h"
#include "settingsdlg/settings.h"

#include <algorithm>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <fxkeys.h>

namespace {

const char* const CATEGORY = "Math & Logic <basics>";
const char* const PARTNER = "Tom & Jerry show";
const char* const PARTNER_SHORT = "Tom & Jer...";  // a partner as menus and statistics name it
const u32 PARTNER_ID = 1700000001, SHOWN_ID = 1700000002;

class LiteralNames : public LanguageWindowTest {
protected:
    std::string moreSettings() const override {
        // No splash: it closes itself a second after the start, and the menus
        // open by then with it.
        return "splash=0\n"
               "qfont=Lucida Sans Unicode [b&h],120\n"
               "afont=Lucida Sans Unicode [b&h],120\n"
               "title=%C @ %p\n";
    }

    void SetUp() override {
        LanguageWindowTest::SetUp();
        openWindow(makeFolder(
            [] {
                int math = find_or_add_cat(CATEGORY, 0);
                addItem(PARTNER_ID, PARTNER, "cartoon", math, 5);
                // Due, difficult (17 reviews, a 3-day interval), hard-stuck to the partner.
                elem* shown = addItem(SHOWN_ID, "Who chases whom?", "Tom & Jerry", math, 0);
                shown->rp = 17;
                shown->hstick = PARTNER_ID;
                // A duplicate of the shown item's question, not due.
                addItem(1700000003, "Who chases whom?", "Tom & Jerry", math, 9);
                new_elq("Who chases whom?", "Jerry & Tom", 0);
            },
            "R&D @db"));
    }

    // The texts of every label, button and menu entry below `top`, shown or not.
    static std::vector<std::string> labelTexts(FXWindow* top) {
        std::vector<std::string> texts;
        for (FXLabel* label : probe::all<FXLabel>(top)) texts.push_back(label->getText().text());
        for (FXMenuCaption* caption : probe::all<FXMenuCaption>(top)) texts.push_back(caption->getText().text());
        return texts;
    }
    static bool holds(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Clicks the menu entry and waits until every armed answer was used.
    void throughMenu(FXSelector id) {
        ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, id)) << id;
        EXPECT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); })) << id;
    }

    // Sends the command of the enabled menu entry, as its click does; a
    // dialog it opens runs its loop until the armed answer closes it. The
    // clicks on the way to the entries are the other tests' part.
    void openFromMenu(FXSelector id) {
        FXMenuCommand* entry = window->menuEntry(id);
        ASSERT_TRUE(runUntil([entry] { return entry->isEnabled(); })) << id;
        window->handle(entry, FXSEL(SEL_COMMAND, id), nullptr);
        EXPECT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); })) << id;
    }

    void startReview() {
        click(window->reviewButton);
        ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_REVIEW && currentElem; }));
        ASSERT_EQ(currentElem->id, SHOWN_ID);
    }
};

TEST_P(LiteralNames, MainWindowMenusAndDialogsShowThemAsTheyAre) {
    startReview();
    std::string path = categoryPath(currentElem->ctgr);
    ASSERT_NE(path.find(CATEGORY), std::string::npos) << path;

    // The status bar's category label.
    ASSERT_TRUE(runUntil([this] { return window->categoryFrame->shown(); }));
    EXPECT_EQ(std::string(window->categoryLabel->getText().text()), path);
    gui::saveScreenshot(app(), gui::screenshotFolder() + "literal_status_bar" + suffix() + ".png", window);

    // Edit > Sticking > Hard-stick to: the entry names the partner.
    std::vector<FXWindow*> way = menuClicks::openMenusTo(app(), input(), window, vd_window::ID_HARD_STICK_TO);
    ASSERT_EQ(way.size(), 4u);
    FXMenuCommand* entry = window->menuEntry(vd_window::ID_HARD_STICK_TO);
    ASSERT_TRUE(runUntil([entry] { return entry->isEnabled(); }));
    EXPECT_EQ(std::string(entry->getText().text()), PARTNER_SHORT);
    gui::saveScreenshot(app(), gui::screenshotFolder() + "literal_sticking_menu" + suffix() + ".png");
    // Escape closes the deepest pane open, until none is.
    for (int pane = 2; pane >= 0; pane--) {
        if (!menuClicks::paneOf(way[pane])->shown()) continue;
        input().tapKey(KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return !menuClicks::paneOf(way[pane])->shown(); }));
    }
    ASSERT_EQ(screenMode, SCREEN_REVIEW);

    // Statistics > Item's Statistics: the partner in its statistics. The
    // window runs its own event loop under the command; a timer reads the
    // label there and ends the loops.
    std::string stats;
    auto statsShown = [&] {
        if (!window->itemStatsDialog || !window->itemStatsDialog->shown()) return false;
        FXLabel* label = gui::findWidget<FXLabel>(window->itemStatsDialog);
        return label && label->getText().find("Jer") >= 0;
    };
    gui::Later poll(app(), statsShown, [&] {
        if (statsShown()) {
            stats = gui::findWidget<FXLabel>(window->itemStatsDialog)->getText().text();
            gui::saveScreenshot(app(), gui::screenshotFolder() + "literal_item_statistics" + suffix() + ".png",
                                window->itemStatsDialog);
        }
        app()->stop(0);
    });
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_ITEM_STATISTICS));
    // The toolkit's stop ends every loop running, this one too.
    runUntil([&] { return !stats.empty(); });
    ASSERT_FALSE(stats.empty());
    EXPECT_NE(stats.find(std::string("(") + PARTNER_SHORT + ")"), std::string::npos) << stats;
    window->itemStatsDialog->hide();

    // Edit > Edit Mode, then Edit > Character Picker: the font's name.
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_EDIT_MODE));
    ASSERT_TRUE(runUntil([this] { return window->questionArea->isEditable(); }));
    FXString question =
        "Font: " + window->questionArea->getFont()->getFont() + text(" (question's font)", " (font pytania)");
    FXString answer =
        "Font: " + window->answerArea->getFont()->getFont() + text(" (answer's font)", " (font odpowiedzi)");
    ASSERT_NE(question.find("[b&h]"), -1) << question.text();
    std::vector<std::string> picker;
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "literal_character_picker" + suffix() + ".png",
                                            [&](FXTopWindow* d) {
                                                picker = labelTexts(d);
                                                d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                                            }));
    throughMenu(vd_window::ID_CHARACTER_PICKER);
    EXPECT_TRUE(holds(picker, question.text()) || holds(picker, answer.text()))
        << question.text() << " in " << ::testing::PrintToString(picker);

    // Options > Settings: the title's simulation and the media folders' prefix.
    std::vector<std::string> settingsTexts;
    const std::string shots = gui::screenshotFolder();
    auto page = [](int number) { return [number](FXTopWindow* d) { static_cast<::settings*>(d)->openPage(number); }; };
    modals().arm(gui::ModalSeam::then(
        [&](FXTopWindow* d) {
            settingsTexts = labelTexts(d);
            page(PAGE_TITLE)(d);
        },
        gui::ModalSeam::screenshot(
            shots + "literal_settings_title" + suffix() + ".png",
            gui::ModalSeam::then(page(PAGE_MULTIMEDIA),
                                 gui::ModalSeam::screenshot(shots + "literal_settings_media" + suffix() + ".png",
                                                            gui::ModalSeam::cancel())))));
    throughMenu(vd_window::ID_SETTINGS);
    EXPECT_TRUE(holds(settingsTexts, path + " @ " + db)) << ::testing::PrintToString(settingsTexts);
    EXPECT_TRUE(holds(settingsTexts, db)) << ::testing::PrintToString(settingsTexts);
}

TEST_P(LiteralNames, ManagersAndTheDuplicatePromptShowThemAsTheyAre) {
    auto statsOf = [](FXLabel* info) { return std::string(info->getText().text()); };
    const std::string partnerLine = std::string("(") + PARTNER_SHORT + ")";

    // File > Difficult Items: the chosen row's statistics.
    std::string difficult;
    modals().arm(gui::ModalSeam::when(
        [](FXTopWindow*) {},
        [](FXTopWindow* d) { return static_cast<diff_items_manager*>(d)->getList()->getNumItems() > 0; },
        gui::ModalSeam::then(
            [&](FXTopWindow* d) {
                diff_items_manager* manager = static_cast<diff_items_manager*>(d);
                manager->getList()->setCurrentItem(0);
                manager->handle(manager->getList(), FXSEL(SEL_CLICKED, diff_items_manager::ID_DIFFICULT_LIST), nullptr);
                difficult = statsOf(manager->getInfo());
            },
            gui::ModalSeam::screenshot(gui::screenshotFolder() + "literal_difficult_items" + suffix() + ".png",
                                       gui::ModalSeam::cancel()))));
    throughMenu(vd_window::ID_DIFFICULT_ITEMS);
    EXPECT_NE(difficult.find(partnerLine), std::string::npos) << difficult;

    // File > Duplicate Manager: the chosen group's statistics.
    std::string duplicate;
    modals().arm(
        gui::ModalSeam::when([](FXTopWindow*) {},
                  [](FXTopWindow* d) { return static_cast<duplicate_manager*>(d)->getGroupList()->getNumItems() > 0; },
                  [&](FXTopWindow* d) {
                      duplicate_manager* manager = static_cast<duplicate_manager*>(d);
                      FXList* groups = manager->getGroupList();
                      for (int row = 0; row < groups->getNumItems() && duplicate.empty(); row++) {
                          groups->setCurrentItem(row);
                          manager->handle(groups, FXSEL(SEL_CLICKED, groups->getSelector()), (void*)(FXival)row);
                          if (manager->getGroupInfo()->getText().find("Jer") >= 0)
                              duplicate = statsOf(manager->getGroupInfo());
                      }
                      d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                  }));
    throughMenu(vd_window::ID_DUPLICATE_MANAGER);
    EXPECT_NE(duplicate.find(partnerLine), std::string::npos) << duplicate;

    // Learnt from the queue, the shown item's question in another category
    // brings the duplicate prompt, which names the category of the one there.
    theApp->duplicate_all = 3;
    click(window->newButton);
    ASSERT_TRUE(runUntil([] { return screenMode == SCREEN_NEW && currentElq; }));
    click(window->okButton);
    ASSERT_TRUE(runUntil([this] { return window->answerShown == 1; }));
    std::vector<std::string> prompt;
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "literal_duplicate_prompt" + suffix() + ".png",
                                            [&](FXTopWindow* d) {
                                                prompt = labelTexts(d);
                                                d->handle(d, FXSEL(SEL_COMMAND, duplicateBox::ID_DISCARD), nullptr);
                                            }));
    click(window->gradeButtons[4]);
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    ASSERT_FALSE(prompt.empty());
    EXPECT_NE(prompt[0].find(std::string("(") + CATEGORY + ")"), std::string::npos) << prompt[0];
}

// Every window the main window's menus open, each opened by its menu entry
// and closed, is looked over once shown, with the main window and its
// menus: no label, button or menu entry anywhere shows one of the names with
// its '&' taken for a hot key ("Math  Logic", the '&' gone).
TEST_P(LiteralNames, NoWindowTheMenusOpenLosesTheAmpersandOfAName) {
    // A database opened before, offered again by the folder chooser.
    const std::string earlier = gui().folder().slashed() + "Q&A old";
    ASSERT_EQ(mkdir(earlier.c_str(), 0755), 0);
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE1", db.c_str());
    app()->reg().writeStringEntry("OpenedTNDBS", "FILE2", earlier.c_str());
    startReview();

    const std::vector<std::string> names = {CATEGORY, PARTNER, PARTNER_SHORT, "[b&h]", "R&D @db", "Q&A old"};
    std::vector<std::string> lost;  // "where: text" of each text holding a name without its '&'
    std::set<std::string> seen;     // the names shown whole somewhere
    auto lookOver = [&](const std::string& where) {
        for (const std::string& shown : labelTexts(app()->getRootWindow()))
            for (const std::string& name : names) {
                std::string stripped = name;
                stripped.erase(stripped.find('&'), 1);
                if (shown.find(stripped) != std::string::npos) lost.push_back(where + ": " + shown);
                if (shown.find(name) != std::string::npos) seen.insert(name);
            }
    };
    modals().onShown = [&](FXTopWindow* shown) { lookOver(shown->getTitle().text()); };

    // The shown item's windows first: the managers leave the Review.
    const FXSelector entries[] = {vd_window::ID_PICK_HARD_STICK_TO, vd_window::ID_CHANGE_CATEGORY,
                                  vd_window::ID_CATEGORY_IMAGES,    vd_window::ID_CATEGORY_QUESTION_FONT,
                                  vd_window::ID_GENERAL_STATISTICS, vd_window::ID_SCHEDULE,
                                  vd_window::ID_HISTORY,            vd_window::ID_SETTINGS,
                                  vd_window::ID_EXPORT_FILE,        vd_window::ID_OPEN_DATABASE,
                                  vd_window::ID_DIFFICULT_ITEMS,    vd_window::ID_DUPLICATE_MANAGER};
    for (FXSelector id : entries) {
        size_t before = modals().shown().size();
        // The folder chooser offers the databases opened before once its
        // entries have been brought up to date.
        auto offersEarlier = [](FXTopWindow* chooser) {
            for (FXLabel* label : probe::all<FXLabel>(chooser))
                if (label->shown() && label->getText().find("Q&A old") >= 0) return true;
            return false;
        };
        modals().arm(id != vd_window::ID_OPEN_DATABASE
                         ? gui::ModalSeam::cancel()
                         : gui::ModalSeam::when([](FXTopWindow*) {}, offersEarlier, [&](FXTopWindow* chooser) {
                               lookOver("folder chooser");
                               gui::ModalSeam::cancel()(chooser);
                           }));
        openFromMenu(id);
        EXPECT_EQ(modals().shown().size(), before + 1) << "entry " << id << " opened no window";
        lookOver("main window after entry " + std::to_string(id));
    }
    modals().onShown = nullptr;
    // The knowledge manager stays open beside the main window.
    openFromMenu(vd_window::ID_KNOWLEDGE_MANAGER);
    ASSERT_TRUE(runUntil([this] { return openKnowledgeManager && openKnowledgeManager->shown(); }));
    settle();
    lookOver("Knowledge Manager");
    FXButton* close = gui::findButton(openKnowledgeManager, text("Close", "Zamknij"));
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(runUntil([this] { return openKnowledgeManager == nullptr; }));
    EXPECT_TRUE(modals().failures().empty()) << ::testing::PrintToString(modals().failures());
    EXPECT_TRUE(lost.empty()) << ::testing::PrintToString(lost);
    for (const char* name : {CATEGORY, PARTNER_SHORT, "Q&A old"}) EXPECT_EQ(seen.count(name), 1u) << name;
}

INSTANTIATE_TEST_SUITE_P(Languages, LiteralNames, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? "Polish" : "English";
                         });

}  // namespace
