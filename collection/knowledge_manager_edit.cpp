// The knowledge manager's editing commands: the tree's context menu and the
// commands of its buttons and keys. Each changes the engine's data directly or
// through the main window, then updates the entries concerned in place (the
// whole tree is rebuilt only after categories were deleted).
#include <algorithm>
#include <memory>
#include <unordered_set>

#include "collection/cat_list_dialog.h"
#include "collection/knowledge_manager.h"
#include "collection/manager_dialogs.h"
#include "collection/tree_label.h"
#include "editor/backcolor_dialog11.h"
#include "editor/cat_img_dialog.h"
#include "engine/categories.h"
#include "engine/log.h"
#include "framework/app.h"
#include "framework/button_row.h"
#include "framework/chosen_set_command.h"
#include "framework/category_name_dialog.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/pointer_menu.h"
#include "framework/progress_dialog.h"

// ---- The selection ----------------------------------------------------------------

int knowledge_manager::selectionKinds() {
    int c = 0;
    for (FXTreeItem* e : selectedEntries) c |= isCategoryEntry(e) ? 2 : 1;
    return c;
}

bool knowledge_manager::onlyCategoriesSelected() {
    for (FXTreeItem* e : selectedEntries)
        if (!isCategoryEntry(e)) return false;
    return true;
}

void knowledge_manager::collectEntriesBelow(FXTreeItem* category, std::vector<FXTreeItem*>& out) {
    if (!category->isExpanded()) sortChildren(category);
    for (FXTreeItem* e = category->getFirst(); e; e = nextInTree(e, category)) {
        if (!isCategoryEntry(e)) out.push_back(e);
        else if (!e->isExpanded()) sortChildren(e);
    }
}

// Selected entries are taken in tree order, so that what the commands do and
// write does not depend on the order of clicks; an entry below a selected
// category comes with the category, once. In slices (chosenInOrder), false
// when they did not all come: tens of thousands put in order at once hold
// the window for several frames.
bool knowledge_manager::collectSelectedItems(std::vector<FXTreeItem*>& entries, bool inSlices) {
    entries.clear();
    std::vector<FXTreeItem*> order;
    if (inSlices) {
        std::vector<entryRecord> chosen;
        if (!chosenInOrder(selectedEntries, true, chosen)) return false;
        order.reserve(chosen.size());
        for (const entryRecord& r : chosen) order.push_back(r.entry);
    } else {
        order = inTreeOrder(tree, selectedEntries, true);
    }
    for (FXTreeItem* e : order) {
        if (isCategoryEntry(e))
            collectEntriesBelow(e, entries);
        else
            entries.push_back(e);
    }
    return true;
}

bool knowledge_manager::isBelow(FXTreeItem* entry, FXTreeItem* ancestor) const {
    for (FXTreeItem* e = entry ? entry->getParent() : nullptr; e; e = e->getParent())
        if (e == ancestor) return true;
    return false;
}

// Learning and queued items that deleting the categories (with their
// sub-categories) takes along, whatever the filter shows, appended to
// `records`: the lists walked a slice at a time with the events between
// (under the progress dialog when that takes long), again from their heads
// when the events changed them. False when the user cancelled there.
bool knowledge_manager::recordsInCategories(const std::vector<u16>& ids, std::vector<entryRecord>& records) {
    if (ids.empty()) return true;
    const size_t chosen = records.size();
    steppedWork work(this, langText("Deleting", "Kasowanie"),
                     langText("Gathering the chosen elements...", "Zbieranie zaznaczonych elementów..."));
    return work.through([&] {
        records.resize(chosen);
        int count = get_cat_count();
        std::vector<char> going(count, 0);
        for (u16 id : ids) {
            int index = cat_index_by_id(id);
            if (index >= 0) going[index] = 1;
        }
        // A category goes when it or one of its ancestors is chosen.
        mark_subtrees(going);
        // Room for them all at once (the queue's are not counted by
        // category): a vector of a few hundred thousand grown as they come
        // copies itself whole within one slice.
        const int* items = items_per_category(count);
        size_t room = chosen + (size_t)get_elq_count();
        for (int i = 0; i < count; i++) room += going[i] ? (size_t)items[i] : 0;
        records.reserve(room);
        auto gather = [&](auto* head, kmEntryKind kind) {
            size_t walked = 0;
            for (auto* r = head; r; r = r->next) {
                if (r->ctgr < count && going[r->ctgr]) records.push_back({nullptr, kind, r, 0});
                if (++walked % kRecordsWalkedPerSlice == 0 && !work.step()) return false;
            }
            return true;
        };
        return gather(elem_list, KM_ITEM) && gather(queue_list, KM_QUEUED);
    });
}

// ---- The context menu -------------------------------------------------------------

long knowledge_manager::onPopup(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    if (event->moved) return 1;
    int c = selectionKinds();
    FXTreeItem* pointed = tree->getItemAt(event->win_x, event->win_y);
    if (pointed && tree->hitItem(pointed, event->win_x, event->win_y))
        c |= 4;
    else
        pointed = nullptr;
    FXMenuPane menu(this);
    FXMenuPane exportMenu(this);
    FXMenuPane settingsMenu(this);
    fillPopup(&menu, &exportMenu, &settingsMenu, c, pointed);
    popUpAtPointer(&menu, event);
    return 1;
}

// The pane of one category's settings: its colours, fonts and images.
void knowledge_manager::fillCategorySettings(FXMenuPane* settingsMenu) {
    new FXMenuCommand(settingsMenu,
                      langText("Change &Background Color...\t\tChange background color for items in the category.",
                               "Zmień kolor tła...\t\tZmienia kolor tła dla elementów tej kategorii."),
                      colorIcon, this, ID_BACK_COLOR);
    new FXMenuCommand(settingsMenu,
                      langText("Change Default Font Color...\t\tChange default font color for items in the category.",
                               "Zmień domyślny kolor czcionki...\t\tZmienia domyślny kolor czcionki dla "
                               "elementów tej kategorii."),
                      colorIcon, this, ID_FONT_COLOR);
    new FXMenuSeparator(settingsMenu);
    new FXMenuCommand(settingsMenu,
                      langText("Questions Font...\t\tChange question font for items in the the category.",
                               "Czcionka pytań\t\tZmienia czcionkę pytań elementów tej kategorii."),
                      fontIcon, this, ID_QUESTION_FONT);
    new FXMenuCommand(settingsMenu,
                      langText("Answers Font...\t\tChange answer font for items in the category.",
                               "Czcionka odpowiedzi...\t\tZmienia czcionkę odpowiedzi elementów tej kategorii."),
                      fontIcon, this, ID_ANSWER_FONT);
    new FXMenuSeparator(settingsMenu);
    new FXMenuCommand(settingsMenu, langText("Questions/Answers Images...", "Obrazki pytań/odpowiedzi..."),
                      imagesIcon, this, ID_CATEGORY_IMAGES);
}

void knowledge_manager::fillPopup(FXMenuPane* menuPane, FXMenuPane* exportPane, FXMenuPane* settingsPane, int c,
                                  FXTreeItem* pointed) {
    FXMenuPane& menu = *menuPane;
    FXMenuPane& exportMenu = *exportPane;
    FXMenuPane& settingsMenu = *settingsPane;
    fillExportMenu(&exportMenu, this, ID_EXPORT_TN, true);
    const char* newCategoryText = langText("Create New Category...", "Stwórz nową kategorię...");
    auto addCreateAndExport = [&] {
        new FXMenuCommand(&menu, newCategoryText, newCategoryIcon, this, ID_NEW_CATEGORY);
        new FXMenuSeparator(&menu);
        new FXMenuCascade(&menu, langText("Export", "Eksport"), exportIcon, &exportMenu);
    };
    if (c == 0) {
        new FXMenuCommand(&menu, newCategoryText, newCategoryIcon, this, ID_NEW_CATEGORY);
    } else if (c < 4) {
        addCreateAndExport();
    } else {
        bool one = selectedEntries.size() == 1;
        FXTreeItem* only = one ? *selectedEntries.begin() : nullptr;
        bool oneCategory = one && isCategoryEntry(only);
        if (one) {
            new FXMenuCommand(&menu, oneCategory ? langText("Rename", "Zmień nazwę") : langText("Edit", "Edytuj"), editIcon,
                              this, ID_EDIT);
            if (elem* item = entryItem(pointed)) {
                if (item->hstick)
                    new FXMenuCommand(&menu, langText("Remove hard-stick", "Usuń mocne-sklejenie"), removeStickIcon, this,
                                      ID_REMOVE_STICK);
                else if (item->sstick)
                    new FXMenuCommand(&menu, langText("Remove soft-stick", "Usuń miękkie-sklejenie"), removeStickIcon,
                                      this, ID_REMOVE_STICK);
            }
        }
        newPopupCommand(&menu, FXString(langText("Delete", "Skasuj")) + "\tDel", deleteIcon, this, ID_DELETE);
        new FXMenuSeparator(&menu);
        if (oneCategory) {
            bool up = pointed->getPrev() && isCategoryEntry(pointed->getPrev());
            bool down = pointed->getNext() && isCategoryEntry(pointed->getNext());
            if (up) newPopupCommand(&menu, FXString(langText("Move Up", "W górę")) + "\tF1", moveUpIcon, this, ID_MOVE_UP);
            if (down)
                newPopupCommand(&menu, FXString(langText("Move Down", "W dół")) + "\tF2", moveDownIcon, this, ID_MOVE_DOWN);
            if (up || down) new FXMenuSeparator(&menu);
        }
        if (c < 6 && !isCategoryEntry(pointed))
            new FXMenuCommand(&menu, langText("Change Category...", "Zmień kategorię..."), changeCategoryIcon, this,
                              ID_CHANGE_CATEGORY);
        new FXMenuCommand(&menu, langText("Copy To The Queue With Inverted Q/A...", "Kopiuj do kolejki odwracając pyt./odp."),
                          copyInvertedIcon, this, ID_COPY_INVERTED);
        bool anyItem = std::any_of(selectedEntries.begin(), selectedEntries.end(),
                                   [](FXTreeItem* e) { return entryKind(e) == KM_ITEM; });
        if (anyItem) {
            newPopupCommand(&menu,
                            langText("Move To The Queue\tCtrl+Q\tReset learning data and move to the queue.",
                                     "Zresetuj naukę\tCtrl+Q\tZresetuj naukę i przenieś do kolejki elementów "
                                     "czekających na wejście do procesu nauki."),
                            moveToQueueIcon, this, ID_RESET);
            new FXMenuSeparator(&menu);
        }
        if (oneCategory) {
            fillCategorySettings(&settingsMenu);
            new FXMenuCascade(&menu, langText("Category Settings", "Ustawienia kategorii"), settingsIcon, &settingsMenu);
            new FXMenuSeparator(&menu);
            new FXMenuCommand(&menu, langText("Create New Subcategory...", "Stwórz nową podkategorię..."), newCategoryIcon,
                              this, ID_NEW_SUBCATEGORY);
        }
        addCreateAndExport();
    }
}

// ---- Edit or rename ---------------------------------------------------------------

void knowledge_manager::renameCategory(FXTreeItem* entry, const FXString& typed) {
    int index = cat_index_by_id((u16)entryCategoryId(entry));
    category* c = get_cat(index);
    if (!c) return;
    // The name is stored the way every other path stores one, so that the
    // files that carry it between quotes stay readable.
    char name[MAX_CAT_NAME + 1];
    if (!clean_cat_name(typed.text(), name)) return;
    int parent = c->parent == index ? -1 : c->parent;
    if (cat_name_exists(name, parent)) {
        myMessageBox::information(this, MBOX_OK, langText("Category Already Exists", "Kategoria już istnieje"), "%s",
                                  langText("Category having the name already exists.", "Kategoria o tej nazwie już istnieje."));
        return;
    }
    rename_cat(index, name);
    tree->setItemText(entry, get_cat(index)->name);
    tree->update();
    mainWindow->requestAutosave(SAVE_ITEM_DATA);
}

long knowledge_manager::onCmdEdit(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    FXTreeItem* entry = tree->getCurrentItem();
    if (!entry) return 1;
    if (isCategoryEntry(entry)) {
        category* c = get_cat(cat_index_by_id((u16)entryCategoryId(entry)));
        if (!c) return 1;
        editCategoryName dialog(this, FXString(c->name));
        if (dialog.execute(PLACEMENT_CURSOR)) renameCategory(entry, dialog.getName());
        return 1;
    }
    mainWindow->storeShownItem(false);
    if (elem* item = entryItem(entry))
        mainWindow->editItem(item);
    else
        mainWindow->editQueueItem(entryQueued(entry));
    closeWindow(false);
    return 1;
}

// ---- Delete ---------------------------------------------------------------------------

long knowledge_manager::onCmdDelete(FXObject*, FXSelector sel, void*) {
    if (!finishFill()) return 1;
    if (selectedEntries.empty()) return 1;
    bool single = selectedEntries.size() == 1 && !isCategoryEntry(*selectedEntries.begin());
    // What others free from the gathering on, through the question, to the
    // command's first part.
    record_watch watch;
    // The chosen entries in tree order, a slice at a time.
    std::vector<entryRecord> entries;
    if (!chosenInOrder(selectedEntries, false, entries)) return 1;
    std::vector<u16> categoryIds;
    for (const entryRecord& e : entries)
        if (e.kind == KM_CATEGORY) categoryIds.push_back(e.category);
    // The chosen items first, in tree order, then those the categories take along.
    std::vector<entryRecord> records;
    for (const entryRecord& e : entries)
        if (e.kind != KM_CATEGORY) records.push_back(e);
    const size_t chosenItems = records.size();
    if (!recordsInCategories(categoryIds, records)) return 1;
    int itemsGoing = (int)(records.size() - chosenItems);
    // Shift+Del goes without a question, unless categories take items with them.
    if (FXSELID(sel) == ID_DELETE || itemsGoing > 0) {
        FXString question;
        if (entries.size() > 1)
            question = langText("Delete selected elements?", "Skasować zaznaczone elementy?");
        else if (single)
            question = langText("Delete selected element?", "Skasować zaznaczony element?");
        else
            question = langText("Delete selected category?", "Skasować zaznaczoną kategorię?");
        // A category takes its items with it: the question says how many.
        if (itemsGoing > 0)
            question += FXString().format(langText("\nItems deleted with the categories: %d.",
                                                   "\nElementy kasowane razem z kategoriami: %d."),
                                          itemsGoing);
        if (!confirmedByYes(this, langText("Deleting", "Kasowanie"), question.text())) return 1;
    }
    // The records go: the main window shows none of them meanwhile.
    mainWindow->clearBrowsingScreen(false);
    chosenSetCommand command(this, langText("Deleting", "Kasowanie"), langText("Deleting items...", "Kasowanie elementów..."),
                             records.size(),
                             eachRecordNow(records, watch, [](size_t, elem* item, elem_queue* queued, chosen_change& change) {
                                 if (item)
                                     change.remove_item(item);
                                 else
                                     change.remove_queued(queued);
                             }));
    // Only the chosen items' images are offered, as a category deleted
    // takes its items along without a question.
    std::unordered_set<const void*> offered;
    if (!categoryIds.empty()) {
        for (size_t i = 0; i < chosenItems; i++) offered.insert(records[i].record);
        command.offerImagesOf([&offered](const void* record) { return offered.count(record) > 0; });
    }
    // However few records go, the tree is laid out below the first entry
    // that left: at a million entries, several frames.
    command.eventsBetweenSlices();
    command.whenSettled(deletionSettling(entries, categoryIds));
    if (!command.run()) {
        // Cancelled: every record is back, and the current entry is shown again.
        onClicked(this, 0, nullptr);
        return 1;
    }
    if (single && tree->getCurrentItem()) {
        onClicked(this, 0, nullptr);
        makeCurrent(tree->getCurrentItem());
    }
    return 1;
}

// The chosen entries leave the tree, and the categories go, before the main
// window is told: the folder then holds all of the command or none. Every
// chosen record went, with the change or with others before its turn. A
// slice at a time: the topmost chosen entries (categories taking theirs
// along), then those entries taken out, then the categories in one pass
// over each list, in a slice of their own: at a million items the tree's
// layout after the last entries went and the walks of the lists each take
// several frames.
std::function<bool()> knowledge_manager::deletionSettling(const std::vector<entryRecord>& entries,
                                                          const std::vector<u16>& categoryIds) {
    struct settling {
        std::vector<FXTreeItem*> going;  // the entries that leave, topmost only
        size_t checked = 0;              // the chosen entries looked at so far
        entryRemoval removal;            // the leaving entries taken out so far
        bool entriesOut = false;         // whether every leaving entry is out and the tree laid out
    };
    auto state = std::make_shared<settling>();
    return [this, &entries, &categoryIds, state]() {
        if (state->checked < entries.size()) {
            inEntrySlices(state->checked, entries.size(), [&](size_t i) {
                const entryRecord& e = entries[i];
                // An entry below a chosen category goes with it.
                for (FXTreeItem* p = e.entry->getParent(); p; p = p->getParent())
                    if (selectedEntries.count(p)) return;
                state->going.push_back(e.entry);
            });
            return false;
        }
        if (!state->entriesOut) {
            state->entriesOut = removeChosenEntries(state->going, state->removal);
            if (!categoryIds.empty() || !state->entriesOut) return false;
        }
        if (!categoryIds.empty()) deleteCategories(categoryIds);
        return true;
    };
}

// The categories go with their sub-categories, in one pass over each list;
// the remembered choices of categories follow them by id.
void knowledge_manager::deleteCategories(const std::vector<u16>& ids) {
    myApp* app = theApp;
    u16 lastId = get_cat(app->lastchosencategory) ? cat_id_by_index(app->lastchosencategory) : 0;
    bool lastKnown = get_cat(app->lastchosencategory) != nullptr;
    std::vector<u16> chosenIds;
    for (int index : app->lastchosencategories)
        if (get_cat(index)) chosenIds.push_back(cat_id_by_index(index));
    delete_cats_by_ids(ids);
    int index = lastKnown ? cat_index_by_id(lastId) : -1;
    app->lastchosencategory = index >= 0 ? index : 0;
    app->lastchosencategories.clear();
    for (u16 id : chosenIds) {
        int i = cat_index_by_id(id);
        if (i >= 0) app->lastchosencategories.insert(i);
    }
    // The category the engine makes when none is left comes with the tree
    // built anew.
    for (int i = 0; i < get_cat_count(); i++)
        if (!findCategoryEntryByIndex(i)) {
            fillTree(-1, nullptr, nullptr);
            break;
        }
    // The save that comes due writes the categories with their records.
    mainWindow->requestAutosave(SAVE_ITEMS_FULL | SAVE_QUEUE | SAVE_ITEM_DATA);
}

// ---- Invert question and answer ----------------------------------------------------

long knowledge_manager::onCmdInvert(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    mainWindow->storeShownItem(false);
    // The chosen categories' records exchange their texts in one walk of
    // the lists; the entries are measured again and the tree repainted.
    std::vector<int> categories;
    std::vector<FXTreeItem*> relabelled;
    for (FXTreeItem* e : selectedEntries) {
        if (isCategoryEntry(e)) {
            categories.push_back(cat_index_by_id((u16)entryCategoryId(e)));
            for (FXTreeItem* child = e->getFirst(); child; child = child->getNext()) relabelled.push_back(child);
        } else if (elem* item = entryItem(e)) {
            std::swap(item->q, item->a);
            relabelled.push_back(e);
        } else if (elem_queue* queued = entryQueued(e)) {
            std::swap(queued->q, queued->a);
            relabelled.push_back(e);
        }
    }
    swap_qa_in_cats(categories);
    measureAgain(relabelled);
    if (!selectedEntries.empty()) mainWindow->requestAutosave(SAVE_QUEUE | SAVE_ITEM_DATA);
    onClicked(this, 0, nullptr);
    return 1;
}

// The entries' labels changed: those shown are measured again a slice at
// a time, with the events between under the progress dialog when they are
// many (a category of fifty thousand takes longer than a frame); the
// texts changed already, so the dialog says it is finishing, without
// Cancel. Those hidden are measured when shown.
void knowledge_manager::measureAgain(const std::vector<FXTreeItem*>& entries) {
    std::vector<kmEntry*> shown;
    for (FXTreeItem* e : entries) {
        if (isCategoryEntry(e)) continue;
        kmEntry* entry = static_cast<kmEntry*>(e);
        entry->forgetWidth();
        bool open = true;
        for (FXTreeItem* p = e->getParent(); p && open; p = p->getParent()) open = p->isExpanded();
        if (open) shown.push_back(entry);
    }
    std::unique_ptr<steppedWork> work;
    if (shown.size() > kEntriesPerSlice) {
        work.reset(new steppedWork(this, langText("Invert Q/A", "Zamień Pyt./Odp."), FXString::null));
        work->carryOnThroughChanges();
        work->finishing();
    }
    for (size_t next = 0; next < shown.size();) {
        inEntrySlices(next, shown.size(), [&](size_t i) { shown[i]->measure(tree, nullptr); });
        tree->recalc();
        tree->update();
        if (work) work->step();
    }
    if (!entries.empty()) {
        tree->recalc();
        tree->update();
    }
}

// ---- Move Up and Move Down -----------------------------------------------------------

namespace {

// The application's remembered categories follow two exchanged indices.
void followSwap(int a, int b) {
    myApp* app = theApp;
    if (app->lastchosencategory == a)
        app->lastchosencategory = b;
    else if (app->lastchosencategory == b)
        app->lastchosencategory = a;
    std::set<int>& chosen = app->lastchosencategories;
    bool hasA = chosen.count(a), hasB = chosen.count(b);
    if (hasA != hasB) {
        chosen.erase(hasA ? a : b);
        chosen.insert(hasA ? b : a);
    }
}

}  // namespace

long knowledge_manager::onCmdMoveUp(FXObject*, FXSelector sel, void*) {
    if (!finishFill()) return 1;
    bool up = FXSELID(sel) == ID_MOVE_UP;
    FXTreeItem* entry = tree->getCurrentItem();
    if (!entry) return 1;
    FXTreeItem* other = up ? entry->getPrev() : entry->getNext();
    if (!other || !isCategoryEntry(other)) return 1;
    if (!isCategoryEntry(entry)) {
        myMessageBox::information(this, MBOX_OK, langText("Move", "Przesuwanie"), "%s",
                                  up ? langText("Sorry, only categories can be moved up and down.",
                                                "Tylko kategorie mogą być przesuwane w górę i w dół.")
                                     : langText("Only categories can be moved up and down.",
                                                "Tylko kategorie mogą być przesuwane w górę i w dół."));
        return 1;
    }
    int a = cat_index_by_id((u16)entryCategoryId(entry));
    int b = cat_index_by_id((u16)entryCategoryId(other));
    swap_cats(a, b);
    moveEntryUnder(entry, entry->getParent(), up ? other : other->getNext());
    tree->makeItemVisible(entry);
    followSwap(a, b);
    mainWindow->requestAutosave(SAVE_ITEM_DATA);
    return 1;
}

long knowledge_manager::onCmdMoveDown(FXObject* sender, FXSelector sel, void* ptr) {
    if (!finishFill()) return 1;
    return onCmdMoveUp(sender, sel, ptr);
}

// ---- Copy to the queue with inverted question and answer ----------------------------

namespace {

// The result message of a copy: a items added, d discarded as duplicates.
FXString copyResultText(int a, int d) {
    FXString t;
    if (d == 0) {
        if (a == 0) return langText("No item has been added to the queue.", "Żadna jednostka nie została dodana do kolejki.");
        if (a == 1)
            return langText("One item has been successfully added to the queue with inverted question/answer.",
                            "Jedna jednostka została pomyślnie dodana do kolejki z odwróconym pytaniem/odpowiedzią.");
        return t.format(langText("%d items have been successfully added to the queue with inverted question/answer.",
                                 "%d jednostek zostało pomyślnie dodanych do kolejki z odwróconym pytaniem/odpowiedzią."),
                        a);
    }
    if (d == 1) {
        if (a == 0)
            return langText("No item has been added to the queue, and one item was discarded,\nbecause such item already "
                            "existed in the queue.",
                            "Żadna jednostka nie została dodana do kolejki;\njedna jednostka została zignorowana, "
                            "ponieważ taka sama jednostka jest już w kolejce.");
        if (a == 1)
            return langText("One item has been successfully added to the queue with inverted question/answer,\nand one "
                            "item was discarded, because such item already existed in the queue.",
                            "Jedna jednostka została pomyślnie dodana do kolejki z odwróconym "
                            "pytaniem/odpowiedzią.\nJedna jednostka została zignorowana, ponieważ taka sama jednostka "
                            "jest już w kolejce.");
        return t.format(langText("%d items have been successfully added to the queue with inverted question/answer,\none "
                                 "item was discarded, because such item already existed in the queue.",
                                 "%d jednostek zostało pomyślnie dodanych do kolejki z odwróconym "
                                 "pytaniem/odpowiedzią,\njeden eleemnt został zignorowany, ponieważ już istniał w kolejce."),
                        a);
    }
    if (a == 0)
        return t.format(langText("No item has been added to the queue, %d items were discarded, because they already "
                                 "existed in the queue.",
                                 "Żadna jednostka nie została dodana do kolejki,\n%d jednostek już istniało w kolejce."),
                        d);
    if (a == 1)
        return t.format(langText("One item has been successfully added to the queue with inverted question/answer,\n%d "
                                 "items were discarded, because they already existed in the queue.",
                                 "Jedna jednostka zostało pomyślnie dodana do kolejki z odwróconym "
                                 "pytaniem/odpowiedzią,\n%d jednostek już istniało w kolejce."),
                        d);
    return t.format(langText("%d items have been successfully added to the queue with inverted question/answer,\n%d items "
                             "were discarded, because they already existed in the queue.",
                             "%d jednostek zostało pomyślnie dodanych do kolejki z odwróconym pytaniem/odpowiedzią,\n%d "
                             "jednostek zostało zignorowanych, ponieważ już istniały w kolejce."),
                    a, d);
}

}  // namespace

void knowledge_manager::copyInvertedInto(int destinationId) {
    FXTreeItem* destination = findCategoryEntry(destinationId);
    if (!destination) {
        log_error("%s(): tiDst==NULL\n", "on_copy_to_queue_with_inverted_qa");
        return;
    }
    int destinationIndex = cat_index_by_id((u16)destinationId);
    // What others free while the shown item is saved, to the command's first part.
    record_watch watch;
    std::vector<FXTreeItem*> entries;
    if (!collectSelectedItems(entries)) return;
    if (selectedEntries.size() == 1 && !isCategoryEntry(*selectedEntries.begin())) {
        FXTreeItem* only = *selectedEntries.begin();
        elem* shown = mainWindow->getCurrentElem();
        elem_queue* shownQueued = mainWindow->getCurrentElq();
        if (shown && entryItem(only) == shown) mainWindow->saveEditedItem(shown, false);
        if (shownQueued && entryQueued(only) == shownQueued) mainWindow->saveEditedQueueItem(shownQueued, false);
    }
    std::vector<entryRecord> records;
    records.reserve(entries.size());
    for (FXTreeItem* e : entries) records.push_back(recordOf(e));
    // The copies join the queue's tail in one change; their entries come
    // once it is made.
    std::vector<elem_queue*> copies;
    int discarded = 0;
    chosenSetCommand command(this, langText("Copying Items", "Kopiowanie elementów"),
                             langText("Copying items to the queue...", "Kopiowanie elementów do kolejki..."),
                             records.size(),
                             eachRecordNow(records, watch, [&](size_t, elem* item, elem_queue* queued, chosen_change& change) {
                                 const char* q = item ? item->q : queued->q;
                                 const char* a = item ? item->a : queued->a;
                                 if (!a) return;
                                 if (elem_queue* copy = change.append_queued(a, q, destinationIndex))
                                     copies.push_back(copy);
                                 else
                                     discarded++;
                             }),
                             true);
    size_t entered = 0;
    command.whenSettled([&]() {
        inEntrySlices(entered, copies.size(), [&](size_t i) {
            appendRecordEntry(destination, copies[i], KM_QUEUED, false, queuedEntries);
        });
        if (entered < copies.size()) return false;
        if (!copies.empty()) markPathFilled(destination);
        return true;
    });
    if (!command.run()) return;
    myMessageBox::information(this, MBOX_OK, langText("Done", "Zrobione"), "%s",
                              copyResultText((int)copies.size(), discarded).text());
    mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    onClicked(this, 0, nullptr);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_TITLE);
    mark_db_modified();
}

int knowledge_manager::chooseCategoryId(const char* title) {
    catListDialog chooser(this, 0, title, nullptr);
    return chooser.execute(PLACEMENT_CURSOR) ? chooser.getChosenCategoryId() : -1;
}

long knowledge_manager::onCmdCopyInverted(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    int id = chooseCategoryId(langText("Select a Destination Category", "Wybierz docelową kategorię"));
    if (id >= 0) copyInvertedInto(id);
    return 1;
}

// ---- Move to the queue -------------------------------------------------------------

long knowledge_manager::onCmdReset(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    // What others free through the question, to the command's first part.
    record_watch watch;
    std::vector<FXTreeItem*> entries;
    if (!collectSelectedItems(entries)) return 1;
    std::vector<FXTreeItem*> items;
    for (FXTreeItem* e : entries)
        if (e->getClosedIcon() == itemIcon && entryKind(e) == KM_ITEM) items.push_back(e);
    if (items.empty()) return 1;
    bool single = selectedEntries.size() == 1 && !isCategoryEntry(*selectedEntries.begin());
    FXuint answer;
    if (single) {
        answer = myMessageBox::question(
            this, MBOX_YES_NO_DEFAULT_NO,
            langText("Reset Selected Element's Learning Data", "Resetowanie nauki wybranego elementu"), "%s",
            langText("Reset learning data of the selected element and move it to the queue?",
                     "Czy zresetować dane procesu nauki elementu i przenieść go do kolejki?"));
        elem* shown = mainWindow->getCurrentElem();
        if (answer == MBOX_CLICKED_YES && shown && entryItem(items[0]) == shown) mainWindow->saveEditedItem(shown, false);
    } else {
        answer = myMessageBox::question(
            this, MBOX_YES_NO_DEFAULT_NO,
            langText("Reset Selected Elements' Learning Data", "Resetowanie nauki zaznaczonych elementów"),
            langText("Reset learning data of the selected elements (%d) and move them to the queue?",
                     "Czy zresetować dane procesu nauki zaznaczonych elementów (%d) i przenieść je do kolejki?"),
            (int)entries.size());
    }
    if (answer != MBOX_CLICKED_YES) return 1;
    // The learning items go to the queue in one change; the main window
    // shows none of them meanwhile.
    mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    std::vector<entryRecord> records;
    records.reserve(items.size());
    for (FXTreeItem* e : items) records.push_back(recordOf(e));
    std::vector<char> moved(items.size(), 0);
    std::vector<elem_queue*> queuedOf(items.size(), nullptr);
    chosenSetCommand command(
        this,
        single ? langText("Reset Selected Element's Learning Data", "Resetowanie nauki wybranego elementu")
               : langText("Reset Selected Elements' Learning Data", "Resetowanie nauki zaznaczonych elementów"),
        langText("Moving items to the queue...", "Przenoszenie elementów do kolejki..."), records.size(),
        eachRecordNow(records, watch,
                      [&](size_t i, elem* item, elem_queue*, chosen_change& change) {
                          queuedOf[i] = change.to_queue(item);
                          moved[i] = 1;
                      }),
        true);
    // Each entry shows its queued item from now on, or leaves when an equal
    // one was queued already, before the main window is told.
    std::vector<FXTreeItem*> left;
    size_t followed = 0;
    entryRemoval removal;
    // However few entries leave, the tree is laid out below the first one:
    // at a million entries, several frames.
    command.eventsBetweenSlices();
    command.whenSettled([&]() {
        if (followed < items.size()) {
            inEntrySlices(followed, items.size(), [&](size_t i) {
                if (!moved[i]) return;
                if (!queuedOf[i]) {
                    left.push_back(items[i]);
                    return;
                }
                repoint(items[i], queuedOf[i], KM_QUEUED);
                items[i]->setOpenIcon(queuedIcon);
                items[i]->setClosedIcon(queuedIcon);
            });
            tree->update();
            return false;
        }
        return removeChosenEntries(left, removal);
    });
    command.run();
    onClicked(this, 0, nullptr);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_TITLE);
    mark_db_modified();
    return 1;
}

// ---- Remove a stick ------------------------------------------------------------------

long knowledge_manager::onCmdRemoveStick(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    elem* item = entryItem(tree->getCurrentItem());
    if (!item) return 1;
    if (item->sstick) {
        clear_elem_stick(item, &elem::sstick);
        if (filterList->getCurrentItem() == KM_FILTER_SOFT_STICKED) {
            startStickFill();
            runPendingWork();
        }
        mainWindow->requestAutosave(SAVE_ITEM_DATA);
    }
    if (item->hstick) {
        clear_elem_stick(item, &elem::hstick);
        if (filterList->getCurrentItem() == KM_FILTER_HARD_STICKED) {
            startStickFill();
            runPendingWork();
        }
        mainWindow->requestAutosave(SAVE_ITEM_DATA);
    }
    return 1;
}

// ---- Change the category -----------------------------------------------------------

void knowledge_manager::changeCategoryTo(int destinationId) {
    FXTreeItem* destination = findCategoryEntry(destinationId);
    record_watch watch;
    std::vector<entryRecord> chosen;
    if (destination && chosenInOrder(selectedEntries, false, chosen)) moveEntriesInto(destination, chosen, watch);
}

long knowledge_manager::onCmdChangeCategory(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    if (selectedEntries.empty()) return 1;
    int id = chooseCategoryId(langText("Select a Category", "Wybierz kategorię"));
    if (id >= 0) changeCategoryTo(id);
    return 1;
}

// ---- New category ---------------------------------------------------------------------

void knowledge_manager::addNewCategory(FXTreeItem* parentEntry, const FXString& name) {
    int parentIndex = isCategoryEntry(parentEntry) ? cat_index_by_id((u16)entryCategoryId(parentEntry)) : -1;
    if (parentIndex < 0) parentEntry = nullptr;
    int before = get_cat_count();
    int index = find_or_add_cat(name.text(), parentIndex);
    category* c = get_cat(index);
    if (!c) return;
    FXTreeItem* entry = findCategoryEntry(c->id);
    if (entry && get_cat_count() == before) {
        tree->killSelection(false);
        selectedEntries.clear();
        tree->setCurrentItem(entry);
        selectEntry(tree, entry);
    } else {
        mark_db_modified();
        entry = appendEntry(parentEntry, treeLabel(c->name), emptyCategoryIcon, (void*)(FXival)c->id, true);
        sortInSteps(parentEntry);
    }
    tree->makeItemVisible(entry);
}

void knowledge_manager::newCategory(FXTreeItem* parentEntry) {
    editCategoryName dialog(this, (const char*)nullptr);
    if (dialog.execute(PLACEMENT_CURSOR)) addNewCategory(parentEntry, dialog.getName());
}

long knowledge_manager::onCmdNewCategory(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    newCategory(nullptr);
    return 1;
}

long knowledge_manager::onCmdNewSubcategory(FXObject*, FXSelector, void*) {
    if (!finishFill()) return 1;
    newCategory(tree->getCurrentItem());
    return 1;
}

// ---- Category colours and fonts ---------------------------------------------------------

namespace {

category* currentCategoryOf(FXTreeItem* entry) {
    return knowledge_manager::isCategoryEntry(entry) ? get_cat(cat_index_by_id((u16)entryCategoryId(entry))) : nullptr;
}

}  // namespace

long knowledge_manager::onCmdBackColor(FXObject*, FXSelector sel, void*) {
    category* c = currentCategoryOf(tree->getCurrentItem());
    if (!c) return 1;
    bool back = FXSELID(sel) == ID_BACK_COLOR;
    backcolor_dialog11 dialog(this, back ? langText("Background Color For Elements In This Category",
                                                    "Kolor tła dla elementów wybranej kategorii")
                                         : langText("Default Font Color For Elements In This Category",
                                                    "Domyślny kolor fontu dla elementów wybranej kategorii"));
    dialog.setColors(back ? c->qbgclr : c->qfntclr, back ? c->abgclr : c->afntclr);
    if (!dialog.execute(PLACEMENT_CURSOR)) return 1;
    u32& question = back ? c->qbgclr : c->qfntclr;
    u32& answer = back ? c->abgclr : c->afntclr;
    if (dialog.getQuestionColor()) question = dialog.getQuestionColor();
    if (dialog.getAnswerColor()) answer = dialog.getAnswerColor();
    int index = cat_index_by_id(c->id);
    if (back)
        mainWindow->applyCategoryBackColor(index);
    else
        mainWindow->applyCategoryFontColor(index);
    mark_db_modified();
    return 1;
}

long knowledge_manager::onCmdFontColor(FXObject* sender, FXSelector sel, void* ptr) { return onCmdBackColor(sender, sel, ptr); }

long knowledge_manager::onCmdQuestionFont(FXObject*, FXSelector sel, void*) {
    category* c = currentCategoryOf(tree->getCurrentItem());
    if (!c) return 1;
    bool question = FXSELID(sel) == ID_QUESTION_FONT;
    char*& stored = question ? c->qfont : c->afont;
    myFontDialog dialog(this,
                        question ? langText("Questions Font For Selected Category", "Czcionka pytań wybranej kategorii")
                                 : langText("Answers Font For Selected Category", "Czcionka odpowiedzi wybranej kategorii"),
                        0, 0, 0, 600, 380);
    if (stored) {
        FXFontDesc desc;
        FXFont(getApp(), FXString(stored)).getFontDesc(desc);
        dialog.setFontSelection(desc);
    }
    if (!dialog.execute(PLACEMENT_CURSOR)) return 1;
    FXFontDesc chosen;
    dialog.getFontSelection(chosen);
    FXString text = FXFont(getApp(), chosen).getFont();
    free(stored);
    stored = strdup(text.text());
    mark_db_modified();
    return 1;
}

long knowledge_manager::onCmdAnswerFont(FXObject* sender, FXSelector sel, void* ptr) {
    return onCmdQuestionFont(sender, sel, ptr);
}

// ---- Category images ---------------------------------------------------------------

long knowledge_manager::onCmdCategoryImages(FXObject*, FXSelector, void*) {
    // Without a category at or above the current entry there is nothing to edit.
    int index = currentCategoryIndex();
    if (index < 0) return 1;
    catImgDialog dialog(this, index);
    dialog.execute(PLACEMENT_CURSOR);
    return 1;
}
