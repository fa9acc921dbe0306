// The main window's status bar (parts, counters, category label), title,
// category colours and fonts, the question's category prefix and the live
// colour changes, on a real window over a database folder.
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "framework/clickable_label.h"
#include "gui/later.h"
#include "main_window_fixture.h"
#include "mainwin/dif_panel.h"
#include "mainwin/status_counters.h"
#include "netclient/connection.h"
#include <X11/Xlib.h>
#include <fxkeys.h>
#include <functional>
#include <tuple>

namespace {

using gui::Later;

const u32 YELLOW = FXRGB(255, 255, 0), GREEN = FXRGB(0, 200, 0), RED = FXRGB(200, 0, 0), BLUE = FXRGB(0, 0, 200);
const FXColor WHITE = FXRGB(255, 255, 255), BLACK = FXRGB(0, 0, 0);

class LooksTest : public MainWindowTest {
protected:
    int a = 0, b = 0, c = 0, answerOnly = 0;  // a / b / c, and a root of its own with only an answer colour

    // Categories a/b/c (a: yellow question background, red question text,
    // a font of its own) and a root with only an answer background; an
    // item due in c and one in the other root.
    std::string makeTree() {
        return makeFolder([this] {
            a = find_or_add_cat("Languages", -1);
            b = find_or_add_cat("Polish", a);
            c = find_or_add_cat("Verbs", b);
            answerOnly = find_or_add_cat("Geography", -1);
            categories[a]->qbgclr = YELLOW;
            categories[a]->qfntclr = RED;
            categories[a]->qfont = strdup("DejaVu Serif,140,Bold");
            categories[answerOnly]->abgclr = GREEN;
            categories[answerOnly]->afntclr = BLUE;
            addItem(1700000001, "pisać", "to write", c, -1);
            addItem(1700000002, "Capital of Peru?", "Lima", answerOnly, -1);
            addItem(1700000003, "Later", "Not yet", 0, 5);
            new_elq("Queued", "Answer", c);
        });
    }

    // The item shown as Review shows it.
    void review(elem* item) {
        mainWindowState::currentElem = item;
        window->setScreenMode(SCREEN_REVIEW);
        window->applyCategoryColors(item->ctgr);
        window->showQuestion(item->q, theApp->qprependcatname);
    }

    elem* itemIn(int category) {
        for (elem* e = elem_list; e; e = e->next)
            if (e->ctgr == category) return e;
        return nullptr;
    }

    // The status bar's shown parts, left to right: "line", "category", "counters".
    std::vector<std::string> statusParts() {
        std::vector<std::string> parts;
        for (FXWindow* w = window->statusBar->getFirst(); w; w = w->getNext()) {
            if (!w->shown()) continue;
            if (w == window->statusLine) parts.push_back("line");
            if (w == window->categoryFrame) parts.push_back("category");
            if (w == window->countersFrame) parts.push_back("counters");
        }
        return parts;
    }

    // The counters' texts by position, "-" where none stands.
    std::vector<std::string> counters() {
        window->handle(app(), FXSEL(SEL_CHORE, vd_window::ID_REFRESH_COUNTERS), nullptr);
        std::vector<std::string> texts;
        for (FXLabel* label : window->counterLabels) texts.push_back(label ? label->getText().text() : "-");
        return texts;
    }

    // Accepts a font dialog with the font described by desc.
    static gui::ModalSeam::Answer chooseFont(const char* desc) {
        return [desc](FXTopWindow* dialog) {
            FXFontDesc chosen;
            FXFont(dialog->getApp(), desc).getFontDesc(chosen);
            static_cast<FXFontDialog*>(dialog)->setFontSelection(chosen);
            dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    }
};

}  // namespace

TEST_F(LooksTest, CategoryColoursComeFromTheCategoryOrItsAncestors) {
    openWindow(makeTree());
    struct row {
        int category;
        FXColor questionBack, answerBack, questionText, answerText;
    } rows[] = {
        // A child with no colours takes its root's: the answer follows the question's background.
        {c, YELLOW, YELLOW, RED, BLACK},
        {a, YELLOW, YELLOW, RED, BLACK},
        // Only an answer background: the question keeps the default.
        {answerOnly, WHITE, GREEN, BLACK, BLUE},
        // The defaults.
        {-1, WHITE, WHITE, BLACK, BLACK},
        {0, WHITE, WHITE, BLACK, BLACK},
    };
    for (const row& r : rows) {
        window->applyCategoryColors(r.category);
        EXPECT_EQ(window->questionArea->getBackColor(), r.questionBack) << r.category;
        EXPECT_EQ(window->questionImageView->getBackColor(), r.questionBack) << r.category;
        EXPECT_EQ(window->questionCatImageView->getBackColor(), r.questionBack) << r.category;
        EXPECT_EQ(window->answerArea->getBackColor(), r.answerBack) << r.category;
        EXPECT_EQ(window->answerImageView->getBackColor(), r.answerBack) << r.category;
        EXPECT_EQ(window->answerCatImageView->getBackColor(), r.answerBack) << r.category;
        EXPECT_EQ(window->questionArea->getTextColor(), r.questionText) << r.category;
        EXPECT_EQ(window->answerArea->getTextColor(), r.answerText) << r.category;
        // The difficult-item strip's own frame follows the question; its
        // labels keep the base colour.
        EXPECT_EQ(window->difficultPanel->getBackColor(), r.questionBack) << r.category;
        EXPECT_EQ(window->difficultPanel->reviewsLabel->getBackColor(), app()->getBaseColor()) << r.category;
    }
    // The default background is the one the settings dialog sets live; an
    // answer without a colour of its own takes it too, unlike a category
    // walk, which would give it the question's.
    review(itemIn(answerOnly));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_BACK_COLOR), reinterpret_cast<void*>(FXuval(BLUE)));
    EXPECT_EQ(window->questionArea->getBackColor(), BLUE);
    EXPECT_EQ(window->answerArea->getBackColor(), GREEN);
    review(itemIn(c));
    EXPECT_EQ(window->questionArea->getBackColor(), YELLOW);
    window->applyCategoryColors(-1);
    EXPECT_EQ(window->questionArea->getBackColor(), BLUE);
    EXPECT_EQ(app()->reg().readColorEntry("SETTINGS", "backcolor", 0), BLUE);
}

TEST_F(LooksTest, GradeAndBaseColoursChangeLive) {
    openWindow(makeTree());
    window->handle(app(), FXSEL(SEL_CHANGED, vd_window::ID_GRADE3_COLOR), reinterpret_cast<void*>(FXuval(GREEN)));
    EXPECT_EQ(window->gradeButtons[3]->getBackColor(), GREEN);
    EXPECT_EQ(window->gradeButtons[3]->getHiliteColor(), makeHiliteColor(GREEN));
    EXPECT_EQ(theApp->grade3color, GREEN);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_BASE_COLOR), reinterpret_cast<void*>(FXuval(RED)));
    EXPECT_EQ(app()->getBaseColor(), RED);
    EXPECT_EQ(window->okButton->getBackColor(), RED);
    EXPECT_EQ(window->statusLine->getBackColor(), RED);
    EXPECT_EQ(window->menuBar->getBackColor(), RED);
    // The grade buttons and the text areas keep their own colours.
    EXPECT_EQ(window->gradeButtons[3]->getBackColor(), GREEN);
    EXPECT_EQ(window->questionArea->getBackColor(), WHITE);
}

TEST_F(LooksTest, CategoryFontsAreMadeOnceAndDefaultsFollowTheOwnFontRule) {
    openWindow(makeTree());
    elem* verb = itemIn(c);
    review(verb);
    FXFont* made = window->questionCategoryFont;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(window->questionArea->getFont(), made);
    EXPECT_EQ(made->getSize(), 140u);
    // The same category again creates no font, also after the idle screen.
    review(verb);
    EXPECT_EQ(window->questionCategoryFont, made);
    window->returnToIdle(nullptr, nullptr, nullptr);
    review(verb);
    EXPECT_EQ(window->questionCategoryFont, made);
    EXPECT_EQ(window->questionArea->getFont(), made);
    // Only the parent has the font: a new default shows at once, until the next item.
    modals().arm(chooseFont("DejaVu Sans Mono,100"));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_DEFAULT_QUESTION_FONT), nullptr);
    ASSERT_NE(theApp->qfont, nullptr);
    EXPECT_EQ(modals().shown().back().caption, "Questions Font");
    EXPECT_EQ(window->questionArea->getFont(), theApp->qfont);
    review(verb);
    EXPECT_EQ(window->questionArea->getFont(), made);
    // A category font of its own is kept when the default changes.
    mainWindowState::currentElem = verb;
    modals().arm(chooseFont("DejaVu Sans,180"));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_CATEGORY_QUESTION_FONT), nullptr);
    ASSERT_NE(categories[c]->qfont, nullptr);
    EXPECT_EQ(FXString(categories[c]->qfont), window->questionArea->getFont()->getFont());
    FXFont* own = window->questionArea->getFont();
    modals().arm(chooseFont("DejaVu Serif,90"));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_DEFAULT_QUESTION_FONT), nullptr);
    EXPECT_EQ(window->questionArea->getFont(), own);
    // Idle speaks in the interface's font; cancelling a dialog changes nothing.
    window->returnToIdle(nullptr, nullptr, nullptr);
    EXPECT_EQ(window->questionArea->getFont(), app()->getNormalFont());
    FXFont* before = theApp->qfont;
    modals().arm(gui::ModalSeam::cancel());
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_DEFAULT_QUESTION_FONT), nullptr);
    EXPECT_EQ(theApp->qfont, before);
    // The category entries are for a shown item only.
    FXMenuCommand* entry = window->menuEntry(vd_window::ID_CATEGORY_QUESTION_FONT);
    window->handle(entry, FXSEL(SEL_UPDATE, vd_window::ID_CATEGORY_QUESTION_FONT), nullptr);
    EXPECT_FALSE(entry->isEnabled());
    review(verb);
    window->handle(entry, FXSEL(SEL_UPDATE, vd_window::ID_CATEGORY_QUESTION_FONT), nullptr);
    EXPECT_TRUE(entry->isEnabled());
    // The interface font reaches the status bar, menus and buttons.
    modals().arm(chooseFont("DejaVu Sans,110"));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_INTERFACE_FONT), nullptr);
    FXFont* normal = app()->getNormalFont();
    EXPECT_EQ(normal->getSize(), 110u);
    EXPECT_EQ(window->statusLine->getFont(), normal);
    EXPECT_EQ(window->gradeButtons[0]->getFont(), normal);
    EXPECT_EQ(window->menuEntry(vd_window::ID_INTERFACE_FONT)->getFont(), normal);
    EXPECT_EQ(window->questionArea->getFont(), own);
}

TEST_F(LooksTest, StatusBarPartsStandWhereThePositionOptionSays) {
    openWindow(makeTree());
    review(itemIn(c));
    window->setStatusText("Grade?");
    struct row {
        int position;
        std::vector<std::string> parts;
    } rows[] = {
        {1, {"line", "category", "counters"}},
        {2, {"line", "counters", "category"}},
        {0, {"category", "line", "counters"}},
        {3, {"line", "counters"}},
    };
    for (const row& r : rows) {
        theApp->ctgr_name_pos = r.position;
        window->rebuildStatusBar();
        window->showCategoryName();
        settle();
        EXPECT_EQ(statusParts(), r.parts) << r.position;
        // The status text and the counters survive the rebuild.
        EXPECT_EQ(window->statusLine->getNormalText(), "Grade?") << r.position;
        EXPECT_EQ(counters()[0], "3") << r.position;
        if (r.position != 3) {
            EXPECT_EQ(window->categoryLabel->getText(), "Languages/Polish/Verbs") << r.position;
        }
    }
    // A shown name survives a rebuild by itself; idle hides it.
    theApp->ctgr_name_pos = 1;
    window->rebuildStatusBar();
    window->showCategoryName();
    theApp->ctgr_name_pos = 2;
    window->rebuildStatusBar();
    EXPECT_EQ(window->categoryLabel->getText(), "Languages/Polish/Verbs");
    EXPECT_TRUE(window->categoryFrame->shown());
    window->returnToIdle(nullptr, nullptr, nullptr);
    EXPECT_FALSE(window->categoryFrame->shown());
    EXPECT_EQ(statusParts(), (std::vector<std::string>{"line", "counters"}));
}

TEST_F(LooksTest, CountersFollowTheOrderOptionAndTheDatabase) {
    openWindow(makeTree());
    struct row {
        const char* order;
        std::vector<std::string> texts;
    } rows[] = {
        {"1230", {"3", "1", "2", "-"}},
        {"0005", {"-", "-", "-", "4"}},
        {"4", {"0", "-", "-", "-"}},   // nothing selected while idle; a short order ends early
        {"x9", {"-", "-", "-", "-"}},  // other characters name no counter
    };
    for (const row& r : rows) {
        theApp->status_bar_order = r.order;
        window->createCounters(false);
        EXPECT_EQ(counters(), r.texts) << r.order;
    }
    theApp->status_bar_order = "1230";
    window->createCounters(false);
    EXPECT_EQ(window->counterLabels[2]->getTipText(), "Number of items scheduled for review for today.");
    EXPECT_EQ(window->counterLabels[1]->getHelpText(), "Number of items in the queue, waiting for the introduction.");
    // A review moves the due item on: the due counter drops, the others stay.
    elem* verb = itemIn(c);
    verb->tmtrpt += 20;
    reinsert_elem(verb);
    EXPECT_EQ(counters(), (std::vector<std::string>{"3", "1", "1", "-"}));
    // The fourth kind counts the running review's selection: due items in
    // Review, all learning items of the categories in Force.
    theApp->status_bar_order = "4000";
    window->createCounters(false);
    int chosen[] = {a, -1};
    window->reviewCategories = chosen;
    mainWindowState::currentElem = itemIn(answerOnly);
    window->setScreenMode(SCREEN_REVIEW);
    EXPECT_EQ(counters()[0], "0");
    window->setScreenMode(SCREEN_FORCE);
    EXPECT_EQ(counters()[0], "1");
    window->reviewCategories = nullptr;
    EXPECT_EQ(counters()[0], "3");
    window->setScreenMode(SCREEN_REVIEW);
    EXPECT_EQ(counters()[0], "1");
    // The kept counts follow an item moved into the chosen tree: one more
    // due in Review, one more learning item in Force.
    window->reviewCategories = chosen;
    set_elem_category(itemIn(answerOnly), b);
    EXPECT_EQ(counters()[0], "1");
    window->setScreenMode(SCREEN_FORCE);
    EXPECT_EQ(counters()[0], "2");
    window->reviewCategories = nullptr;
    window->returnToIdle(nullptr, nullptr, nullptr);
}

TEST_F(LooksTest, TitleTemplateFillsEveryCode) {
    openWindow(makeTree());
    strcpy(net_login, "anna");
    elem* verb = itemIn(c);
    review(verb);
    theApp->title = "%p|%i|%q|%r|%c|%t|%C|%s|%v|%u";
    window->set_title();
    EXPECT_EQ(window->getTitle(), FXString(db.c_str()) + "|3|1|2|Verbs|Languages|Languages/Polish/Verbs|2|1.5.3|anna");
    // Find names no category, though an item was shown before.
    window->setScreenMode(SCREEN_FIND);
    EXPECT_EQ(window->expandTitle("[%c|%t|%C]"), "[||]");
    // Without codes the template stands as it is; a blank title is one space.
    EXPECT_EQ(window->expandTitle("Plain title"), "Plain title");
    theApp->title = "";
    window->set_title();
    EXPECT_EQ(window->getTitle(), " ");
}

TEST_F(LooksTest, AFolderPathHoldingACodeHasItFilledToo) {
    std::string folder = makeFolder([] { addItem(1700000001, "q", "a", 0, -1); }, "db%q");
    openWindow(folder);
    EXPECT_EQ(window->expandTitle("%p"), FXString((gui().folder().slashed() + "db0/").c_str()));
}

TEST_F(LooksTest, CategoryLabelNamesTheShownCategoryAndItsMenuChangesTheForm) {
    openWindow(makeTree());
    elem* verb = itemIn(c);
    struct row {
        int type;
        const char* text;
    } rows[] = {{0, "Languages/Polish/Verbs"}, {1, "Languages"}, {2, "Verbs"}};
    for (const row& r : rows) {
        theApp->ctgr_name_display_type = r.type;
        review(verb);
        EXPECT_EQ(window->categoryLabel->getText(), r.text) << r.type;
    }
    // The label's menu: "Show only root category name" changes the shown label at once.
    theApp->ctgr_name_display_type = 0;
    window->refreshCategoryName();
    std::vector<std::string> entries;
    Later pick(app(), [&] { return app()->getModalWindow() != nullptr; }, [&] {
        FXWindow* menu = app()->getModalWindow();
        ASSERT_NE(menu, nullptr);
        FXMenuRadio* second = nullptr;
        int index = 0;
        for (FXWindow* w = menu->getFirst(); w; w = w->getNext(), index++) {
            entries.push_back(static_cast<FXMenuRadio*>(w)->getText().text());
            if (index == 1) second = static_cast<FXMenuRadio*>(w);
        }
        second->getTarget()->handle(second, FXSEL(SEL_COMMAND, second->getSelector()), nullptr);
        static_cast<FXMenuPane*>(menu)->popdown();
    });
    FXEvent click = {};
    click.type = SEL_RIGHTBUTTONRELEASE;
    window->handle(window->categoryLabel, FXSEL(SEL_RIGHTBUTTONRELEASE, vd_window::ID_CATEGORY_LABEL), &click);
    EXPECT_EQ(entries, (std::vector<std::string>{"Show full category tree", "Show only root category name",
                                                 "Show only deepest subcategory name"}));
    EXPECT_EQ(theApp->ctgr_name_display_type, 1);
    EXPECT_EQ(window->categoryLabel->getText(), "Languages");
    // Typing with no item and no valid category: the first category.
    window->returnToIdle(nullptr, nullptr, nullptr);
    window->setScreenMode(SCREEN_INPUT);
    window->inputCategory = -1;
    theApp->ctgr_name_display_type = 2;
    window->showCategoryName();
    EXPECT_EQ(window->categoryLabel->getText(), categories[0]->name);
    // Position 3 never shows the name.
    window->returnToIdle(nullptr, nullptr, nullptr);
    theApp->ctgr_name_pos = 3;
    window->rebuildStatusBar();
    review(verb);
    EXPECT_FALSE(window->categoryFrame->shown());
}

// The label's menu takes the keyboard while it is shown: real arrow keys
// and Return choose an entry, and none of them reaches the window below.
TEST_F(LooksTest, CategoryLabelMenuAnswersTheKeyboard) {
    openWindow(makeTree());
    theApp->ctgr_name_display_type = 0;
    review(itemIn(c));
    settle();
    input().focus(window);
    bool shown = false;
    Later keys(app(), [&] { return app()->getModalWindow() != nullptr; }, [&] {
        shown = app()->getModalWindow() != nullptr;
        input().tapKey(KEY_Down);
        input().tapKey(KEY_Down);
        input().tapKey(KEY_Return);
    });
    // Should the keys go astray, the menu must not keep the test waiting.
    Later rescue(app(), patienceMs, [&] {
        if (FXWindow* menu = app()->getModalWindow()) static_cast<FXMenuPane*>(menu)->popdown();
    });
    window->commands.clear();
    input().click(window->categoryLabel, 3);
    bool closed = runUntil([&] { return shown && !app()->getModalWindow(); });
    app()->removeTimeout(&rescue, 0);
    ASSERT_TRUE(closed);
    runUntilIdle();
    EXPECT_EQ(theApp->ctgr_name_display_type, 1);
    EXPECT_EQ(window->categoryLabel->getText(), "Languages");
    EXPECT_EQ(screenMode, SCREEN_REVIEW);
    EXPECT_EQ(window->answerShown, 0) << "Return reached the window";
}

TEST_F(LooksTest, QuestionPrefixFollowsThePrefixModeAndTheUseOfCategories) {
    openWindow(makeTree());
    elem* verb = itemIn(c);
    theApp->qprependcatname = 3;
    review(verb);
    EXPECT_EQ(window->questionArea->getText(), "[Languages/Polish/Verbs] pisać");
    FXMainWindow* dialog = new FXMainWindow(app(), "Settings");
    window->handle(dialog, FXSEL(SEL_COMMAND, vd_window::ID_PREPEND_CATEGORY), reinterpret_cast<void*>(FXival(2)));
    EXPECT_EQ(window->questionArea->getText(), "[Verbs] pisać");
    EXPECT_EQ(theApp->qprependcatname, 2);
    // Categories off: the prefix and the label go, the prefix mode with them.
    window->handle(dialog, FXSEL(SEL_COMMAND, vd_window::ID_USE_CATEGORIES), nullptr);
    EXPECT_TRUE(theApp->alwaysdefaultcat);
    EXPECT_EQ(theApp->qprependcatname, 0);
    EXPECT_EQ(window->questionArea->getText(), "pisać");
    EXPECT_FALSE(window->categoryFrame->shown());
    // On again: the label comes back, the prefix does not.
    window->handle(dialog, FXSEL(SEL_COMMAND, vd_window::ID_USE_CATEGORIES), nullptr);
    EXPECT_FALSE(theApp->alwaysdefaultcat);
    EXPECT_TRUE(window->categoryFrame->shown());
    EXPECT_EQ(window->questionArea->getText(), "pisać");
    delete dialog;
}

TEST_F(LooksTest, EditButtonsComeBackUpWhenHidden) {
    openWindow(makeTree());
    window->editItem(itemIn(c));
    window->showEditButtons();
    for (int i = 1; i <= 4; i++) window->formatButtons[i]->setState(STATE_ENGAGED);
    window->hideEditButtons();
    for (int i = 1; i <= 4; i++) {
        EXPECT_EQ(window->formatButtons[i]->getState(), STATE_UP) << i;
        EXPECT_FALSE(window->formatButtons[i]->shown()) << i;
    }
    window->returnToIdle(nullptr, nullptr, nullptr);
}

TEST_F(LooksTest, AutoscaleFitsTheQuestionPaneToItsContent) {
    openWindow(makeTree());
    theApp->qaautoscaling = false;
    theApp->autohide_answer_pane = false;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_QA_AUTOSCALE), nullptr);
    ASSERT_TRUE(theApp->qaautoscaling);
    review(itemIn(c));
    settle();
    int content = window->questionContentHeight();
    EXPECT_EQ(window->questionPane->getHeight(), content);
    EXPECT_LT(content, window->qaFrame->getHeight() / 2);
    theApp->autohide_answer_pane = true;
    window->relayoutItemPanes();
    settle();
    // The whole room of the frame, and not a pixel past it.
    FXVerticalFrame* frame = window->qaFrame;
    EXPECT_EQ(window->questionPane->getHeight(),
              frame->getHeight() - frame->getPadTop() - frame->getPadBottom() - frame->getVSpacing());
    EXPECT_LE(window->questionPane->getY() + window->questionPane->getHeight(), frame->getHeight());
    // Off again: the question pane fills the free height beside the answer.
    theApp->autohide_answer_pane = false;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_QA_AUTOSCALE), nullptr);
    settle();
    EXPECT_FALSE(theApp->qaautoscaling);
    EXPECT_GT(window->questionPane->getHeight(), content);
    window->returnToIdle(nullptr, nullptr, nullptr);
}

// A window manager stand-in on the test's own X server: it takes the
// requests that clients send to the root window, as a real one would.
class FakeWindowManager {
public:
    FakeWindowManager() : display(XOpenDisplay(nullptr)) {
        XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display, False);
    }
    ~FakeWindowManager() { XCloseDisplay(display); }
    // The _NET_WM_STATE requests that `client` sent so far: window, action,
    // state name. The client only flushes its requests, and the server takes
    // no order between two connections: a round trip on the client's own
    // connection has the server deliver them before the stand-in's round trip
    // collects what reached it.
    std::vector<std::tuple<unsigned long, long, std::string>> stateRequests(FXApp* client) {
        std::vector<std::tuple<unsigned long, long, std::string>> requests;
        XSync(static_cast<Display*>(client->getDisplay()), False);
        XSync(display, False);
        Atom state = XInternAtom(display, "_NET_WM_STATE", False);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != state || event.xclient.format != 32)
                continue;
            char* name = XGetAtomName(display, static_cast<Atom>(event.xclient.data.l[1]));
            requests.emplace_back(event.xclient.window, event.xclient.data.l[0], name ? name : "");
            XFree(name);
        }
        return requests;
    }
    Display* display;
};

TEST_F(LooksTest, StayingOnTopAndFullScreenAskTheWindowManager) {
    openWindow(makeTree());
    // Without a window manager nothing changes and nothing fails.
    FXint width = window->getWidth(), height = window->getHeight();
    bool onTop = theApp->always_on_top;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FULL_SCREEN), nullptr);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ALWAYS_ON_TOP), nullptr);
    settle();
    EXPECT_EQ(window->getWidth(), width);
    EXPECT_EQ(window->getHeight(), height);
    EXPECT_NE(theApp->always_on_top, onTop);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FULL_SCREEN), nullptr);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ALWAYS_ON_TOP), nullptr);
    EXPECT_EQ(theApp->always_on_top, onTop);

    FakeWindowManager manager;
    unsigned long id = window->id();
    theApp->always_on_top = false;
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ALWAYS_ON_TOP), nullptr);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ALWAYS_ON_TOP), nullptr);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FULL_SCREEN), nullptr);
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FULL_SCREEN), nullptr);
    using request = std::tuple<unsigned long, long, std::string>;
    EXPECT_EQ(manager.stateRequests(app()), (std::vector<request>{
                                                {id, 1, "_NET_WM_STATE_STAYS_ON_TOP"},
                                                {id, 1, "_NET_WM_STATE_ABOVE"},
                                                {id, 0, "_NET_WM_STATE_STAYS_ON_TOP"},
                                                {id, 0, "_NET_WM_STATE_ABOVE"},
                                                {id, 1, "_NET_WM_STATE_FULLSCREEN"},
                                                {id, 0, "_NET_WM_STATE_FULLSCREEN"},
                                            }));
    // The "Always On Top" check shows the option.
    FXMenuCheck* check = static_cast<FXMenuCheck*>(window->menuEntry(vd_window::ID_ALWAYS_ON_TOP));
    window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_ALWAYS_ON_TOP), nullptr);
    window->handle(check, FXSEL(SEL_UPDATE, vd_window::ID_ALWAYS_ON_TOP), nullptr);
    EXPECT_TRUE(check->getCheck());
    EXPECT_TRUE(check->isEnabled());
}

namespace {

class LooksScreensTest : public LooksTest, public ::testing::WithParamInterface<int> {
protected:
    std::string settings() const override {
        return "[SETTINGS]\nlanguage=" + std::to_string(GetParam()) + "\nx=0\ny=0\nwidth=900\nheight=600\n";
    }
    // The window as it is, with the texts it must show.
    void shoot(const std::string& name, const std::vector<std::string>& mustShow) {
        waitForHeldButtons();
        lookAt("main_window_looks_" + name + (GetParam() == 2 ? "_pl" : "_en"), window, mustShow);
    }
};

}  // namespace

// Pictures for looking at: the window at three sizes, and the status bar at
// every position of its parts, on top and at the bottom, during a review of
// an item whose category has colours and a font of its own.
TEST_P(LooksScreensTest, SizesAndStatusBarPositions) {
    openWindow(makeTree());
    theApp->status_bar_order = "1235";
    window->createCounters(false);
    elem* verb = itemIn(c);
    theApp->qprependcatname = 2;
    review(verb);
    window->setStatusText(GetParam() == 2 ? "Naciśnij OK, aby zobaczyć odpowiedź." : "Press OK to see the answer.");
    const std::string hint = GetParam() == 2 ? "Porada" : "Hint", path = "Languages/Polish/Verbs";
    const int sizes[3][2] = {{560, 380}, {900, 600}, {1260, 980}};
    for (const auto& size : sizes) {
        window->resize(size[0], size[1]);
        shoot("size_" + std::to_string(size[0]), {path, hint, "OK"});
    }
    window->resize(900, 600);
    for (int top = 0; top < 2; top++) {
        if (top)
            window->moveStatusBarUp();
        else
            window->moveStatusBarDown();
        for (int position : {1, 2, 0, 3}) {
            theApp->ctgr_name_pos = position;
            window->rebuildStatusBar();
            review(verb);
            // Position 3 shows no category name.
            std::vector<std::string> mustShow = {hint, "OK"};
            if (position != 3) mustShow.push_back(path);
            shoot(std::string(top ? "top" : "bottom") + "_position_" + std::to_string(position), mustShow);
        }
    }
    // A question pane fitted to its text above an answer of its category's colours.
    window->moveStatusBarDown();
    theApp->ctgr_name_pos = 1;
    window->rebuildStatusBar();
    theApp->autohide_answer_pane = false;
    elem* capital = itemIn(answerOnly);
    review(capital);
    window->answerShown = 1;
    window->showAnswer(capital->a);
    window->arrangeAnswerButtons();
    shoot("answer_shown", {"Geography", "Stop", GetParam() == 2 ? "5" : "Ideal"});
    window->answerShown = 0;
    window->returnToIdle(nullptr, nullptr, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Languages, LooksScreensTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("Polish") : std::string("English");
                         });

TEST_F(LooksTest, TextKeptOnTheClipboardOutlivesTheDialogThatCopiedIt) {
    openWindow(makeTree());
    FXDialogBox* dialog = new FXDialogBox(window, "Duplicate");
    FXTextField* field = new FXTextField(dialog, 20);
    dialog->create();
    field->setText("Zażółć gęślą jaźń");
    field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_SELECT_ALL), nullptr);
    field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_COPY_SEL), nullptr);
    window->keepClipboardText(field->getText());
    delete dialog;
    EXPECT_TRUE(window->answerArea->hasClipboard());
    for (FXDragType type : {FXWindow::utf8Type, FXWindow::stringType}) {
        FXString pasted;
        EXPECT_TRUE(window->questionArea->getDNDData(FROM_CLIPBOARD, type, pasted)) << type;
        if (type == FXWindow::utf8Type) {
            EXPECT_EQ(pasted, "Zażółć gęślą jaźń");
        }
    }
}
