// The search results over many rows in the real main window, for the
// commands over the chosen rows: a folder of apples and pears over two
// categories and several days (the apples the rows, the pears the rest),
// Find by OK, every row chosen with a click and Shift+End, and the
// collection read back whole.
#pragma once
#include "collection/search_results.h"
#include "engine/categories.h"
#include "framework/item_list.h"
#include "framework/progress_dialog.h"
#include "gui/later.h"
#include "language_fixture.h"

#include <fxkeys.h>

#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

// The collection in memory, every record in its list's order with its
// address, id, texts and category, with withCategories the categories, and
// the counts: what a command over chosen records changed, or a Cancel or a
// kill left as before.
inline std::string collectionState(bool withCategories) {
    std::ostringstream o;
    for (elem* e = elem_list; e; e = e->next)
        o << (const void*)e << " " << e->id << " [" << e->q << "|" << e->a << "] c" << e->ctgr << " d" << e->tmtrpt
          << "\n";
    for (elem_queue* q = queue_list; q; q = q->next)
        o << (const void*)q << " queued " << q->id << " [" << q->q << "|" << q->a << "] c" << q->ctgr << "\n";
    if (withCategories)
        for (int i = 0; i < get_cat_count(); i++) o << "category " << get_cat(i)->id << " " << get_cat(i)->name << "\n";
    o << get_elem_count() << " " << get_elq_count() << "\n";
    return o.str();
}

class ChosenRowsTest : public LanguageWindowBase {
protected:
    static constexpr int kApples = 200, kPears = 100, kQueuedApples = 60, kQueuedPears = 20;
    // The first queued apples are learning apples' twins (the same texts and
    // category): moved to the queue, those learning apples are discarded.
    static constexpr int kTwins = 2;

    // A folder of this size gets the backups offer once opened: made already.
    std::string moreSettings() const override { return "splash=0\nbackup_dialog_displayed=2000000000\n"; }

    void SetUp() override {
        LanguageWindowBase::SetUp();
        app()->reg().writeIntEntry("Search Results", "xpos", 770);
        app()->reg().writeIntEntry("Search Results", "ypos", 10);
        app()->reg().writeIntEntry("Search Results", "width", 480);
    }
    void TearDown() override {
        steppedWorkHeld = false;
        laters.clear();
        LanguageWindowBase::TearDown();
    }

    // The learning apple i's question.
    static std::string appleQuestion(int i) {
        std::string q = "apple " + std::to_string(i);
        if (i < 2) q += "<img>imgs/apples.png</img>";
        if (i == 2) q += "<img>imgs/shared.png</img>";
        return q;
    }
    // Apples and pears over two categories and several days, queued ones of
    // both; two apples name an image only apples use, an apple and a pear
    // share another. A third category, "Crate", is empty. The learning
    // apples' ids count from `firstAppleId`.
    std::string fruitFolder(u32 firstAppleId = 1600000000) {
        const std::string folder = makeFolder([firstAppleId] {
            int basket = find_or_add_cat("Basket", 0);
            find_or_add_cat("Crate", basket);
            for (int i = 0; i < kApples; i++)
                addItem(firstAppleId + i, appleQuestion(i).c_str(), "fruit", i % 2 ? basket : 0, i % 7 - 3);
            for (int i = 0; i < kPears; i++) {
                std::string q = "pear " + std::to_string(i);
                if (i == 0) q += "<img>imgs/shared.png</img>";
                addItem(1600001000 + i, q.c_str(), "fruit", i % 2 ? basket : 0, i % 5 - 2);
            }
            for (int i = 0; i < kTwins; i++) new_elq(appleQuestion(10 + i).c_str(), "fruit", i % 2 ? basket : 0);
            for (int i = kTwins; i < kQueuedApples; i++)
                new_elq(("apple queued " + std::to_string(i)).c_str(), "fruit", i % 2 ? basket : 0);
            for (int i = 0; i < kQueuedPears; i++) new_elq(("pear queued " + std::to_string(i)).c_str(), "fruit", 0);
        });
        mkdir((folder + "imgs").c_str(), 0755);
        write_file(folder + "imgs/apples.png", "apples");
        write_file(folder + "imgs/shared.png", "shared");
        return folder;
    }

    static std::string state() { return collectionState(false); }
    // The questions of the records in their lists' order, which start with
    // `prefix`.
    static std::vector<std::string> questions(const std::string& prefix) {
        std::vector<std::string> out;
        for (elem* e = elem_list; e; e = e->next)
            if (std::string(e->q).compare(0, prefix.size(), prefix) == 0) out.push_back(e->q);
        for (elem_queue* q = queue_list; q; q = q->next)
            if (std::string(q->q).compare(0, prefix.size(), prefix) == 0) out.push_back(std::string("queued ") + q->q);
        return out;
    }

    search_results* results() { return static_cast<search_results*>(window->searchResults); }
    // Find "apple" with OK over the scope (0 all, 1 learning items, 2 the
    // queue): every apple of it is a row.
    void findApples(int scope = 0) {
        theApp->searchScope = scope;
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
        window->questionArea->setText("apple");
        window->handle(app(), FXSEL(SEL_COMMAND, vd_window::ID_OK), nullptr);
        ASSERT_TRUE(runUntil([&] { return results() && results()->shown(); }));
        ASSERT_EQ(results()->getList()->getNumItems(),
                  (scope != 2 ? kApples : 0) + (scope != 1 ? kQueuedApples : 0));
    }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        FXList* list = results()->getList();
        for (int i = 0; i < list->getNumItems(); i++) out.push_back(list->getItemText(i).text());
        return out;
    }
    // Every row chosen with the real pointer and keys: a click on the first,
    // Shift+End.
    void chooseAllRows() {
        itemList* list = results()->getList();
        input().focus(results());
        input().moveTo(list, 40, list->getItemHeight(0) / 2);
        input().pressButton(1);
        input().releaseButton(1);
        ASSERT_TRUE(runUntil([&] { return list->isItemSelected(0); }));
        input().tapKey(KEY_End, SHIFTMASK);
        ASSERT_TRUE(runUntil([&] { return list->getNumSelected() == list->getNumItems(); }));
    }
    bool saved() const { return !window->savingFlags && !window->saveHeld && window->autosaveFlags == 0; }
    std::vector<std::unique_ptr<gui::Later>> laters;  // the steps taken from timers
};
