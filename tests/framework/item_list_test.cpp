// The item list against the toolkit's own list holding the same rows
// of mixed heights: each exposure paints the same rows at the same places,
// and each point of the view finds the same row, wherever the view is
// scrolled; and the same rows are chosen by the same calls, clicks and keys,
// the count of chosen rows kept without drifting.
#include "framework/item_list.h"

#include <fxkeys.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/background_save.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "gui/gui_test.h"
#include "held_save.h"
#include "temp_dir.h"

namespace {

// A row that writes down where it is drawn: one of ours, or the toolkit's
// own.
template <class Row>
class recordingRow : public Row {
public:
    recordingRow(const FXString& text, FXIcon* icon, std::vector<std::pair<std::string, FXint>>& drawn)
        : Row(text, icon, nullptr), log(drawn) {}

protected:
    void draw(const FXList* list, FXDC& dc, FXint x, FXint y, FXint w, FXint h) override {
        log.emplace_back(this->label.text(), y);
        Row::draw(list, dc, x, y, w, h);
    }

private:
    std::vector<std::pair<std::string, FXint>>& log;
};

// Our list of rows of mixed heights (every seventh row carries a tall icon,
// some rows have no text), or of even rows (each with the same icon), laid
// out by its rows or by their indices.
struct listShape {
    bool even;
    const char* name;
};
void PrintTo(const listShape& shape, std::ostream* out) { *out << shape.name; }

class ItemListTest : public gui::GuiTest, public ::testing::WithParamInterface<listShape> {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        const bool even = GetParam().even;
        shell = new FXMainWindow(app(), "Rows", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 300);
        FXHorizontalFrame* frame = new FXHorizontalFrame(shell, LAYOUT_FILL_X | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH);
        ours = new itemList(frame, nullptr, 0, LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y, even);
        toolkits = new FXList(frame, nullptr, 0, LIST_EXTENDEDSELECT | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        tall = new FXIcon(app(), nullptr, 0, IMAGE_OWNED, 16, 37);
        small = new FXIcon(app(), nullptr, 0, IMAGE_OWNED, 16, 16);
        for (int i = 0; i < 3000; i++) {
            FXString text = even || i % 11 != 5 ? ("row " + std::to_string(i)).c_str() : "";
            FXIcon* icon = even ? small : i % 7 == 3 ? tall : i % 13 == 1 ? small : nullptr;
            ours->appendItem(new recordingRow<itemRow>(text, icon, ourDrawn));
            toolkits->appendItem(new recordingRow<FXListItem>(text, icon, toolkitDrawn));
        }
        shell->create();
        shell->show(PLACEMENT_SCREEN);
        settle();
    }
    void TearDown() override {
        delete shell;
        delete tall;
        delete small;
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
    FXIcon* small = nullptr;
    std::vector<std::pair<std::string, FXint>> ourDrawn, toolkitDrawn;
};

// The toolkit's own rows against ours: the same heights, the same rows
// painted at the same places and found at the same points.
TEST_P(ItemListTest, PaintsAndFindsRowsAsTheToolkitsListDoes) {
    for (FXint i = 0; i < 40; i++) ASSERT_EQ(ours->getItemHeight(i), toolkits->getItemHeight(i)) << "row " << i;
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
    // Rows taken away and moved, and a row far down made visible: the same
    // view, the same rows at the same places.
    for (FXList* list : {static_cast<FXList*>(ours), toolkits}) {
        list->removeItem(10);
        list->moveItem(2000, 3);
        list->setCurrentItem(2500);
        list->makeItemVisible(2500);
    }
    FXint x1, y1, x2, y2;
    ours->getPosition(x1, y1);
    toolkits->getPosition(x2, y2);
    ASSERT_EQ(y1, y2);
    EXPECT_EQ(ours->getContentHeight(), toolkits->getContentHeight());
    paint(0, view);
    EXPECT_EQ(ourDrawn, toolkitDrawn);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ItemListTest,
                         ::testing::Values(listShape{false, "MixedRows"}, listShape{true, "EvenRows"}),
                         [](const ::testing::TestParamInfo<listShape>& info) { return info.param.name; });

}  // namespace

namespace {

// Two lists of the same rows side by side, ours and the toolkit's, in the
// given selection mode, to be worked the same way and compared.
class ItemListChoosingTest : public gui::GuiTest, public ::testing::WithParamInterface<listShape> {
protected:
    void build(FXuint mode, int rows) {
        shell = new FXMainWindow(app(), "Choosing", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 300);
        FXHorizontalFrame* frame = new FXHorizontalFrame(shell, LAYOUT_FILL_X | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH);
        ours = new itemList(frame, nullptr, 0, mode | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y, GetParam().even);
        toolkits = new FXList(frame, nullptr, 0, mode | HSCROLLING_OFF | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        for (int i = 0; i < rows; i++) append("row " + std::to_string(i));
        shell->create();
        shell->show(PLACEMENT_SCREEN);
        settle();
    }
    void append(const std::string& text) {
        ours->appendItem(new itemRow(text.c_str(), nullptr, nullptr));
        toolkits->appendItem(new FXListItem(text.c_str(), nullptr, nullptr));
    }
    void TearDown() override {
        delete shell;
        GuiTest::TearDown();
    }
    // Where the two lists differ, or "" when they stand alike: every row's
    // choice, the current and the anchor rows, the view; and whether our
    // count and our chosen rows are the ones a walk of the rows finds.
    std::string difference() {
        std::string found;
        if (ours->getNumItems() != toolkits->getNumItems()) return "row counts differ";
        std::vector<FXint> walked;
        for (FXint i = 0; i < ours->getNumItems(); i++) {
            if (ours->isItemSelected(i) != toolkits->isItemSelected(i)) found += " row " + std::to_string(i);
            if (ours->isItemSelected(i)) walked.push_back(i);
        }
        if (ours->getCurrentItem() != toolkits->getCurrentItem()) found += " current";
        if (ours->getAnchorItem() != toolkits->getAnchorItem()) found += " anchor";
        FXint x1, y1, x2, y2;
        ours->getPosition(x1, y1);
        toolkits->getPosition(x2, y2);
        if (y1 != y2) found += " view";
        if (ours->getNumSelected() != (FXint)walked.size())
            found += " count " + std::to_string(ours->getNumSelected()) + " for " + std::to_string(walked.size());
        if (ours->getSelectedIndices() != walked) found += " chosen rows";
        std::vector<FXint> held;
        for (const itemRow* r : ours->getSelectedRows()) held.push_back(ours->findItem(r->getText()));
        std::sort(held.begin(), held.end());
        if (held != walked) found += " held rows";
        return found;
    }

    FXMainWindow* shell = nullptr;
    itemList* ours = nullptr;
    FXList* toolkits = nullptr;
};

// Every call that chooses rows or lets them go, with rows removed (one, or
// many at once against the toolkit's removal of each) and added between
// them, in a long run drawn at random: both lists choose the same rows and
// answer the same, and our count and chosen rows never drift from the rows'
// own marks.
TEST_P(ItemListChoosingTest, CallsChooseAsTheToolkitsListDoes) {
    for (FXuint mode : {(FXuint)LIST_EXTENDEDSELECT, (FXuint)LIST_MULTIPLESELECT, (FXuint)LIST_SINGLESELECT}) {
        build(mode, 60);
        std::mt19937 random(mode);
        int added = 60;
        for (int step = 0; step < 3000; step++) {
            FXint n = ours->getNumItems();
            FXint index = n ? (FXint)(random() % n) : 0;
            FXbool notify = random() % 2;
            int op = (int)(random() % 14);
            FXbool a = FALSE, b = FALSE;
            std::string what;
            if (n == 0) op = 11;
            switch (op) {
            case 0: case 1:
                what = "select";
                a = ours->selectItem(index, notify);
                b = toolkits->selectItem(index, notify);
                break;
            case 2:
                what = "deselect";
                a = ours->deselectItem(index, notify);
                b = toolkits->deselectItem(index, notify);
                break;
            case 3:
                what = "toggle";
                a = ours->toggleItem(index, notify);
                b = toolkits->toggleItem(index, notify);
                break;
            case 4: case 5:
                what = "extend";
                a = ours->extendSelection(index, notify);
                b = toolkits->extendSelection(index, notify);
                break;
            case 6:
                what = "kill";
                a = ours->killSelection(notify);
                b = toolkits->killSelection(notify);
                break;
            case 13:
                // Ours a few rows at a time, as a long command lets go of
                // hundreds of thousands between two runs of the events.
                what = "kill in slices";
                while (ours->letGoOfSome(1 + random() % 3)) {
                }
                toolkits->killSelection(FALSE);
                break;
            case 7:
                what = "anchor";
                ours->setAnchorItem(index);
                toolkits->setAnchorItem(index);
                break;
            case 8:
                what = "current";
                ours->setCurrentItem(index, notify);
                toolkits->setCurrentItem(index, notify);
                break;
            case 9:
                what = "remove";
                ours->removeItem(index);
                toolkits->removeItem(index);
                break;
            case 10: {
                what = "move";
                FXint to = (FXint)(random() % n);
                ours->moveItem(to, index);
                toolkits->moveItem(to, index);
                break;
            }
            case 12: {
                // Many rows at once, and on the toolkit's list one by one
                // from the last to the first; now and then a few out of
                // many chosen, as a large removal goes a slice at a time.
                what = "remove rows";
                std::vector<FXint> rows;
                const bool fewOfMany = mode != LIST_SINGLESELECT && random() % 4 == 0;
                for (FXint i = 0; fewOfMany && i < n; i++) {
                    ours->selectItem(i);
                    toolkits->selectItem(i);
                }
                const unsigned share = fewOfMany ? 8 : 1 + random() % 4;
                for (FXint i = 0; i < n; i++)
                    if (random() % share == 0) rows.push_back(i);
                ours->removeRows(rows);
                for (auto i = rows.rbegin(); i != rows.rend(); ++i) toolkits->removeItem(*i);
                break;
            }
            case 11:
                what = "append";
                if (random() % 8 == 0) {
                    ours->clearItems();
                    toolkits->clearItems();
                }
                append("row " + std::to_string(added++));
                break;
            }
            ASSERT_EQ(a, b) << what << " " << index << " at step " << step;
            ASSERT_EQ(difference(), "") << what << " " << index << " at step " << step;
        }
        delete shell;
        shell = nullptr;
    }
}

// A user's clicks and keys on both lists, each step on ours and then on the
// toolkit's: plain, Ctrl and Shift clicks, a drag, the arrow keys, Home,
// End, the page keys and the space bar, alone and with Shift or Ctrl, and
// Ctrl+A. Both lists choose the same rows and show the same part.
TEST_P(ItemListChoosingTest, ClicksAndKeysChooseAsOnTheToolkitsList) {
    build(LIST_EXTENDEDSELECT, 200);
    input().focus(shell);
    const FXint rowHeight = ours->getItemHeight(0);
    const FXint shownRows = ours->getViewportHeight() / rowHeight;
    const FXuint keys[] = {KEY_Up, KEY_Down, KEY_Home, KEY_End, KEY_Page_Up, KEY_Page_Down, KEY_space};
    const FXuint modifiers[] = {0, SHIFTMASK, CONTROLMASK};
    std::mt19937 random(87);
    for (int step = 0; step < 90; step++) {
        const int kind = (int)(random() % 4);
        const FXuint modifier = modifiers[random() % 3];
        const FXuint key = keys[random() % 7];
        const FXint at = (FXint)(random() % shownRows) * rowHeight + rowHeight / 2;
        const FXint to = (FXint)(random() % shownRows) * rowHeight + rowHeight / 2;
        std::string what;
        for (FXList* list : {static_cast<FXList*>(ours), toolkits}) {
            switch (kind) {
            case 0:
            case 1:
                what = "click at " + std::to_string(at) + " with " + std::to_string(modifier);
                if (modifier) input().pressKey(modifier == SHIFTMASK ? KEY_Shift_L : KEY_Control_L);
                input().moveTo(list, 20, at);
                input().pressButton();
                input().releaseButton();
                if (modifier) input().releaseKey(modifier == SHIFTMASK ? KEY_Shift_L : KEY_Control_L);
                break;
            case 2:
                what = "drag from " + std::to_string(at) + " to " + std::to_string(to);
                input().moveTo(list, 20, at);
                input().pressButton();
                input().moveTo(list, 22, (at + to) / 2);
                input().moveTo(list, 24, to);
                input().releaseButton();
                break;
            case 3:
                what = "key " + std::to_string(key) + " with " + std::to_string(modifier);
                list->setFocus();
                input().tapKey(key, modifier);
                break;
            }
            ASSERT_TRUE(runUntilIdle());
            // No double click of the step before with this one.
            runFor(app()->getClickSpeed() / 1000 + 50);
        }
        ASSERT_EQ(difference(), "") << what << " at step " << step;
    }
    for (FXList* list : {static_cast<FXList*>(ours), toolkits}) {
        list->setFocus();
        input().tapKey(KEY_a, CONTROLMASK);
        ASSERT_TRUE(runUntilIdle());
    }
    EXPECT_EQ(difference(), "") << "Ctrl+A";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ItemListChoosingTest,
                         ::testing::Values(listShape{false, "MixedRows"}, listShape{true, "EvenRows"}),
                         [](const ::testing::TestParamInfo<listShape>& info) { return info.param.name; });

// Rows let go while a save's child is writing wait for its end (each page
// their deletion writes would first be copied for the child); then they go.
class RowReleaseTest : public gui::GuiTest {};
TEST_F(RowReleaseTest, RowsLetGoWaitForTheSaveUnderWay) {
    TempDir folder, marks;
    engine_reset();
    ASSERT_EQ(vd_init(folder.slashed().c_str()), VD_NEW_DATABASE);
    heldSave::holdAt("elements.bin", marks.slashed());
    background_save_start(BG_SAVE_ITEMS);
    ASSERT_TRUE(runUntil(heldSave::reached));
    releaseRows({new FXListItem("a"), new FXListItem("b")});
    // A while of the events with the child still writing: the rows wait.
    runFor(300);
    EXPECT_TRUE(rowsReleasePending()) << "the rows went while the save's child was writing";
    heldSave::release();
    EXPECT_TRUE(runUntil([] { return !rowsReleasePending(); }));
    int failed = -1;
    EXPECT_EQ(background_save_outcome(&failed, true), 1);
    EXPECT_EQ(failed, 0);
    save_step_fault = nullptr;
    engine_reset();
}

}  // namespace
