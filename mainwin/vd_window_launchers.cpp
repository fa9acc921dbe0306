// The menu entries that open another window: the duplicate and difficult-item
// managers, the statistics, schedule and history tables, the item statistics
// beside the main window, the settings dialog, the current category's colour
// dialog, the web site and the About box.
#include "collection/added_stats_table.h"
#include "collection/diff_items_manager.h"
#include "collection/duplicate_manager.h"
#include "collection/item_stats.h"
#include "collection/schedule_table.h"
#include "collection/stats_dialog.h"
#include "editor/backcolor_dialog11.h"
#include "editor/cat_img_viewer.h"
#include "editor/image_viewer.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/opener.h"
#include "mainwin/about_box.h"
#include "mainwin/menu_states.h"
#include "mainwin/vd_window.h"
#include "settingsdlg/settings.h"

// A manager that may show items in the main window behind it: the screen is
// idle while it runs and after, unless an item was opened there for editing;
// corrections made to the item a session shows are stored before it goes.
template <class Manager>
static void runManager(vd_window* w) {
    if (w->keepScreenItem()) return;
    w->showIdleText(nullptr);
    FXApp* app = w->getApp();
    app->beginWaitCursor();
    Manager* manager = new Manager(w);
    manager->create();
    app->endWaitCursor();
    manager->execute(PLACEMENT_CURSOR);
    if (screenMode != SCREEN_EDIT) w->showIdleText(nullptr);
    delete manager;
}

long vd_window::onCmdDuplicateManager(FXObject*, FXSelector, void*) {
    runManager<duplicate_manager>(this);
    return 1;
}

long vd_window::onCmdDifficultItems(FXObject*, FXSelector, void*) {
    runManager<diff_items_manager>(this);
    return 1;
}

// A window that only shows figures: built, run modally, destroyed.
template <class Table>
static void runTable(vd_window* w, FXuint placement) {
    Table table(w);
    table.execute(placement);
}

long vd_window::onCmdGeneralStatistics(FXObject*, FXSelector, void*) {
    runTable<Stats>(this, PLACEMENT_OWNER);
    return 1;
}

long vd_window::onCmdSchedule(FXObject*, FXSelector, void*) {
    runTable<scheduleTable>(this, PLACEMENT_CURSOR);
    return 1;
}

long vd_window::onCmdHistory(FXObject*, FXSelector, void*) {
    runTable<addedStatsTable>(this, PLACEMENT_CURSOR);
    return 1;
}

long vd_window::onCmdItemStatistics(FXObject*, FXSelector, void*) {
    if (!currentElem && !currentElq) return 1;
    // The first use runs the window's own event loop until the program ends.
    item_stats::toggle(itemStatsDialog, this, &currentElem, &currentElq);
    return 1;
}

long vd_window::onUpdItemStatistics(FXObject* sender, FXSelector, void*) {
    bool shown = currentElem || currentElq;
    sender->handle(this, FXSEL(SEL_COMMAND, shown ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

void vd_window::padGradeButtons() {
    const int pads[6] = {theApp->gr0_pad, theApp->gr1_pad, theApp->gr2_pad,
                         theApp->gr3_pad, theApp->gr4_pad, theApp->gr5_pad};
    for (int g = 0; g < 6; g++) {
        gradeButtons[g]->setPadTop(pads[g]);
        gradeButtons[g]->setPadBottom(pads[g]);
    }
}

long vd_window::onCmdSettings(FXObject*, FXSelector, void*) {
    // The dialog closes only through its checks, so it always ends accepted;
    // its destruction has applied and saved the options by now.
    runSettingsDialog(this, PAGE_MAIN);
    padGradeButtons();
    (focusedArea == 2 ? answerArea : questionArea)->setFocus();
    return 1;
}

// Colours

void vd_window::redrawShownImages() {
    if (questionImageView->shown()) fitShownImage(false);
    if (answerImageView->shown()) fitShownImage(true);
    const category* record = get_cat(currentCategoryIndex());
    if (!record) return;
    FXint w, h;
    if (questionCatImageView->shown()) {
        categoryImageBox(false, w, h);
        showCategoryImage(questionCatImageView, record->qimg, w, h);
    }
    if (answerCatImageView->shown()) {
        categoryImageBox(true, w, h);
        showCategoryImage(answerCatImageView, record->aimg, w, h);
    }
}

void vd_window::categoryColorCommand(bool background) {
    // The entry's own rule: no category is on the screen while idle or in
    // Find, and an item edited for publishing belongs to none of ours.
    menuStateInput state;
    state.mode = screenMode;
    if (!menuEntryEnabled(ID_CATEGORY_BACK_COLOR, state)) return;
    int index = currentCategoryIndex();
    category* record = get_cat(index);
    if (!record) return;
    FXColor& question = background ? record->qbgclr : record->qfntclr;
    FXColor& answer = background ? record->abgclr : record->afntclr;
    backcolor_dialog11 dialog(this, background ? langText("Background Color For Items in This Category",
                                                          "Kolor tła dla elementów wybranej kategorii")
                                               : langText("Default Font Color For Items in This Category",
                                                          "Domyślny Kolor czcionki dla elementów wybranej kategorii"));
    dialog.setColors(question, answer);
    if (!dialog.execute(PLACEMENT_OWNER)) return;
    // The side the dialog left out comes back as 0 and keeps its colour.
    if (FXColor chosen = dialog.getQuestionColor()) question = chosen;
    if (FXColor chosen = dialog.getAnswerColor()) answer = chosen;
    mark_db_modified();
    if (background) {
        applyCategoryBackColor(index);
        redrawShownImages();
    } else {
        applyCategoryFontColor(index);
    }
}

long vd_window::onCmdCategoryBackColor(FXObject*, FXSelector, void*) {
    categoryColorCommand(true);
    return 1;
}

long vd_window::onCmdCategoryFontColor(FXObject*, FXSelector, void*) {
    categoryColorCommand(false);
    return 1;
}

// Help menu

long vd_window::onCmdWebsite(FXObject*, FXSelector, void*) {
    if (!openExternally(productWebsite())) theApp->beep();
    return 1;
}

long vd_window::onCmdAbout(FXObject*, FXSelector, void*) {
    aboutBox box(this);
    box.execute(PLACEMENT_OWNER);
    return 1;
}
