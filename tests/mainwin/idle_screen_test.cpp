// The idle screen under menus reached by the real pointer: an import into an
// empty database gives the idle status of a database with queued items at
// once, and opening and closing a menu leaves the idle text in place and
// drawn, in English and Polish.
#include "language_fixture.h"
#include "mainwin/import_dialog.h"
#include "framework/widget_probe.h"
#include "menu_clicks.h"

#include <fxkeys.h>

#include <fstream>

namespace {

class IdleScreenTest : public LanguageWindowTest {
protected:
    std::string idleText() const { return window->questionArea->getText().text(); }
};

TEST_P(IdleScreenTest, ImportIntoAnEmptyDatabaseTurnsTheStatusAtOnce) {
    openWindow(makeFolder([] {}));
    EXPECT_EQ(status(), polish() ? "Proces nauki jeszcze się nie rozpoczął. Naciśnij \"Dodaj\", aby dodać nowe elementy."
                                 : "Learning process hasn't started yet. Press \"Input\" to add new items.");
    const std::string file = gui().folder().file("words.txt");
    std::ofstream(file) << "<category name=\"root\">\n\n<q>one</q>\n<a>jeden</a>\n\n</category>\n";
    modals().arm([file](FXTopWindow* d) {
        static_cast<importDialog*>(d)->setFilename(file.c_str());
        d->handle(d, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    modals().arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    ASSERT_TRUE(menuClicks::clickMenuEntry(app(), input(), window, vd_window::ID_IMPORT_FILE));
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }));
    EXPECT_EQ(get_elq_count(), 1);
    EXPECT_EQ(status(), polish() ? "Proces nauki jeszcze się nie rozpoczął." : "Learning process hasn't started yet.");
    settle();
    screenshot("idle_after_import" + suffix(), window);
}

// Each title of the menu bar opened by a click, File also by its hot key,
// and closed by Escape. While a pane is open, the idle text beside it stays
// drawn as it was (the screen under the question area, less the pane, is
// unchanged); once it is closed, the text is the same.
TEST_P(IdleScreenTest, MenusLeaveTheIdleTextInPlace) {
    openWindow(makeSample());
    const std::string before = idleText();
    ASSERT_FALSE(before.empty());
    std::vector<FXMenuTitle*> titles;
    gui::findWidget(window, [&](FXWindow* w) {
        bool onScreen = true;  // the search bar's title stays hidden with its bar
        for (FXWindow* p = w; p != window; p = p->getParent()) onScreen = onScreen && p->shown();
        if (w->isMemberOf(FXMETACLASS(FXMenuTitle)) && onScreen) titles.push_back(static_cast<FXMenuTitle*>(w));
        return false;
    });
    ASSERT_FALSE(titles.empty());
    struct Opening {
        FXMenuTitle* title;
        bool byKey;
    };
    std::vector<Opening> openings = {{titles.front(), true}};
    for (FXMenuTitle* title : titles) openings.push_back({title, false});

    FXText* area = window->questionArea;
    FXint ax, ay;
    area->translateCoordinatesTo(ax, ay, area->getRoot(), 0, 0);
    const std::string folder = gui::screenshotFolder();
    input().focus(window);
    settle();
    ASSERT_TRUE(gui::saveScreenArea(app(), folder + "idle_area" + suffix() + ".png", ax, ay, area->getWidth(),
                                    area->getHeight()));
    probe::Picture idle(app(), folder + "idle_area" + suffix() + ".png");
    ASSERT_TRUE(idle.loaded);
    int inked = 0;
    for (FXint y = 0; y < area->getHeight(); y++)
        for (FXint x = 0; x < area->getWidth(); x++) inked += idle.rgb(x, y) != probe::rgbOf(area->getBackColor());
    EXPECT_GT(inked, 100) << "the idle text is drawn";

    for (const Opening& o : openings) {
        const std::string name = std::string(o.title->getText().text()) + (o.byKey ? " by its key" : " by a click");
        input().focus(window);
        if (o.byKey) {
            const FXuint hotKey = polish() ? FX::KEY_p : FX::KEY_l;  // "&Plik", "Fi&le"
            input().pressKey(hotKey, ALTMASK);
            input().releaseKey(hotKey, ALTMASK);
        } else
            input().click(o.title);
        FXPopup* pane = o.title->getMenu();
        ASSERT_TRUE(runUntil([&] { return pane->shown(); })) << name;
        settle();
        if (o.title == titles.front()) screenshot("file_menu_open" + suffix() + (o.byKey ? "_key" : "_click"), nullptr);
        const std::string path = folder + "idle_area_under_menu" + suffix() + ".png";
        ASSERT_TRUE(gui::saveScreenArea(app(), path, ax, ay, area->getWidth(), area->getHeight()));
        probe::Picture open(app(), path);
        ASSERT_TRUE(open.loaded);
        int changed = 0;
        for (FXint y = 0; y < area->getHeight(); y++)
            for (FXint x = 0; x < area->getWidth(); x++) {
                bool underPane = ax + x >= pane->getX() && ax + x < pane->getX() + pane->getWidth() &&
                                 ay + y >= pane->getY() && ay + y < pane->getY() + pane->getHeight();
                changed += !underPane && open.rgb(x, y) != idle.rgb(x, y);
            }
        EXPECT_EQ(changed, 0) << name << ": the idle screen beside the open pane changed";
        input().tapKey(FX::KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return !pane->shown(); })) << name;
        settle();
        EXPECT_EQ(idleText(), before) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, IdleScreenTest, ::testing::Values(1, 2));

}  // namespace
