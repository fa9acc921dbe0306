// The item statistics window following what the stand-in main window shows:
// its text at each interface update, hiding when nothing is shown, widening
// for a long category path, its stored position and the main window's
// toggling command.
#include "collection/item_stats.h"

#include <functional>
#include <string>

#include "collection_fixture.h"
#include "engine/categories.h"
#include "framework/item_names.h"
#include "framework/item_stats_text.h"

namespace {

// The tests steer the window through the main window alone: it is given the addresses of
// currentElem and currentElq, so assigning either field and calling update() is enough to change
// what it shows.
class ItemStatsTest : public CollectionTest {
protected:
    void TearDown() override {
        // The window holds addresses of fields inside main, so it goes before the base fixture is
        // torn down. Deleting null does nothing, which covers a test that ended before making a
        // window.
        delete window;
        CollectionTest::TearDown();
    }
    void open() {
        window = new item_stats(main, &main->currentElem, &main->currentElq);
        window->create();
        window->show(PLACEMENT_SCREEN);
        // The label holds only a sizing text until the first update, so tests that call open() can
        // compare the text at once.
        update();
    }
    std::string shownText() const { return window->getLabel()->getText().text(); }
    // The expected text comes from the same formatter, so comparing with it checks which item is
    // shown and when; the wording is checked apart, by literal strings.
    static std::string statsOf(const elem* e) {
        FXString s;
        itemStatsText(s, e);
        return s.text();
    }
    item_stats* window = nullptr;
};

TEST_F(ItemStatsTest, TextFollowsTheShownItemAtEachUpdate) {
    // The numbers differ between the two items so that their texts differ too, and a label left
    // unrefreshed would fail. The 4 here is the count expected below in "Reviews: 4".
    elem* first = addItem(103, 12, 4, 5, (u32)(kStart + 86400 * 3));
    elem* second = addItem(110, 30, 7, 2, (u32)(kStart + 86400 * 9));
    elem_queue* queued = new_elq("queued", "answer", 0);
    main->currentElem = first;
    open();
    EXPECT_EQ(window->getTitle(), "Item's Statistics");
    EXPECT_EQ(shownText(), statsOf(first));
    EXPECT_NE(shownText().find("Reviews: 4 (excluding forced reviews)"), std::string::npos);

    main->currentElem = second;
    update();
    EXPECT_EQ(shownText(), statsOf(second));

    main->currentElem = nullptr;
    main->currentElq = queued;
    update();
    EXPECT_EQ(shownText(), "Item from queue.");
    screenshot("item_stats_queued_en", window);
    EXPECT_TRUE(window->shown());
}

TEST_F(ItemStatsTest, HidesItselfWhenNothingIsShownAndKeepsItsPlace) {
    main->currentElem = addItem(103);
    open();
    window->move(210, 170);
    update();
    ASSERT_TRUE(window->shown());

    main->currentElem = nullptr;
    update();
    EXPECT_FALSE(window->shown());
    // The default of -1 would come back if nothing had been stored, so 210 shows that the moved
    // position was written by the time the window hid.
    EXPECT_EQ(app()->reg().readIntEntry("Item Statistics", "xpos", -1), 210);
    EXPECT_EQ(app()->reg().readIntEntry("Item Statistics", "ypos", -1), 170);
    update();
    EXPECT_FALSE(window->shown()) << "and stays hidden";
}

TEST_F(ItemStatsTest, LongCategoryPathWidensOnceAndNeverNarrows) {
    main->currentElem = addItem(103);
    open();
    int start = window->getWidth();
    std::string longName(60, 'W');
    int outer = find_or_add_cat(longName.c_str(), 0);
    // The same name under a different parent makes a second category, so the path holds both
    // 60-letter names.
    int inner = find_or_add_cat(longName.c_str(), outer);
    main->currentElem->ctgr = (u16)inner;
    update();
    int widened = window->getWidth();
    FXString line = FXStringFormat("Category: %s", categoryPath(inner));
    // The width is that of the whole category line in the label's own font, plus 5 pixels.
    EXPECT_EQ(widened, window->getLabel()->getFont()->getTextWidth(line) + 5);
    EXPECT_GT(widened, start);
    EXPECT_EQ(shownText().find("Category:"), std::string::npos) << "the line only sizes the window";

    main->currentElem->ctgr = 0;
    update();
    EXPECT_EQ(window->getWidth(), widened);
}

TEST_F(ItemStatsTest, FocusGoesBackToTheMainWindow) {
    main->currentElem = addItem(103);
    open();
    input().focus(window);
    // The focus comes back through events, so the loop must run; the wait is bounded, and the
    // checks below report a focus that never returned.
    runUntil([&] { return main->hasFocus(); }, 2000);
    EXPECT_TRUE(main->hasFocus());
    EXPECT_FALSE(window->hasFocus());
}

TEST_F(ItemStatsTest, StoredPositionOrPlacementAndTheTogglingCommand) {
    main->currentElem = addItem(103);
    // Null makes the first toggle create the window and store it here; later calls find it and
    // only hide or show it.
    item_stats* instance = nullptr;
    // (0, 0) is no stored position: the window opens where the command asks.
    app()->reg().writeIntEntry("Item Statistics", "xpos", 0);
    app()->reg().writeIntEntry("Item Statistics", "ypos", 0);
    FXint x = -1, y = -1;
    std::string text;
    // Once shown and updated.
    Later stop(app(), [&] { return instance && instance->shown() && instance->getLabel()->getText() == statsOf(main->currentElem).c_str(); }, [&] {
        // Copied while the loop still runs, because toggle() returns only after stop(). That is
        // also why the Later is set up before the call.
        x = instance->getX();
        y = instance->getY();
        text = instance->getLabel()->getText().text();
        app()->stop(0);
    });
    item_stats::toggle(instance, main, &main->currentElem, &main->currentElq);  // runs until the application stops
    // Handed to the fixture so that TearDown deletes it.
    window = instance;
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->shown());
    EXPECT_EQ(text, statsOf(main->currentElem));
    EXPECT_NE(x, 0);
    screenshot("item_stats_en", instance);

    item_stats::toggle(instance, main, &main->currentElem, &main->currentElq);
    EXPECT_FALSE(instance->shown());
    item_stats::toggle(instance, main, &main->currentElem, &main->currentElq);
    EXPECT_TRUE(instance->shown());
    EXPECT_EQ(instance, window) << "one instance for the program's lifetime";

    // A stored position wins over the placement.
    instance->hide();
    // Written once the window is hidden, since hiding can store the window's own place under these
    // same keys.
    app()->reg().writeIntEntry("Item Statistics", "xpos", 33);
    app()->reg().writeIntEntry("Item Statistics", "ypos", 44);
    Later again(app(), [&] { return instance->shown(); }, [&] {
        x = instance->getX();
        y = instance->getY();
        app()->stop(0);
    });
    instance->execute(PLACEMENT_SCREEN);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
}

class ItemStatsPolish : public ItemStatsTest {
protected:
    // Language 2 selects the Polish texts.
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(ItemStatsPolish, PolishTextAndSize) {
    elem* e = addItem(103, 12, 4, 5, (u32)(kStart + 86400 * 3));
    e->hstick = 1274035119;
    main->currentElem = e;
    // Built by hand instead of with open(), because the sizing text has to be read before the
    // first update replaces it.
    window = new item_stats(main, &main->currentElem, &main->currentElq);
    EXPECT_EQ(window->getTitle(), "Statystyki elementu");
    EXPECT_NE(window->getLabel()->getText().find("Ostatnia ocena: 0"), -1) << "the sizing text before the first update";
    window->create();
    window->show(PLACEMENT_SCREEN);
    update();
    EXPECT_EQ(shownText(), statsOf(e));
    EXPECT_NE(shownText().find("Powtórek: 4 (bez wymuszonych powtórek)"), std::string::npos);
    screenshot("item_stats_pl", window);
}

}  // namespace
