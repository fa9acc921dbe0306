// The tree list that records its selection against the toolkit's own tree
// list, the oracle: the same trees take the same calls, keys, clicks and
// drags of the pointer (sent to both as the toolkit sends them), in every
// selection mode, and after each the same entries are selected, the targets
// heard of the same changes, and the record holds exactly the entries
// selected. Then the walks in tree order against a walk of every entry.
#include <fxkeys.h>

#include <algorithm>
#include <map>
#include <set>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "collection/recorded_tree_list.h"
#include "collection/tree_selection.h"
#include "gui/gui_test.h"

namespace {

// What a tree told its target: each entry's place in tree order and whether
// it was selected (true) or let go, in the order told.
class selectionLog : public FXObject {
    FXDECLARE(selectionLog)
public:
    std::vector<std::pair<FXTreeItem*, bool>> told;
    long onSelected(FXObject*, FXSelector sel, void* ptr) {
        told.emplace_back((FXTreeItem*)ptr, FXSELTYPE(sel) == SEL_SELECTED);
        return 1;
    }
};

FXDEFMAP(selectionLog) selectionLogMap[] = {
    FXMAPFUNC(SEL_SELECTED, 1, selectionLog::onSelected),
    FXMAPFUNC(SEL_DESELECTED, 1, selectionLog::onSelected),
};
FXIMPLEMENT(selectionLog, FXObject, selectionLogMap, ARRAYNUMBER(selectionLogMap))

// Every entry in tree order, collapsed entries' children too.
std::vector<FXTreeItem*> everyEntry(FXTreeList* tree) {
    std::vector<FXTreeItem*> out;
    for (FXTreeItem* e = tree->getFirstItem(); e; e = nextInTree(e)) out.push_back(e);
    return out;
}

long placeOf(const std::vector<FXTreeItem*>& entries, const FXTreeItem* e) {
    auto at = std::find(entries.begin(), entries.end(), e);
    return at == entries.end() ? -1 : at - entries.begin();
}

class RecordedTreeListTest : public gui::GuiTest {
protected:
    void build(FXuint mode) {
        window = new FXMainWindow(app(), "Trees", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 320);
        FXHorizontalFrame* frame = new FXHorizontalFrame(window, LAYOUT_FILL_X | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH);
        const FXuint style = mode | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES | LAYOUT_FILL_X |
                             LAYOUT_FILL_Y;
        toolkit = new FXTreeList(frame, &toolkitLog, 1, style);
        recorded = new recordedTreeList(frame, &recordedLog, 1, style);
        for (FXTreeList* t : {toolkit, (FXTreeList*)recorded}) {
            std::mt19937 shape(3);
            grow(t, nullptr, 0, shape);
        }
        window->create();
        window->show(PLACEMENT_SCREEN);
        settle();
    }
    void TearDown() override {
        delete window;
        gui::GuiTest::TearDown();
    }
    // Four to six entries a level, three levels, some expanded.
    void grow(FXTreeList* tree, FXTreeItem* parent, int depth, std::mt19937& shape) {
        if (depth == 3) return;
        int count = 4 + (int)(shape() % 3);
        for (int i = 0; i < count; i++) {
            FXTreeItem* e = tree->appendItem(parent, FXString().format("entry %d.%d", depth, i));
            if (shape() % 2) grow(tree, e, depth + 1, shape);
            if (shape() % 3) tree->expandTree(e);
        }
    }

    // One step on both trees, the same: `act` is given each tree and the
    // entry at the same place in it.
    template <class Act>
    void both(long place, Act act) {
        for (FXTreeList* t : {toolkit, (FXTreeList*)recorded}) {
            std::vector<FXTreeItem*> entries = everyEntry(t);
            act(t, place < 0 || entries.empty() ? nullptr : entries[(size_t)place % entries.size()]);
        }
    }
    // An event of the pointer or the keyboard sent to both trees.
    void send(FXSelector type, FXEvent event) {
        for (FXTreeList* t : {toolkit, (FXTreeList*)recorded}) {
            FXEvent copy = event;
            t->handle(t, FXSEL(type, 0), &copy);
        }
    }

    // The trees agree: the same entries selected, the same current entry
    // and anchor, the same changes told (for a selection let go whole, in
    // no particular order), and the record is the selection.
    void expectSame(const std::string& step) {
        std::vector<FXTreeItem*> a = everyEntry(toolkit), b = everyEntry(recorded);
        ASSERT_EQ(a.size(), b.size()) << step;
        recordedTreeList::entrySet selected;
        for (size_t i = 0; i < a.size(); i++) {
            ASSERT_EQ(a[i]->isSelected(), b[i]->isSelected()) << step << ", entry " << i;
            if (b[i]->isSelected()) selected.insert(b[i]);
        }
        EXPECT_EQ(recorded->selectedItems(), selected) << step << ": the record drifted from the selection";
        EXPECT_EQ(placeOf(a, toolkit->getCurrentItem()), placeOf(b, recorded->getCurrentItem())) << step;
        EXPECT_EQ(placeOf(a, toolkit->getAnchorItem()), placeOf(b, recorded->getAnchorItem())) << step;
        auto told = [](const selectionLog& log, const std::vector<FXTreeItem*>& entries) {
            std::vector<std::pair<long, bool>> out;
            for (auto& t : log.told) out.emplace_back(placeOf(entries, t.first), t.second);
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_EQ(told(toolkitLog, a), told(recordedLog, b)) << step;
        toolkitLog.told.clear();
        recordedLog.told.clear();
    }

    // A point inside the trees' view, off the edges where the pointer
    // scrolls them.
    FXEvent pointer(std::mt19937& random, FXuint state) {
        FXEvent event;
        event.win_x = 20 + (FXint)(random() % 200);
        event.win_y = 20 + (FXint)(random() % (FXuint)std::max(1, toolkit->getHeight() - 40));
        event.root_x = event.win_x;
        event.root_y = event.win_y;
        event.state = state;
        event.click_count = 1;
        event.moved = FALSE;
        event.code = 1;
        return event;
    }

    FXMainWindow* window = nullptr;
    FXTreeList* toolkit = nullptr;
    recordedTreeList* recorded = nullptr;
    selectionLog toolkitLog, recordedLog;
};

// Random steps of every kind, in each selection mode.
TEST_F(RecordedTreeListTest, SelectsAsTheToolkitsTreeDoes) {
    const FXuint modes[] = {TREELIST_EXTENDEDSELECT, TREELIST_MULTIPLESELECT, TREELIST_SINGLESELECT,
                            TREELIST_BROWSESELECT};
    const FXuint keys[] = {KEY_Up, KEY_Down, KEY_Home, KEY_End, KEY_Page_Up, KEY_Page_Down, KEY_Left, KEY_Right, KEY_space};
    const FXuint states[] = {0, SHIFTMASK, CONTROLMASK};
    for (FXuint mode : modes) {
        SCOPED_TRACE(mode);
        build(mode);
        std::mt19937 random(11 + mode);
        for (int step = 0; step < 3000; step++) {
            const long place = (long)(random() % 1000);
            const FXbool notify = random() % 4 != 0;
            const FXuint state = states[random() % 3];
            std::string name;
            switch (random() % 14) {
            case 0:
                name = "select";
                both(place, [&](FXTreeList* t, FXTreeItem* e) { t->selectItem(e, notify); });
                break;
            case 1:
                name = "deselect";
                both(place, [&](FXTreeList* t, FXTreeItem* e) { t->deselectItem(e, notify); });
                break;
            case 2:
                name = "toggle";
                both(place, [&](FXTreeList* t, FXTreeItem* e) { t->toggleItem(e, notify); });
                break;
            case 3:
                name = "kill";
                both(-1, [&](FXTreeList* t, FXTreeItem*) { t->killSelection(notify); });
                break;
            case 4:
                name = "anchor";
                both(place, [&](FXTreeList* t, FXTreeItem* e) { t->setAnchorItem(e); });
                break;
            case 5:
                name = "extend";
                both(place, [&](FXTreeList* t, FXTreeItem* e) { t->extendSelection(e, notify); });
                break;
            case 6:
                name = "expand or collapse";
                both(place, [&](FXTreeList* t, FXTreeItem* e) {
                    if (e->isExpanded())
                        t->collapseTree(e, notify);
                    else
                        t->expandTree(e, notify);
                });
                break;
            case 7:
                name = "current";
                both(place, [&](FXTreeList* t, FXTreeItem* e) { t->setCurrentItem(e, notify); });
                break;
            case 8:
            case 9: {
                FXEvent key;
                key.code = keys[random() % (sizeof keys / sizeof keys[0])];
                key.state = state;
                key.text = FXString::null;
                name = "key " + std::to_string(key.code) + " state " + std::to_string(state);
                send(SEL_KEYPRESS, key);
                send(SEL_KEYRELEASE, key);
                break;
            }
            case 10:
            case 11: {
                // A click, or a press, a move of the pointer with its button
                // down, and a release elsewhere.
                FXEvent press = pointer(random, state);
                FXEvent release = random() % 2 ? press : pointer(random, state);
                name = "click state " + std::to_string(state);
                send(SEL_LEFTBUTTONPRESS, press);
                if (release.win_y != press.win_y) {
                    release.moved = TRUE;
                    FXEvent motion = release;
                    motion.state |= LEFTBUTTONMASK;
                    send(SEL_MOTION, motion);
                }
                send(SEL_LEFTBUTTONRELEASE, release);
                // The trees scroll alike: laid out again before the next click.
                for (FXTreeList* t : {toolkit, (FXTreeList*)recorded}) t->layout();
                break;
            }
            case 12:
                name = "remove";
                both(place, [&](FXTreeList* t, FXTreeItem* e) {
                    if (!e || (!e->getParent() && !e->getNext() && !e->getPrev())) return;
                    // The recorded tree's own removal: the toolkit's is no virtual one.
                    if (t == recorded)
                        recorded->removeItem(e, notify);
                    else
                        t->removeItem(e, notify);
                });
                break;
            default: {
                name = "append";
                const bool atTop = random() % 4 == 0;
                both(place, [&](FXTreeList* t, FXTreeItem* e) { t->appendItem(atTop ? nullptr : e, "new"); });
                break;
            }
            }
            expectSame(name + " at step " + std::to_string(step));
            if (HasFailure()) return;
            if (step % 100 == 0) {
                // Laid out and painted now and then, as between a user's steps.
                settle();
            }
        }
        delete window;
        window = nullptr;
    }
}

// The entry at a point, against the toolkit's walk from the top of the same
// tree, as the tree changes, scrolls and is laid out or waits to be: points
// up and down the view and past its ends, in turn, so that each search
// starts from where the last one ended.
TEST_F(RecordedTreeListTest, FindsTheEntryAtAPointAsTheToolkitsTreeDoes) {
    build(TREELIST_EXTENDEDSELECT);
    std::mt19937 random(5);
    for (int step = 0; step < 600; step++) {
        std::vector<FXTreeItem*> entries = everyEntry(recorded);
        FXTreeItem* e = entries.empty() ? nullptr : entries[random() % entries.size()];
        switch (random() % 6) {
        case 0:
            if (e) e->isExpanded() ? recorded->collapseTree(e) : recorded->expandTree(e);
            break;
        case 1:
            // Often the entry last found, or the one above it.
            if (random() % 2) e = recorded->getItemAt(10, (FXint)(random() % (FXuint)recorded->getHeight()));
            if (e && random() % 2 && e->getParent()) e = e->getParent();
            if (e && (e->getParent() || e->getNext() || e->getPrev())) recorded->removeItem(e);
            // Laid out before any point is asked for, at times.
            if (random() % 2) recorded->layout();
            break;
        case 2:
            recorded->appendItem(random() % 4 ? e : nullptr, "new");
            break;
        case 3:
            recorded->setPosition(0, -(FXint)(random() % (FXuint)std::max(1, recorded->getContentHeight())));
            break;
        default:
            // Laid out, as between a user's steps.
            recorded->layout();
            break;
        }
        for (int k = 0; k < 40; k++) {
            const FXint y = (FXint)(random() % (FXuint)(recorded->getHeight() + 40)) - 20;
            const FXint x = (FXint)(random() % 200);
            ASSERT_EQ(recorded->getItemAt(x, y), recorded->FXTreeList::getItemAt(x, y)) << "step " << step << ", y " << y;
        }
    }
}

}  // namespace

namespace {

// The walks in tree order, against a walk of every entry.
class TreeOrderTest : public gui::GuiTest, public treeSelection {};

// The set in tree order as a walk of every entry takes it; with
// topmostOnly, without those below another entry of the set.
std::vector<FXTreeItem*> walkedInOrder(FXTreeList* tree, const treeSelection::entrySet& set, bool topmostOnly) {
    std::vector<FXTreeItem*> out;
    for (FXTreeItem* e = tree->getFirstItem(); e; e = nextInTree(e)) {
        bool covered = false;
        for (FXTreeItem* up = e->getParent(); topmostOnly && up; up = up->getParent()) covered = covered || set.count(up);
        if (set.count(e) && !covered) out.push_back(e);
    }
    return out;
}

TEST_F(TreeOrderTest, SetsComeInTheOrderOfAWalkOfEveryEntry) {
    FXTreeList tree(app()->getRootWindow());
    std::mt19937 random(5);
    // Ten top entries, some with up to forty children, some of those with a few of their own.
    for (int i = 0; i < 10; i++) {
        FXTreeItem* top = tree.appendItem(nullptr, "top");
        for (int j = (int)(random() % 40); j > 0; j--) {
            FXTreeItem* child = tree.appendItem(top, "child");
            for (int k = (int)(random() % 4) - 2; k > 0; k--) tree.appendItem(child, "grandchild");
        }
    }
    std::vector<FXTreeItem*> entries = everyEntry(&tree);
    for (int round = 0; round < 300; round++) {
        entrySet set;
        // From one entry to all of them.
        const size_t size = round == 0 ? entries.size() : 1 + random() % (round % 3 ? 6 : entries.size());
        while (set.size() < size) set.insert(entries[random() % entries.size()]);
        for (bool topmost : {false, true})
            ASSERT_EQ(inTreeOrder(&tree, set, topmost), walkedInOrder(&tree, set, topmost)) << round << " " << topmost;
        FXTreeItem* a = entries[random() % entries.size()];
        FXTreeItem* b = entries[random() % entries.size()];
        EXPECT_EQ(beforeInTree(a, b), placeOf(entries, a) < placeOf(entries, b)) << round;
    }
    EXPECT_TRUE(inTreeOrder(&tree, entrySet(), false).empty());
}

}  // namespace

namespace {

// The flat set of entries against the standard library's: random inserts and
// erases (its array growing and shrinking as they go), then the same
// entries, counted, found and walked.
TEST(TreeEntrySetTest, HoldsWhatAStandardSetHolds) {
    // Only their addresses are looked at.
    std::vector<char> entries(5000);
    std::mt19937 random(9);
    treeEntrySet flat;
    std::set<FXTreeItem*> standard;
    for (int round = 0; round < 200000; round++) {
        FXTreeItem* e = reinterpret_cast<FXTreeItem*>(&entries[random() % (round < 100000 ? entries.size() : 300)]);
        if (random() % (round < 100000 ? 3 : 2)) {
            ASSERT_EQ(flat.insert(e), standard.insert(e).second) << round;
        } else {
            ASSERT_EQ(flat.erase(e), standard.erase(e)) << round;
        }
        if (round % 9973 == 0) {
            ASSERT_EQ(flat.size(), standard.size()) << round;
            std::set<FXTreeItem*> walked(flat.begin(), flat.end());
            ASSERT_EQ(walked, standard) << round;
            for (char& each : entries) {
                FXTreeItem* e = reinterpret_cast<FXTreeItem*>(&each);
                ASSERT_EQ(flat.count(e), standard.count(e)) << round;
            }
        }
    }
    treeEntrySet copy = flat, moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved, flat);
    flat.clear();
    EXPECT_TRUE(flat.empty());
    EXPECT_EQ(flat.begin(), flat.end());
    EXPECT_NE(moved, flat);
}

}  // namespace
