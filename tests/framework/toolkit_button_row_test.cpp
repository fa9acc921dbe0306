// Button rows follow SETTINGS "buttonsorder" as it is when the row is built:
// the program's rows marked with LAYOUT_RESERVED_1, and the rows of the
// toolkit's font, colour and folder selectors, stand reversed when it is
// non-zero; unmarked rows never change.
#include "gui/gui_test.h"
#include "framework/button_row.h"
#include "framework/file_icons.h"
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

FXint xWithin(FXWindow* window, FXWindow* top) {
    FXint x = 0, y = 0;
    window->translateCoordinatesTo(x, y, top, 0, 0);
    return x;
}

class ButtonRowTest : public gui::GuiTest {
protected:
    void setOrder(const char* stored) {
        if (stored)
            app()->reg().writeStringEntry("SETTINGS", "buttonsorder", stored);
        else
            app()->reg().deleteEntry("SETTINGS", "buttonsorder");
    }
};

TEST_F(ButtonRowTest, MarkedRowsStandReversedWhenTheOptionIsSet) {
    struct Row {
        const char* stored;
        FXuint marks;
        const char* order;  // the labels from left to right
    } rows[] = {
        {nullptr, LAYOUT_RESERVED_1, "ABC"}, {"0", LAYOUT_RESERVED_1, "ABC"}, {"1", LAYOUT_RESERVED_1, "CBA"},
        {"2", LAYOUT_RESERVED_1, "CBA"},     {"1", 0, "ABC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.stored ? row.stored : "missing") + (row.marks ? " marked" : " unmarked"));
        setOrder(row.stored);
        FXMainWindow* main = new FXMainWindow(app(), "Rows", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 80);
        myHorizontalFrame* frame = new myHorizontalFrame(main, row.marks | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH);
        for (const char* label : {"A", "B", "C"}) new FXButton(frame, label);
        // The option changing after the row was built changes nothing.
        setOrder(row.stored && row.stored[0] != '0' ? "0" : "1");
        main->create();
        main->show(PLACEMENT_SCREEN);
        settle();
        std::string order;
        std::vector<std::pair<FXint, char>> placed;
        for (const char* label : {"A", "B", "C"})
            placed.push_back({xWithin(gui::findButton(frame, label), main), label[0]});
        std::sort(placed.begin(), placed.end());
        for (const auto& p : placed) order += p.second;
        EXPECT_EQ(order, row.order);
        delete main;
    }
}

// Each selector beside a stock one of the same size: reversed, its Cancel
// stands where the stock Accept (or OK) stands and the reverse.
TEST_F(ButtonRowTest, ToolkitSelectorsFollowTheOption) {
    FXMainWindow* main = new FXMainWindow(app(), "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 200, 100);
    main->create();
    struct Selector {
        const char* name;
        const char* accept;
        std::function<FXDialogBox*()> stock, program;
    } selectors[] = {
        {"font", "Accept", [&] { return new FXFontDialog(main, "Font"); }, [&] { return new myFontDialog(main, "Font"); }},
        {"colour", "Accept", [&] { return new FXColorDialog(main, "Colour"); },
         [&] { return new myColorDialog(main, "Colour"); }},
        {"folder", "OK", [&] { return new FXDirDialog(main, "Folder"); }, [&] { return new myDirDialog(main, "Folder"); }},
    };
    for (const Selector& s : selectors) {
        for (int reversed : {0, 1}) {
            SCOPED_TRACE(std::string(s.name) + (reversed ? " reversed" : " in order"));
            setOrder(reversed ? "1" : "0");
            std::unique_ptr<FXDialogBox> stock(s.stock()), mine(s.program());
            for (FXDialogBox* d : {stock.get(), mine.get()}) {
                d->create();
                d->show(PLACEMENT_OWNER);
            }
            settle();
            FXint stockAccept = xWithin(gui::findButton(stock.get(), s.accept), stock.get());
            FXint stockCancel = xWithin(gui::findButton(stock.get(), "Cancel"), stock.get());
            FXint myAccept = xWithin(gui::findButton(mine.get(), s.accept), mine.get());
            FXint myCancel = xWithin(gui::findButton(mine.get(), "Cancel"), mine.get());
            ASSERT_NE(stockAccept, stockCancel);
            EXPECT_NEAR(myAccept, reversed ? stockCancel : stockAccept, 2);
            EXPECT_NEAR(myCancel, reversed ? stockAccept : stockCancel, 2);
            if (std::string(s.name) == "font")
                screenshot(std::string("font_dialog_") + (reversed ? "reversed" : "in_order"), mine.get());
        }
    }
    delete main;
}

}  // namespace
