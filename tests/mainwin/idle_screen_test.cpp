// The idle screen under menus reached by the real pointer: an import into an
// empty database gives the idle status of a database with queued items at
// once, and opening and closing a menu leaves the idle text in place, in
// English and Polish.
#include "language_fixture.h"
#include "mainwin/import_dialog.h"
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
    ASSERT_TRUE(runUntil([&] { return modals().pending() == 0 && !app()->getModalWindow(); }, 10000));
    EXPECT_EQ(get_elq_count(), 1);
    EXPECT_EQ(status(), polish() ? "Proces nauki jeszcze się nie rozpoczął." : "Learning process hasn't started yet.");
    settle();
    screenshot("idle_after_import" + suffix(), window);
}

// Each title of the menu bar: its pane opened by a click (File by its hot
// key) and closed by Escape, the idle text stays and is drawn again.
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
    for (FXMenuTitle* title : titles) {
        input().focus(window);
        if (title == titles.front()) {
            const FXuint hotKey = polish() ? FX::KEY_p : FX::KEY_l;  // "&Plik", "Fi&le"
            input().pressKey(hotKey, ALTMASK);
            input().releaseKey(hotKey, ALTMASK);
        } else
            input().click(title);
        ASSERT_TRUE(runUntil([&] { return title->getMenu()->shown(); })) << title->getText().text();
        if (title == titles.front()) screenshot("file_menu_open" + suffix(), nullptr);
        input().tapKey(FX::KEY_Escape);
        ASSERT_TRUE(runUntil([&] { return !title->getMenu()->shown(); })) << title->getText().text();
        settle();
        EXPECT_EQ(idleText(), before) << title->getText().text();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, IdleScreenTest, ::testing::Values(1, 2));

}  // namespace
