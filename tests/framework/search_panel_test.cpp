// The Find options bar on a real application: every widget sends its id to
// the bar's target, with the texts of both languages, the background colour
// of the options store, and the font change reaching only the bar's button.
#include "framework/button_nofocus.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"
#include "framework/search_panel.h"
#include "gui/gui_test.h"
#include "gui/find_widget.h"
#include "widget_probe.h"

namespace {

using ids = mainWindowIds;

// Each test gets a fixture of its own, calls build() for a bar on a shown window, then reads the
// widgets back through the toolkit. The window owns the bar, so deleting the window is all the
// cleanup a test needs.
class SearchBar : public gui::GuiTest {
protected:
    // The window goes before the base class tears down. A test that never built one, or has
    // already deleted and cleared it, leaves null here, and deleting null does nothing.
    void TearDown() override {
        delete window;
        GuiTest::TearDown();
    }
    // A second call destroys the previous window together with its bar, so pointers from an
    // earlier call must not be used afterwards. The language is set before the panel is
    // constructed, so the panel is built under the language asked for.
    searchPanel* build(int language) {
        delete window;
        interfaceLanguage = language;
        window = new FXMainWindow(app(), "Find", nullptr, nullptr, DECOR_ALL, 0, 0, 560, 80);
        searchPanel* bar = new searchPanel(window, &target);
        window->create();
        window->show(PLACEMENT_SCREEN);
        return bar;
    }
    FXMainWindow* window = nullptr;
    // Being a member, the target outlives the window whose widgets point at it. build() does not
    // clear it, so messages add up within one test.
    probe::RecordingTarget target;
};

TEST_F(SearchBar, WidgetsCarryTheirTextsAndIdsInBothLanguages) {
    struct Texts {
        const char* categories;
        const char* categoriesTip;
        std::vector<std::string> modes, scopes, checks;
        const char* menu;
    } languages[] = {
        {"Categories",
         "If the button is pushed, only selected categories will be searched",
         {"Normal", "Regex", "Similar", "Exact"},
         {"All items", "Regular", "Queued"},
         {"Ignore case", "Questions only", "Ignore filenames"},
         "   ...   "},
        {"Kategorie",
         "Jeśli ten przycisk jest wciśnięty, tylko wybrane kategorie będą przeszukiwane.",
         {"Normalne", "Regex", "Podobne", "Dokładne"},
         {"Wszystkie", "Normalne", "Skolejkowane"},
         {"Ignoruj wielkość liter.", "Tylko pytania", "Ignoruj nazwy plików"},
         "   ...   "},
    };
    // Languages count from 1 and the table from 0: language 2 reads languages[1], the Polish row.
    for (int language : {1, 2}) {
        const Texts& t = languages[language - 1];
        searchPanel* bar = build(language);
        buttonNoFocus* categories = gui::findWidget<buttonNoFocus>(bar);
        ASSERT_NE(categories, nullptr);
        EXPECT_EQ(categories->getText(), t.categories);
        EXPECT_EQ(categories->getTipText(), t.categoriesTip);
        EXPECT_EQ(categories->getWidth(), 92);
        EXPECT_EQ(categories->getTarget(), &target);
        EXPECT_EQ(categories->getSelector(), (FXSelector)ids::ID_SEARCH_CATEGORIES);

        // The checks below rely on the order found: lists[0] is the mode list and lists[1] the
        // scope list.
        std::vector<FXListBox*> lists = probe::all<FXListBox>(bar);
        ASSERT_EQ(lists.size(), 2u);
        const std::vector<std::string>* items[] = {&t.modes, &t.scopes};
        const FXSelector listIds[] = {ids::ID_SEARCH_MODE, ids::ID_SEARCH_SCOPE};
        for (int l = 0; l < 2; l++) {
            // Equal sizes are asserted first, so the loop below cannot index past the expected
            // texts.
            ASSERT_EQ(lists[l]->getNumItems(), (FXint)items[l]->size());
            for (FXint i = 0; i < lists[l]->getNumItems(); i++)
                EXPECT_EQ(lists[l]->getItem(i).text(), (*items[l])[i]);
            EXPECT_EQ(lists[l]->getNumVisible(), lists[l]->getNumItems());
            EXPECT_EQ(lists[l]->getSelector(), listIds[l]);
            EXPECT_EQ(lists[l]->getTarget(), &target);
            EXPECT_FALSE(lists[l]->getTipText().empty());
        }
        // Sections count from 0, so 2 is the tip's third line. A tip with fewer lines would give
        // an empty string and fail.
        EXPECT_EQ(lists[0]->getTipText().section('\n', 2),
                  language == 1 ? "Similar -> fuzzy search, element can have a similar string, i.e., string that "
                                  "differs on 1-2 letters"
                                : "Podobne -> Wyszukiwanie rozmyte, element może zawierać podobny ciąg znaków, tj. "
                                  "różniący się np. 1-2 znakami.");

        FXMenuTitle* title = gui::findWidget<FXMenuTitle>(bar);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getText(), t.menu);
        // The check items are looked for under the title's popup, which is a window apart from the
        // bar.
        FXPopup* menu = title->getMenu();
        ASSERT_NE(menu, nullptr);
        std::vector<FXMenuCheck*> checks = probe::all<FXMenuCheck>(menu);
        ASSERT_EQ(checks.size(), 3u);
        const FXSelector checkIds[] = {ids::ID_SEARCH_IGNORE_CASE, ids::ID_SEARCH_QUESTIONS_ONLY,
                                       ids::ID_SEARCH_IGNORE_FILENAMES};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(checks[i]->getText().text(), t.checks[i]);
            EXPECT_EQ(checks[i]->getSelector(), checkIds[i]);
            EXPECT_EQ(checks[i]->getTarget(), &target);
        }
    }
}

TEST_F(SearchBar, ChoosingAModeTellsTheTargetAndTheBackgroundComesFromTheStore) {
    app()->reg().writeColorEntry("SETTINGS", "backcolor", FXRGB(0xf0, 0xe0, 0xc0));
    searchPanel* bar = build(1);
    EXPECT_EQ(bar->getBackColor(), FXRGB(0xf0, 0xe0, 0xc0));
    FXListBox* mode = gui::findWidget<FXListBox>(bar);
    // TRUE asks the list to notify its target; without it a change made from code sends nothing.
    // The index 2 then arrives as the message's data.
    mode->setCurrentItem(2, TRUE);
    ASSERT_EQ(target.ofType(SEL_COMMAND).size(), 1u);
    EXPECT_EQ(target.ofType(SEL_COMMAND)[0].id, (FXuint)ids::ID_SEARCH_MODE);
    EXPECT_EQ(target.ofType(SEL_COMMAND)[0].data, 2);
}

TEST_F(SearchBar, FontChangeReachesOnlyTheCategoriesButton) {
    searchPanel* bar = build(1);
    FXFont big(app(), "helvetica", 16, FXFont::Bold);
    big.create();
    bar->setFont(&big);
    EXPECT_EQ(gui::findWidget<buttonNoFocus>(bar)->getFont(), &big);
    // Fonts are compared by address, so this shows that the lists were not handed this very
    // object.
    for (FXListBox* list : probe::all<FXListBox>(bar)) EXPECT_NE(list->getFont(), &big);
    EXPECT_NE(gui::findWidget<FXMenuTitle>(bar)->getFont(), &big);
    delete window;  // before the font goes
    // The font is local and dies before TearDown runs, hence the early delete; null keeps TearDown
    // from deleting the window twice.
    window = nullptr;
}

}  // namespace
