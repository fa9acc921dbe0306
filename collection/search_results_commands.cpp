// The search results' commands on the selected rows: the pop-up menu,
// deleting, moving back to the queue, changing the category, setting images
// and sounds, and exporting.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "collection/cat_list_dialog.h"
#include "collection/chosen_rows.h"
#include "collection/export_file.h"
#include "collection/manager_dialogs.h"
#include "collection/media_tag_edit.h"
#include "collection/search_results.h"
#include "editor/img_dialog.h"
#include "editor/snd_dialog.h"
#include "engine/categories.h"
#include "engine/export_formats.h"
#include "framework/app.h"
#include "framework/chosen_set_command.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "framework/pointer_menu.h"

long search_results::onRightBtnRelease(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = static_cast<FXEvent*>(ptr);
    if (event->moved) return 0;
    const std::vector<itemRow*>& rows = resultList->getSelectedRows();
    if (rows.empty()) return 0;
    bool anyQueued = false;
    for (const itemRow* r : rows) anyQueued = anyQueued || static_cast<const matchRow*>(r)->queued;
    FXMenuPane menu(this);
    FXMenuPane exportMenu(this);
    if (rows.size() == 1) new FXMenuCommand(&menu, langText("Edit", "Edytuj"), menuIcons[0], this, ID_EDIT);
    newPopupCommand(&menu, langText("Delete\tDel", "Skasuj\tDel"), menuIcons[1], this, ID_DELETE_SELECTED);
    if (!anyQueued)
        new FXMenuCommand(&menu, langText("Move To The Queue", "Przenieś do kolejki"), menuIcons[2], this,
                          ID_MOVE_SELECTED_TO_QUEUE);
    newPopupCommand(&menu, langText("Change category...\tCtrl+O", "Zmień kategorię...\tCtrl+O"), menuIcons[3], this,
                    ID_CHANGE_CATEGORY);
    new FXMenuCommand(&menu, langText("Set images...", "Ustaw obrazki..."), menuIcons[4], this, ID_SET_IMAGES);
    new FXMenuCommand(&menu, langText("Set sounds...", "Ustaw dźwięki..."), menuIcons[5], this, ID_SET_SOUNDS);
    new FXMenuSeparator(&menu);
    new FXMenuCascade(&menu, langText("Export", "Eksport"), menuIcons[6], &exportMenu);
    fillExportMenu(&exportMenu, this, ID_EXPORT_TN);
    popUpAtPointer(&menu, event);
    return 1;
}

namespace {
// Rows taken out of the list between two looks at the clock.
const size_t kRowsPerRemoval = 8192;
}  // namespace

bool search_results::changeChosenRecords(const FXString& title, const FXString& message, const rowsCommand& how,
                                         std::vector<int>* rows) {
    chosenCommandRuns = true;
    // The commands that free what the main window shows let it go first,
    // its edits stored (releaseShownItem).
    chosenRows command(this, title, message, resultList,
                       [this](FXint at) {
                           rowRecord r;
                           itemOf(row(at), r.item, r.queued);
                           return r;
                       },
                       [&](size_t i, FXint at, const rowRecord& r, chosen_change& change) { how.apply(i, *row(at), r, change); },
                       how.withQueue);
    // What the change frees no row names any more: the window's watch need
    // not hear it.
    command.command().ownFreesUnheardBy(&watch);
    // Once it goes through, the rows that leave go a slice at a time, then
    // the window's part.
    command.leaveOnceSettled(kRowsPerRemoval, how.leaves ? how.leaves : [](size_t) { return false; },
                             [&] { return !how.settled || how.settled(command.rows()); });
    if (how.rowsBack) command.command().whenTakenBack([&] { return how.rowsBack(command.rows()); });
    const bool done = command.run(true, [&] {
        // Every record is back, and so are the rows and the shown item.
        resultList->update();
        showCurrentRow(this, FXSEL(SEL_SELECTED, ID_RESULT_LIST), nullptr);
    });
    chosenCommandRuns = false;
    if (done) *rows = command.rows();
    return done;
}

long search_results::onCmdDeleteSelected(FXObject*, FXSelector, void*) {
    const int count = resultList->getNumSelected();
    const bool one = count == 1;
    if (!confirmedDelete(this, count, DELETE_UNCOUNTED)) return 1;
    releaseShownItem();
    auto remove = [](size_t, matchRow&, const rowRecord& record, chosen_change& change) {
        removeRowRecord(record, change);
    };
    rowsCommand how;
    how.apply = remove;
    how.leaves = [](size_t) { return true; };
    std::vector<int> rows;
    if (!changeChosenRecords(deleteCaption(count, DELETE_UNCOUNTED), langText("Deleting items...", "Kasowanie elementów..."),
                             how, &rows))
        return 1;
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    rememberLists();
    if (!resultList->getNumItems()) {
        closeToFind();
        return 1;
    }
    mainWindow->applyCategoryColors(-1);
    if (one && rows.size() == 1) {
        showRowAfterRemoval(rows[0]);
        return 1;
    }
    mainWindow->clearShownItem(CLEAR_FIND_TEXTS);
    setTitleCount();
    return 1;
}

long search_results::onCmdMoveSelectedToQueue(FXObject*, FXSelector, void*) {
    const size_t count = (size_t)resultList->getNumSelected();
    bool one = count == 1;
    if (!confirmedReset(this, !one)) return 1;
    releaseShownItem();
    // What became of each row's item, the rows counted from the last: queued
    // (its row then names the queued item, its text kept), discarded as the
    // twin of an item queued already, or gone before its turn.
    enum { STAYS, QUEUED, DISCARDED, GONE };
    std::vector<char> outcome(count, STAYS);
    std::vector<elem*> items(count, nullptr);  // a queued row's item, for a Cancel
    auto toQueue = [&](size_t i, matchRow& r, const rowRecord& record, chosen_change& change) {
        // Queued rows are not offered this command.
        if (r.queued) return;
        elem* item = record.item;
        elem_queue* queued = item ? change.to_queue(item) : nullptr;
        outcome[i] = !item ? GONE : queued ? QUEUED : DISCARDED;
        if (!queued) return;
        items[i] = item;
        rowTakesUp(r, nullptr, queued);
    };
    rowsCommand how;
    how.apply = toQueue;
    how.leaves = [&](size_t i) { return outcome[i] != STAYS && outcome[i] != QUEUED; };
    // Cancelled, the items are back, the same records: so are their rows.
    size_t back = 0;
    how.rowsBack = [&](const std::vector<int>& rows) {
        return inSlices(back, rows.size(), kRowsPerRemoval, [&](size_t k) {
            const size_t i = rows.size() - 1 - k;
            if (outcome[i] == QUEUED) rowTakesUp(*row(rows[k]), items[i], nullptr);
        });
    };
    how.withQueue = true;
    const char* title =
        one ? langText("Reset Selected Element's Learning Data", "Resetowanie nauki wybranego elementu")
            : langText("Reset Selected Elements' Learning Data", "Resetowanie nauki zaznaczonych elementów");
    std::vector<int> rows;
    if (!changeChosenRecords(title, langText("Moving items to the queue...", "Przenoszenie elementów do kolejki..."),
                             how, &rows))
        return 1;
    const int discarded = (int)std::count(outcome.begin(), outcome.end(), DISCARDED);
    rememberLists();
    if (std::any_of(outcome.begin(), outcome.end(), [](char what) { return what != STAYS && what != QUEUED; }))
        setTitleCount();
    if (one && discarded)
        tellDuplicateDiscarded(this);
    else
        tellDuplicatesDiscarded(this, discarded);
    resultList->update();
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    if (resultList->getNumItems())
        showCurrentRow(this, FXSEL(SEL_SELECTED, ID_RESULT_LIST), nullptr);
    else
        closeToFind();
    return 1;
}

long search_results::onCmdChangeCategory(FXObject*, FXSelector, void*) {
    int chosen;
    {
        catListDialog chooser(this, 0, langText("Select a Category", "Wybierz kategorię"), nullptr);
        if (!chooser.execute(PLACEMENT_CURSOR)) return 1;
        chosen = chooser.getChosenCategory();
    }
    if (chosen < 0 || chosen >= categories_count) return 1;
    // Each row shows its item's new category as the item moves; what it
    // showed before is kept here (the rows counted from the last), empty
    // where the item is gone.
    std::vector<FXString> before((size_t)resultList->getNumSelected());
    auto move = [&](size_t i, matchRow& r, const rowRecord& record, chosen_change& change) {
        const char* question = nullptr;
        if (record.queued) {
            change.move_queued(record.queued, chosen);
            question = record.queued->q;
        } else if (record.item) {
            change.move_item(record.item, chosen);
            question = record.item->q;
        }
        if (!question) return;
        before[i] = rowText(chosen, question);
        r.swapText(before[i]);
    };
    rowsCommand how;
    how.apply = move;
    // The texts the rows no longer show are freed a slice at a time: half a
    // million take longer to free than a frame. Cancelled, the rows show
    // their texts again first.
    size_t freed = 0;
    auto freeSome = [&] { return inSlices(freed, before.size(), kRowsPerRemoval, [&](size_t i) { before[i] = FXString(); }); };
    how.settled = [&](const std::vector<int>&) { return freeSome(); };
    size_t back = 0;
    how.rowsBack = [&](const std::vector<int>& rows) {
        return inSlices(back, rows.size(), kRowsPerRemoval, [&](size_t k) {
                   FXString& text = before[rows.size() - 1 - k];
                   if (!text.empty()) row(rows[k])->swapText(text);
               }) &&
               freeSome();
    };
    std::vector<int> rows;
    const bool moved =
        changeChosenRecords(langText("Matched Elements", "Pasujące elementy"),
                            langText("Changing the items' category...", "Zmienianie kategorii elementów..."), how, &rows);
    if (!moved) return 1;
    resultList->update();
    rememberLists();
    mainWindow->applyCategoryColors(chosen);
    if (!theApp->alwaysdefaultcat) mainWindow->showCategoryName();
    getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_TITLE);
    return 1;
}

void search_results::setMedia(bool sounds) {
    // The picker also hands its paths to the main window's shown item: that
    // item's corrections are stored first, and it is shown again from its
    // record afterwards.
    bool wasShown = shownElem || shownElq;
    releaseShownItem();
    FXString questionPath, answerPath;
    if (sounds) {
        sndDialog picker(this, FXString::null, FXString::null, false);
        picker.execute(PLACEMENT_CURSOR);
        picker.getQSnd(questionPath);
        picker.getASnd(answerPath);
    } else {
        imgDialog picker(this, FXString::null, FXString::null, false);
        picker.execute(PLACEMENT_CURSOR);
        picker.getQImg(questionPath);
        picker.getAImg(answerPath);
    }
    int tooLong = 0;
    auto retag = [&](size_t, matchRow&, const rowRecord& record, chosen_change& change) {
        elem* item = record.item;
        elem_queue* queued = record.queued;
        if (!item && !queued) return;
        FXString q(item ? item->q : queued->q), a(item ? item->a : queued->a);
        if (!replaceMediaTag(q, sounds, questionPath) || !replaceMediaTag(a, sounds, answerPath)) {
            tooLong++;
            return;
        }
        if (item)
            change.replace_texts(item, q.text(), a.text());
        else
            change.replace_texts(queued, q.text(), a.text());
    };
    rowsCommand how;
    how.apply = retag;
    std::vector<int> rows;
    const bool done = changeChosenRecords(
        langText("Matched Elements", "Pasujące elementy"),
        sounds ? langText("Setting the items' sounds...", "Ustawianie dźwięków elementów...")
               : langText("Setting the items' images...", "Ustawianie obrazków elementów..."),
        how, &rows);
    if (!done) return;
    rememberLists();
    if (wasShown) showCurrentRow(this, FXSEL(SEL_SELECTED, ID_RESULT_LIST), nullptr);
    if (tooLong)
        myMessageBox::warning(this, MBOX_OK, langText("Texts Too Long", "Zbyt długie teksty"),
                              langText("%d items were left unchanged: their texts would grow longer than an item may "
                                       "hold.",
                                       "Nie zmieniono elementów w liczbie %d: ich teksty byłyby dłuższe niż pozwala "
                                       "element."),
                              tooLong);
}

long search_results::onCmdSetImages(FXObject*, FXSelector, void*) {
    setMedia(false);
    return 1;
}

long search_results::onCmdSetSounds(FXObject*, FXSelector, void*) {
    setMedia(true);
    return 1;
}

void search_results::exportSelected(exportFormat format) {
    FXString path;
    bool replace = false;
    if (!chooseExportFile(this, path, &replace)) return;
    // The rows are read as the export goes: a row whose item is gone
    // meanwhile is passed over.
    chosen_items items;
    items.gather = [this] { return (size_t)resultList->getNumItems(); };
    items.item = [this](size_t place, exported_item* out) {
        elem* item;
        elem_queue* queued;
        if (!resultList->isItemSelected((FXint)place) || !itemOf(row((int)place), item, queued)) return false;
        *out = item ? exported_item{item->q, item->a, item->ctgr} : exported_item{queued->q, queued->a, queued->ctgr};
        return true;
    };
    exportChosenItems(this, format, path, replace, items);
}

long search_results::onCmdExport(FXObject*, FXSelector sel, void*) {
    exportSelected((exportFormat)(FXSELID(sel) - ID_EXPORT_TN));
    return 1;
}
