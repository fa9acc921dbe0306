// The item list against the toolkit's own list holding the same rows
// of mixed heights: each exposure paints the same rows at the same places,
// and each point of the view finds the same row, wherever the view is
// scrolled.
#include "framework/item_list.h"

#include <string>
#include <utility>
#include <vector>

#include "gui/gui_test.h"

namespace {

// A row that writes down where it is drawn.
class recordingRow : public itemRow {
public:
    recordingRow(const FXString& text, FXIcon* icon, std::vector<std::pair<std::string, FXint>>& drawn)
        : itemRow(text, icon, nullptr), log(drawn) {}

protected:
    void draw(const FXList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) override {
        log.emplace_back(label.text(), y);
        itemRow::draw(list, dc, x, y, w, h);
    }

private:
    std::vector<std::pair<std::string, FXint>>& log;
};

class ItemListTest : public gui::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        shell = new FXMainWindow(app(), "Rows", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 300);
        FXHorizontalFrame* frame = new FXHorizontalFrame(shell, LAYOUT_FILL_X | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH);
        ours = new itemList(frame, nullptr, 0, LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        toolkits = new FXList(frame, nullptr, 0, LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // Every seventh row carries a tall icon: the rows' heights differ.
        tall = new FXIcon(app(), nullptr, 0, IMAGE_OWNED, 16, 37);
        for (int i = 0; i < 3000; i++) {
            FXString text = ("row " + std::to_string(i)).c_str();
            FXIcon* icon = i % 7 == 3 ? tall : nullptr;
            ours->appendItem(new recordingRow(text, icon, ourDrawn));
            toolkits->appendItem(new recordingRow(text, icon, toolkitDrawn));
        }
        shell->create();
        shell->show(PLACEMENT_SCREEN);
        settle();
    }
    void TearDown() override {
        delete shell;
        delete tall;
        GuiTest::TearDown();
    }
    // What painting this part of both lists drew.
    void paint(FXint y, FXint h) {
        ourDrawn.clear();
        toolkitDrawn.clear();
        for (FXList* list : {static_cast<FXList*>(ours), toolkits}) {
            FXEvent event{};
            event.type = SEL_PAINT;
            event.rect = {0, (FXshort)y, (FXshort)list->getWidth(), (FXshort)h};
            list->handle(list, FXSEL(SEL_PAINT, 0), &event);
        }
    }

    FXMainWindow* shell = nullptr;
    itemList* ours = nullptr;
    FXList* toolkits = nullptr;
    FXIcon* tall = nullptr;
    std::vector<std::pair<std::string, FXint>> ourDrawn, toolkitDrawn;
};

TEST_F(ItemListTest, PaintsAndFindsRowsAsTheToolkitsListDoes) {
    ASSERT_EQ(ours->getContentHeight(), toolkits->getContentHeight());
    const FXint content = ours->getContentHeight(), view = ours->getViewportHeight();
    ASSERT_GT(content, 10 * view);
    // The top, a place between rows, one inside a tall row, and the end.
    for (FXint scrolled : {0, 11 * 1000 + 5, content / 2 + 17, content - view}) {
        ours->setPosition(0, -scrolled);
        toolkits->setPosition(0, -scrolled);
        FXint x1, y1, x2, y2;
        ours->getPosition(x1, y1);
        toolkits->getPosition(x2, y2);
        ASSERT_EQ(y1, y2);
        for (FXint y = -3; y <= view + 3; y++)
            ASSERT_EQ(ours->getItemAt(5, y), toolkits->getItemAt(5, y)) << "at " << y << " scrolled by " << scrolled;
        // The whole view, a strip of one pixel at each height, and one past
        // the last row.
        std::vector<std::pair<FXint, FXint>> exposures = {{0, view}, {view - 1, 1}, {view, 4}};
        for (FXint y = 0; y < view; y += 3) exposures.emplace_back(y, 1);
        for (const auto& e : exposures) {
            paint(e.first, e.second);
            ASSERT_FALSE(toolkitDrawn.empty() && e.first < view);
            ASSERT_EQ(ourDrawn, toolkitDrawn) << "exposed from " << e.first << " scrolled by " << scrolled;
        }
    }
}

}  // namespace
