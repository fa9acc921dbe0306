// The table with coloured cells on a real application: the answer of
// setItemBackColor, and the colours the cells are drawn in, read back from a
// screenshot.
#include "framework/nans_table.h"
#include "gui/gui_test.h"
#include "widget_probe.h"

namespace {

class ColouredTable : public gui::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The bottom right corner of the screen, where the windows of the
        // tests running beside this one do not come: the colours are read
        // off the screen.
        window = new FXMainWindow(app(), "Statistics", nullptr, nullptr, DECOR_ALL, 0, 0, 420, 200);
        window->move(window->getRoot()->getWidth() - 430, window->getRoot()->getHeight() - 210);
        table = new NansTable(window, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        table->setTableSize(3, 3);
    }
    void TearDown() override {
        delete window;
        GuiTest::TearDown();
    }
    // The colour drawn in the middle of a cell, from a screenshot of the table
    // (whose column and row places count from the table's own corner).
    unsigned drawn(const std::string& shot, int row, int col) {
        probe::Picture picture(app(), shot);
        EXPECT_TRUE(picture.loaded) << shot;
        return picture.rgb(table->getColumnX(col) + table->getColumnWidth(col) / 2,
                           table->getRowY(row) + table->getRowHeight(row) / 2);
    }
    FXMainWindow* window = nullptr;
    NansTable* table = nullptr;
};

TEST_F(ColouredTable, ColourGoesOnlyToCellsThatHoldAnItem) {
    table->setItemText(0, 0, "12");
    EXPECT_EQ(table->setItemBackColor(0, 0, FXRGB(255, 0, 0)), 0);
    NansTableItem* item = static_cast<NansTableItem*>(table->getItem(0, 0));
    EXPECT_EQ(item->getColor(), FXRGB(255, 0, 0));
    const int outside[][2] = {{1, 1}, {2, 2}, {3, 0}, {0, 3}, {-1, 0}, {0, -1}, {100, 100}};
    for (const auto& cell : outside)
        EXPECT_EQ(table->setItemBackColor(cell[0], cell[1], FXRGB(0, 0, 255)), 1) << cell[0] << "," << cell[1];
    table->setItemText(1, 1, "7");
    EXPECT_EQ(static_cast<NansTableItem*>(table->getItem(1, 1))->getColor(), FXColor(0xFFFFFFFF));
}

TEST_F(ColouredTable, CellsAreDrawnInTheirOwnColoursUnlessSelected) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++) table->setItemText(r, c, FXString::null);
    // The table's own cell colours, which the items' colours replace.
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++) table->setCellColor(r, c, FXRGB(0, 160, 0));
    table->setItemBackColor(0, 0, FXRGB(255, 0, 0));
    table->setItemBackColor(1, 1, FXRGB(0, 0, 255));
    window->create();
    window->show(PLACEMENT_DEFAULT);
    input().focus(window);
    settle();

    std::string shot = screenshot("coloured_table", table);
    EXPECT_EQ(drawn(shot, 0, 0), 0xFF0000u);
    EXPECT_EQ(drawn(shot, 1, 1), 0x0000FFu);
    EXPECT_EQ(drawn(shot, 0, 1), 0xFFFFFFu) << "a cell never coloured is white, not the table's cell colour";
    EXPECT_EQ(drawn(shot, 2, 2), 0xFFFFFFu);

    table->selectRange(1, 1, 0, 1);
    input().focus(window);
    settle();
    shot = screenshot("coloured_table_selected", table);
    EXPECT_EQ(drawn(shot, 1, 1), probe::rgbOf(table->getSelBackColor()));
    EXPECT_EQ(drawn(shot, 1, 0), probe::rgbOf(table->getSelBackColor()));
    EXPECT_EQ(drawn(shot, 0, 0), 0xFF0000u);

    table->killSelection();
    input().focus(window);
    settle();
    shot = screenshot("coloured_table_deselected", table);
    EXPECT_EQ(drawn(shot, 1, 1), 0x0000FFu);
    EXPECT_EQ(drawn(shot, 1, 0), 0xFFFFFFu);
}

}  // namespace
