// The two day tables on real dialogs: how many days and columns, the numbers
// and dates in their cells, the cell colours on a screenshot, the scroll bar
// policy and the added-items table opening at its most recent days.
#include "collection/added_stats_table.h"
#include "collection/schedule_table.h"
#include "collection/day_grid.h"

#include <string>

#include "collection_fixture.h"
#include "framework/nans_table.h"
#include "framework/widget_probe.h"

namespace {

class DayTablesTest : public CollectionTest {
protected:
    // Starts the collection afresh (the start day and today stay).
    static void clearItems() {
        items_reset();
        // Day numbers are counted from time_of_start, so it has to match the kStart that
        // setToday() uses; otherwise the due days given to addItem() would shift against today.
        time_of_start = kStart;
    }
    static std::string cell(NansTable* table, int row, int col) {
        FXTableItem* item = table->getItem(row, col);
        return item ? item->getText().text() : "<none>";
    }
    // The colour drawn in a cell on a screenshot of the table, near its top
    // edge where no text reaches.
    unsigned drawn(NansTable* table, const std::string& shot, int row, int col) {
        // The table's own coordinates index the picture directly, so the screenshot must be of the
        // table and not of the whole dialog. The sample is taken at mid-column, three pixels below
        // the top of the row.
        probe::Picture picture(app(), shot);
        EXPECT_TRUE(picture.loaded) << shot;
        return picture.rgb(table->getColumnX(col) + table->getColumnWidth(col) / 2, table->getRowY(row) + 3);
    }
};

TEST_F(DayTablesTest, ScheduledDaysRunFromOverdueToTheLastScheduledDay) {
    const struct {
        int lastDue;  // days from today (100) of the latest item
        int columns;
        const char* row2;  // the first column's third row
    } cases[] = {{-4, 2, "<none>"}, {0, 2, "<none>"}, {1, 2, "Tomorrow"},
                 {12, 2, "Tomorrow"}, {13, 4, "Tomorrow"}, {2100, 294, "Tomorrow"}};
    for (const auto& c : cases) {
        clearItems();
        // Item 95 is overdue in every case, so the later item alone decides how far the table
        // reaches.
        addItem(95);
        addItem((u16)(100 + c.lastDue));
        scheduleTable dialog(main);
        NansTable* table = dialog.getTable();
        EXPECT_EQ(table->getNumRows(), 14) << c.lastDue;
        EXPECT_EQ(table->getNumColumns(), c.columns) << c.lastDue;
        EXPECT_EQ(cell(table, 0, 0), "Before today");
        EXPECT_EQ(cell(table, 1, 0), "Today");
        EXPECT_EQ(cell(table, 2, 0), c.row2) << c.lastDue;
        // Days are numbered from 0, so the last one is getDays() - 1. It must have a number cell,
        // even when its count is zero.
        int lastDay = dialog.getDays() - 1;
        EXPECT_NE(cell(table, dayRow(lastDay), dayNumberColumn(lastDay)), "<none>");
        // The slot after the last day exists only if the final column pair is not full. With 12
        // days ahead, 14 days fill all 14 slots and there is nothing to check; with 13 ahead, day
        // 15 is a free slot and must be empty.
        if (lastDay + 1 < 14 * c.columns / 2) {
            EXPECT_EQ(cell(table, dayRow(lastDay + 1), dayNumberColumn(lastDay + 1)), "<none>") << c.lastDue;
        }
    }
    // The last day shown is today + 2048; the item 2100 days ahead is not.
    EXPECT_EQ(cell(scheduleTable(main).getTable(), dayRow(2049), dayNumberColumn(2049)), "0");
}

TEST_F(DayTablesTest, ScheduledCountsAndDatesPerDay) {
    for (u16 day : {90, 99, 100, 100, 100, 101, 105, 105}) addItem(day);
    scheduleTable dialog(main);
    NansTable* table = dialog.getTable();
    // The latest item is 5 days ahead, and 5 + 2 gives seven rows. Days 90 and 99 share the first
    // row, and 102 to 104 appear with a zero.
    ASSERT_EQ(dialog.getDays(), 7);
    const char* expected[7][2] = {{"Before today", "2"}, {"Today", "3"},         {"Tomorrow", "1"},
                                  {"2020-12-25", "0"},   {"2020-12-26", "0"},    {"2020-12-27", "0"},
                                  {"2020-12-28", "2"}};
    for (int d = 0; d < 7; d++) {
        EXPECT_EQ(cell(table, d, 0), expected[d][0]) << d;
        EXPECT_EQ(cell(table, d, 1), expected[d][1]) << d;
    }
    // Centring is the absence of both side flags, so the masked value must be zero.
    EXPECT_EQ(table->getItemJustify(6, 1) & (FXTableItem::LEFT | FXTableItem::RIGHT), 0u) << "numbers are centred";
    EXPECT_EQ(dialog.getTitle(), "Scheduled Reviews");

    // At 01:00, before the new day begins at 03:30, the database's day is
    // still the calendar's yesterday: dates name the day each one begins.
    vd_set_now(kStart + 101 * 86400 + 3600);
    // The clock reads 01:00 on 2020-12-24, which still belongs to day 100. Row 3 is day 102, so it
    // keeps the date 2020-12-25, and the two items of day 105 stay in row 6.
    scheduleTable night(main);
    EXPECT_EQ(cell(night.getTable(), 3, 0), "2020-12-25");
    EXPECT_EQ(cell(night.getTable(), 6, 1), "2");
}

// On a database started at noon, half an hour before and after the first
// midnight: the third date names the day two days after the one under way,
// which for a new day at 24:00 or later began in the night before, and the
// added-items table begins on the start's own date.
TEST_F(DayTablesTest, DatesFollowEveryNewDayTimeAcrossMidnight) {
    time_of_start = kStart + 12 * 3600;  // 2020-09-14 12:00
    const struct {
        int hour, minute;
        const char* beforeMidnight;  // row 3's date at 23:30
        const char* afterMidnight;   // and at 00:30
    } cases[] = {
        {0, 0, "2020-09-16", "2020-09-17"},   {3, 30, "2020-09-16", "2020-09-16"},
        {23, 59, "2020-09-16", "2020-09-16"}, {24, 0, "2020-09-16", "2020-09-17"},
        {29, 59, "2020-09-16", "2020-09-16"},
    };
    // The id doubles as the time of adding, so this item falls on the very start of the database.
    // It is passed explicitly because addItem() would otherwise use midnight of the next day.
    addItem(0, 1, 0, 3, (u32)time_of_start);
    // Due on day 6, this item makes the schedule long enough for row 3 to exist whether today is
    // day 0 or day 1.
    addItem(6);
    for (const auto& c : cases) {
        set_new_day_time(c.hour, c.minute);
        for (bool after : {false, true}) {
            // The two moments are 23:30 on 14 September and 00:30 on the 15th. With a new day at
            // 0:00 the second is already the next day, so row 3 moves from the 16th to the 17th;
            // at 3:30 both belong to the same day and the date stays.
            vd_set_now(kStart + (after ? 24 * 3600 + 1800 : 23 * 3600 + 1800));
            scheduleTable schedule(main);
            EXPECT_EQ(cell(schedule.getTable(), 3, 0), after ? c.afterMidnight : c.beforeMidnight)
                << c.hour << ":" << c.minute << (after ? " after" : " before") << " midnight";
            addedStatsTable added(main);
            EXPECT_EQ(cell(added.getTable(), 0, 0), "2020-09-14") << c.hour << ":" << c.minute;
        }
    }
}

TEST_F(DayTablesTest, CellColoursRepeatEveryFourColumnsAndStopAfterTheLastDay) {
    for (u16 day : {98, 100, 101, 120}) addItem(day);  // 22 days: four columns
    scheduleTable dialog(main);
    NansTable* table = dialog.getTable();
    ASSERT_EQ(table->getNumColumns(), 4);
    // Cell texts can be read from a dialog that was never shown, but the colours need real pixels,
    // so the window is created and shown first.
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    // Days 0 to 21 end at row 7 of the second pair. Row 8 there would be cyan by the pattern, yet
    // it must be white because it holds no day; row 7 is white as an odd row.
    const struct {
        int row, col;
        unsigned rgb;
    } cells[] = {{0, 0, 0xE6E6E6}, {0, 1, 0xE6E6E6}, {1, 0, 0xFFE6E6}, {1, 1, 0xFFE6E6}, {13, 1, 0xFFE6E6},
                 {0, 2, 0xE6FFFF}, {0, 3, 0xE6FFFF}, {1, 2, 0xFFFFFF}, {7, 3, 0xFFFFFF}, {6, 3, 0xE6FFFF},
                 {8, 2, 0xFFFFFF}, {10, 3, 0xFFFFFF}};
    // This check only tells screenshotOf() whether to try again, so it compares without reporting.
    // The loop after it names each wrong cell in the final picture.
    auto allDrawn = [&](const std::string& shot) {
        for (const auto& c : cells)
            if (drawn(table, shot, c.row, c.col) != c.rgb) return false;
        return true;
    };
    std::string shot = screenshotOf("schedule_table_colours", table, allDrawn);
    for (const auto& c : cells) EXPECT_EQ(drawn(table, shot, c.row, c.col), c.rgb) << c.row << "," << c.col;
    EXPECT_EQ(cell(table, 8, 2), "<none>") << "day 22 is past the last day";
    screenshot("schedule_table_en", &dialog);
}

TEST_F(DayTablesTest, HorizontalScrollBarOnlyPastTenColumns) {
    // 68 days ahead makes 70 days, exactly five pairs; one more day opens a sixth pair and with it
    // the need to scroll.
    const struct {
        int lastDue, columns;
        bool never;
    } cases[] = {{68, 10, true}, {69, 12, false}};
    for (const auto& c : cases) {
        clearItems();
        addItem((u16)(100 + c.lastDue));
        scheduleTable dialog(main);
        EXPECT_EQ(dialog.getTable()->getNumColumns(), c.columns);
        EXPECT_EQ((dialog.getTable()->getScrollStyle() & HSCROLLER_NEVER) != 0, c.never) << c.lastDue;
        EXPECT_NE(dialog.getTable()->getScrollStyle() & VSCROLLER_NEVER, 0u);
    }
    // The item from the last case, 69 days ahead, is still there, so this dialog has twelve
    // columns.
    scheduleTable dialog(main);
    dialog.create();
    dialog.show(PLACEMENT_OWNER);
    settle();
    EXPECT_TRUE(dialog.getTable()->horizontalScrollBar()->shown()) << "twelve columns do not fit in eleven";
    // The vertical scroll bar is switched off, so the horizontal one must not take the space of
    // the bottom row.
    EXPECT_GE(dialog.getTable()->getViewportHeight(), dialog.getTable()->getRowY(13) + dialog.getTable()->getRowHeight(13))
        << "all fourteen rows stay visible above the scroll bar";
    screenshot("schedule_table_scrolling", &dialog);
}

TEST_F(DayTablesTest, AddedItemsPerDaySinceTheStart) {
    setToday(30);
    // Day 0 begins at 03:30, so ids are offset from there. The two on day 5 are almost two hours
    // apart and must be counted together.
    const time_t day0 = kStart + 3 * 3600 + 30 * 60;
    for (time_t id : {day0 + 60, day0 + 5 * 86400 + 60, day0 + 5 * 86400 + 7200, day0 + 30 * 86400 + 10})
        addItem(40, 1, 0, 3, (u32)id);
    // A queued question is not yet a learning item, and the counts checked below do not include
    // it.
    new_elq("queued", "answer", 0);
    addedStatsTable dialog(main);
    NansTable* table = dialog.getTable();
    EXPECT_EQ(dialog.getTitle(), "History: Number Of Added Items");
    // Days 0 to 30 inclusive make 31, which needs three column pairs. Unlike the schedule, this
    // table has no overdue row: its first row is the start day itself.
    ASSERT_EQ(dialog.getDays(), 31);
    EXPECT_EQ(table->getNumColumns(), 6);
    const struct {
        int d;
        const char *date, *count;
    } days[] = {{0, "2020-09-14", "1"}, {1, "2020-09-15", "0"}, {5, "2020-09-19", "2"},
                {14, "2020-09-28", "0"}, {30, "2020-10-14", "1"}};
    for (const auto& d : days) {
        EXPECT_EQ(cell(table, dayRow(d.d), dayDateColumn(d.d)), d.date) << d.d;
        EXPECT_EQ(cell(table, dayRow(d.d), dayNumberColumn(d.d)), d.count) << d.d;
    }
    EXPECT_EQ(cell(table, dayRow(31), dayNumberColumn(31)), "<none>");

    clearItems();
    setToday(0);
    addItem(0, 1, 0, 3, (u32)(day0 + 60));
    addedStatsTable first(main);
    EXPECT_EQ(first.getDays(), 1);
    EXPECT_EQ(first.getTable()->getNumColumns(), 2);
    EXPECT_EQ(cell(first.getTable(), 0, 1), "1");
}

TEST_F(DayTablesTest, AddedItemsTableOpensAtItsMostRecentDays) {
    setToday(400);
    addItem(400);
    addedStatsTable dialog(main);
    NansTable* table = dialog.getTable();
    int last = table->getNumColumns() - 1;
    // Days 0 to 400 are 401 days, so 29 pairs and 58 columns, the last being 57.
    ASSERT_EQ(last, 57);
    bool lastVisible = false, firstHidden = false;
    // execute() does not return until the dialog is closed, so the handler must be armed
    // beforehand. It measures while the dialog is on screen and then pushes Close. Both flags
    // start as false, so the test fails if the handler never runs.
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "added_table_en.png", [&](FXTopWindow* shown) {
        lastVisible = table->getXPosition() + table->getColumnX(last) + table->getColumnWidth(last) <=
                      table->getViewportWidth();
        // The left edge of column 1 is the right edge of column 0, so a negative position means
        // the first date column is scrolled fully out of view.
        firstHidden = table->getXPosition() + table->getColumnX(1) < 0;
        probe::push(gui::findButton(shown, "Close"));
    }));
    EXPECT_EQ(dialog.execute(PLACEMENT_OWNER), 0u) << "Close cancels";
    EXPECT_TRUE(lastVisible);
    EXPECT_TRUE(firstHidden);
}

class DayTablesPolish : public DayTablesTest {
protected:
    // Only the settings text differs from the base fixture; with language=2 the dialogs are
    // expected in Polish.
    std::string settings() const override { return "[SETTINGS]\nlanguage=2\n"; }
};

TEST_F(DayTablesPolish, WordsOfTheFirstColumnAndTitles) {
    // The item for day 101 or later guarantees a third row, so the word for tomorrow can be
    // checked. All four share one id time, 50 days after the start.
    for (u16 day : {98, 100, 101, 130}) addItem(day, 1, 0, 3, (u32)(kStart + 86400 * 50));
    scheduleTable schedule(main);
    EXPECT_EQ(schedule.getTitle(), "Harmonogram wyznaczonych powtórek");
    EXPECT_EQ(cell(schedule.getTable(), 0, 0), "Wcześniej");
    EXPECT_EQ(cell(schedule.getTable(), 1, 0), "Dzisiaj");
    EXPECT_EQ(cell(schedule.getTable(), 2, 0), "Jutro");
    EXPECT_NE(gui::findButton(&schedule, "Zamknij"), nullptr);
    schedule.create();
    schedule.show(PLACEMENT_OWNER);
    settle();
    screenshot("schedule_table_pl", &schedule);
    schedule.hide();

    addedStatsTable added(main);
    EXPECT_EQ(added.getTitle(), "Historia: liczba dodanych jednostek");
    // After the picture is saved, the chained cancel closes the dialog; without it execute() would
    // keep waiting.
    modals().arm(gui::ModalSeam::screenshot(gui::screenshotFolder() + "added_table_pl.png", gui::ModalSeam::cancel()));
    added.execute(PLACEMENT_OWNER);
}

}  // namespace
