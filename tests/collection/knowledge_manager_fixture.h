// The knowledge manager's tests: a database folder opened by the engine and
// filled with a small collection, a stand-in main window that deletes and
// re-queues through the engine and has a real question area, and helpers
// that find entries by their labels.
#pragma once
#include <string>
#include <vector>

#include "collection/knowledge_manager.h"
#include "collection_fixture.h"
#include "engine_main_window.h"
#include "editor/mytext.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "gui/find_widget.h"
#include "temp_dir.h"

// The engine-backed main window with a real question area, which shows the
// texts the knowledge manager asks for.
class kmMainWindow : public engineMainWindow {
public:
    explicit kmMainWindow(FXApp* a) : engineMainWindow(a, 600, 400) {
        questionArea = new myText(this, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    }
    void showBrowsingTexts(const char* question, const char* answer) override {
        engineMainWindow::showBrowsingTexts(question, answer);
        questionArea->setTextFiltered(question);
    }
};

class KnowledgeManagerTest : public CollectionTest {
protected:
    static constexpr u32 kId = (u32)(kStart + 86400 * 5);  // a creation time within the collection's life

    fakeMainWindow* makeMainWindow() override { return new kmMainWindow(app()); }
    kmMainWindow* engineMain() { return static_cast<kmMainWindow*>(main); }

    void SetUp() override {
        CollectionTest::SetUp();
        lastKmEntry = -1;
        db = folder.path() + "/db/";
        ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
        vd_init(db.c_str());
        time_of_start = kStart;
        build();
    }
    void TearDown() override {
        delete window;
        window = nullptr;
        vd_deinit(1);
        CollectionTest::TearDown();
    }

    // The collection: "root" with an item; "Languages" under it with three
    // items and two queued items, an empty "Empty" with an empty "Deeper"
    // inside; the root "Zeta" whose child "Late child" stands before it in
    // the table and holds one item. Soft stick Apfel -> Katze, hard stick
    // Hund -> Katze.
    void build() {
        languages = find_or_add_cat("Languages", 0);
        empty = find_or_add_cat("Empty", languages);
        deeper = find_or_add_cat("Deeper", empty);
        late = find_or_add_cat("Late child", -1);
        zeta = find_or_add_cat("Zeta", -1);
        categories[late]->parent = (u16)zeta;
        set_cats_sorted(0);
        rootItem = item("Root question", "Root answer", 0, 99, kId + 20);
        hund = item("<b>Hund</b> <img>dog.png</img>\nanimal", "dog", languages, 120, kId + 5);
        apfel = item("Apfel", "apple", languages, 105, kId + 9);
        katze = item("Katze", "cat", languages, 110, kId + 1);
        lateItem = item("Late item", "late answer", late, 130, kId + 30);
        brot = new_elq("Brot", "bread", languages);
        zug = new_elq("Zug", "train", languages);
        apfel->sstick = katze->id;
        hund->hstick = katze->id;
        mark_db_modified();
    }

    elem* item(const char* q, const char* a, int ctgr, u16 day, u32 id) {
        return addItem(day, 1, 0, 3, id, (u16)ctgr, q, a);
    }

    void open(elem* shown = nullptr, elem_queue* queuedShown = nullptr) {
        window = new knowledge_manager(main, shown, queuedShown);
        window->execute(PLACEMENT_SCREEN);
        runUntilIdle();
    }
    FXTreeList* tree() { return window->getTree(); }

    // Every entry in tree order, also inside collapsed entries.
    std::vector<FXTreeItem*> allEntries() {
        std::vector<FXTreeItem*> out;
        for (FXTreeItem* e = tree()->getFirstItem(); e;) {
            out.push_back(e);
            if (e->getFirst()) {
                e = e->getFirst();
                continue;
            }
            while (e && !e->getNext()) e = e->getParent();
            if (e) e = e->getNext();
        }
        return out;
    }
    FXTreeItem* entry(const std::string& label) {
        for (FXTreeItem* e : allEntries())
            if (knowledge_manager::entryLabel(e) == label.c_str()) return e;
        return nullptr;
    }
    std::vector<std::string> childLabels(FXTreeItem* parent) {
        std::vector<std::string> out;
        for (FXTreeItem* e = parent ? parent->getFirst() : tree()->getFirstItem(); e; e = e->getNext())
            out.push_back(knowledge_manager::entryLabel(e).text());
        return out;
    }
    std::string parentLabel(const std::string& label) {
        FXTreeItem* e = entry(label);
        return e && e->getParent() ? knowledge_manager::entryLabel(e->getParent()).text() : "";
    }
    // The icon's name: empty, category, queued, item, partner.
    static std::string iconOf(FXTreeItem* e) {
        const char* names[] = {"empty", "queued", "category", "item", "partner"};
        for (int i = 0; i < 5; i++)
            if (e->getClosedIcon() == kmEntryIcons[i]) return names[i];
        return "?";
    }
    void choose(const std::vector<std::string>& labels) {
        tree()->killSelection(true);
        for (const std::string& l : labels) {
            FXTreeItem* e = entry(l);
            ASSERT_TRUE(e) << l;
            tree()->selectItem(e, true);
        }
        tree()->setCurrentItem(entry(labels.front()), false);
    }
    void click(const std::string& label) {
        FXTreeItem* e = entry(label);
        ASSERT_TRUE(e) << label;
        tree()->setCurrentItem(e, false);
        window->handle(tree(), FXSEL(SEL_CLICKED, knowledge_manager::ID_TREE), e);
    }
    void command(FXSelector id, void* ptr = nullptr) { window->handle(app(), FXSEL(SEL_COMMAND, id), ptr); }
    void setFilter(int row) {
        window->getFilterList()->setCurrentItem(row);
        window->handle(window->getFilterList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_FILTER), (void*)(FXival)row);
    }
    void setSort(int row) {
        window->getSortList()->setCurrentItem(row);
        window->handle(window->getSortList(), FXSEL(SEL_COMMAND, knowledge_manager::ID_SORT), (void*)(FXival)row);
    }
    void expand(const std::string& label) { tree()->expandTree(entry(label), true); }
    // A point on the entry's label, in the tree's coordinates; scrolled to
    // and drawn first unless `show` is false.
    bool pointOf(FXTreeItem* e, FXint& x, FXint& y, bool show = true) {
        if (show) {
            tree()->makeItemVisible(e);
            settle();
        }
        return gui::treeLabelPoint(tree(), e, x, y);
    }
    // Clicks on an entry's label, where it is in sight, with the real pointer.
    void clickEntry(const std::string& label, int clicks = 1) {
        FXTreeItem* e = entry(label);
        FXint x, y;
        ASSERT_TRUE(e && pointOf(e, x, y, false)) << label;
        input().moveTo(tree(), x, y);
        for (int i = 0; i < clicks; i++) {
            input().pressButton(1);
            input().releaseButton(1);
        }
    }

    // Presses on one entry, moves in steps and releases over the other once
    // the tree, as the drop target, has accepted the drag there.
    void drag(const std::string& from, const std::string& onto) {
        FXint tx, ty;
        ASSERT_TRUE(pointOf(entry(onto), tx, ty)) << onto;
        dragTo(entry(from), tx, ty, true);
    }
    // The same, released on the tree's empty space below its entries, which
    // takes no drop.
    void dragBelowTheEntries(FXTreeItem* from) {
        FXint y = tree()->getHeight() - 4;
        ASSERT_EQ(tree()->getItemAt(20, y), nullptr) << "room below the entries";
        dragTo(from, 20, y, false);
    }
    void dragTo(FXTreeItem* from, FXint tx, FXint ty, bool onEntry) {
        FXint fx, fy;
        ASSERT_TRUE(from && pointOf(from, fx, fy));
        input().focus(window);
        settle();
        ASSERT_TRUE(dragHeldTo(tree(), fx, fy, tx, ty)) << "the drag began";
        if (onEntry) {
            ASSERT_NE(tree()->didAccept(), DRAG_REJECT) << "accepted there";
        } else {
            ASSERT_EQ(tree()->didAccept(), DRAG_REJECT) << "no entry takes it there";
        }
        input().releaseButton(1);
        ASSERT_TRUE(runUntil([&] { return app()->getDragWindow() == nullptr; })) << "the drag ended";
        runUntilIdle();
        // No double click with the next drag's press.
        runFor(app()->getClickSpeed() + 100);
    }

    // Writes the database and opens it again from its files.
    void reload() {
        ASSERT_EQ(save_all(0), 0);
        vd_deinit(1);
        engine_reset();
        vd_init(db.c_str());
    }
    elem* itemWithQuestion(const char* q) {
        for (elem* e = elem_list; e; e = e->next)
            if (!strcmp(e->q, q)) return e;
        return nullptr;
    }
    elem_queue* queuedWithQuestion(const char* q) {
        for (elem_queue* e = queue_list; e; e = e->next)
            if (!strcmp(e->q, q)) return e;
        return nullptr;
    }
    int categoryNamed(const char* name) {
        for (int i = 0; i < get_cat_count(); i++)
            if (!strcmp(get_cat(i)->name, name)) return i;
        return -1;
    }

    TempDir folder;
    std::string db;
    knowledge_manager* window = nullptr;
    int languages = 0, empty = 0, deeper = 0, late = 0, zeta = 0;
    elem *rootItem = nullptr, *hund = nullptr, *apfel = nullptr, *katze = nullptr, *lateItem = nullptr;
    elem_queue *brot = nullptr, *zug = nullptr;
};
