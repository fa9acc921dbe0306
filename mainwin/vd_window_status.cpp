// The status bar's parts (status line, counters, category label) and their
// order, the question's category prefix, the use of categories, text kept on
// the clipboard, and the window states the window manager keeps: above
// other windows, full screen.
#include "mainwin/vd_window.h"
#include "engine/categories.h"
#include "engine/items.h"
#include "engine/schedule.h"
#include "framework/app.h"
#include "framework/clickable_label.h"
#include "framework/help_status_line.h"
#include "framework/language.h"
#include "framework/pointer_menu.h"
#include "framework/text_utils.h"
#include "mainwin/category_names.h"
#include "mainwin/status_counters.h"
#include <X11/Xlib.h>

// Where the category part stands (myApp::ctgr_name_pos).
enum { CATEGORY_LEFT_OF_COUNTERS = 1, CATEGORY_AT_RIGHT_END = 2, CATEGORY_NEVER_SHOWN = 3 };

// Builds the parts through three lambdas, because the bar lays its children out in the order they
// are created and the switch only has to choose that order. It constructs the widgets without
// creating their windows; rebuildStatusBar does that itself when the bar already exists on screen.
void vd_window::createStatusBar() {
    const FXuint separatorOpts = SEPARATOR_GROOVE | LAYOUT_FILL_Y;
    auto line = [this] {
        statusLine = new helpStatusLine(statusBar);
        statusLine->setFrameStyle(FRAME_NONE);
    };
    auto counters = [this] {
        countersFrame = new FXHorizontalFrame(statusBar, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    };
    auto category = [this] {
        categoryFrame = new FXHorizontalFrame(statusBar, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        const FXuint look = LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_CENTER_Y;
        clickableLabel* label =
            new clickableLabel(categoryFrame, "", nullptr, this, ID_CATEGORY_LABEL, look, 0, 0, 0, 0, 3, 3, 1, 1);
        // A long name shows its start and leaves the status line its room.
        label->limitWidth(statusBar, 33);
        categoryLabel = label;
        const char* tip = langText("Current element's category name", "Nazwa kategorii widocznego elementu.");
        categoryLabel->setTipText(tip);
        categoryLabel->setHelpText(langText("Current element's category name.", "Nazwa kategorii widocznego elementu."));
    };
    switch (theApp->ctgr_name_pos) {
    case CATEGORY_LEFT_OF_COUNTERS:
        line();
        partsSeparator = new FXVerticalSeparator(statusBar, separatorOpts);
        category();
        categorySeparator = new FXVerticalSeparator(statusBar, separatorOpts);
        counters();
        break;
    case CATEGORY_AT_RIGHT_END:
        line();
        partsSeparator = new FXVerticalSeparator(statusBar, separatorOpts);
        counters();
        categorySeparator = new FXVerticalSeparator(statusBar, separatorOpts);
        category();
        break;
    // Every other position puts the category first. CATEGORY_NEVER_SHOWN lands here too: its
    // category part is built but stays hidden, so the methods that use categoryFrame and
    // categoryLabel still have something to work on.
    default:
        category();
        categorySeparator = new FXVerticalSeparator(statusBar, separatorOpts);
        line();
        partsSeparator = new FXVerticalSeparator(statusBar, separatorOpts);
        counters();
        break;
    }
    // The frame and its separator are hidden and shown as a pair, or a lone groove would stand in
    // the bar. showCategoryName brings them out.
    categoryFrame->hide();
    categorySeparator->hide();
}

void vd_window::rebuildStatusBar() {
    // Text and visibility are read first, since the widgets that hold them are deleted below.
    FXString status = statusLine->getNormalText();
    bool categoryShown = categoryFrame->shown();
    FXString categoryText = categoryLabel->getText();
    // The labels are children of countersFrame and would die with it. Deleting them first and
    // clearing the pointers lets createCounters see empty slots and make new ones.
    for (FXLabel*& label : counterLabels) {
        delete label;
        label = nullptr;
    }
    FXWindow* parts[] = {categorySeparator, partsSeparator, statusLine, countersFrame, categoryFrame};
    for (FXWindow* part : parts) delete part;
    createStatusBar();
    // Passing true skips the deletion, the creation of single labels and the queued refresh; the
    // lines below create the whole bar and fill the counters at once.
    createCounters(true);
    if (statusBar->id()) statusBar->create();
    onRefreshCounters(this, FXSEL(SEL_CHORE, ID_REFRESH_COUNTERS), nullptr);
    setStatusText(status.text());
    if (categoryShown && theApp->ctgr_name_pos != CATEGORY_NEVER_SHOWN) {
        categoryLabel->setText(literalLabel(categoryText));
        categoryFrame->show();
        categorySeparator->show();
    }
    statusBar->recalc();
}

// Fills four slots, with status_bar_order deciding the kind in each. A slot of kind COUNTER_NONE
// gets no label, so its pointer stays null and must be tested before use.
void vd_window::createCounters(bool fromConstructor) {
    if (!fromConstructor) {
        for (FXLabel*& label : counterLabels) {
            delete label;
            label = nullptr;
        }
    }
    for (int i = 0; i < 4; i++) {
        int kind = counterKind(theApp->status_bar_order, i);
        if (kind == COUNTER_NONE) continue;
        if (!counterLabels[i])
            counterLabels[i] = new FXLabel(countersFrame, "0", nullptr, LABEL_NORMAL | JUSTIFY_RIGHT | LAYOUT_CENTER_Y,
                                           0, 0, 0, 0, 3, 3, 1, 1);
        FXString help = counterHelp(kind);
        // Sections count from zero: help of the form "a\tb\tc" gives the tip "b" and the status
        // line help "c".
        counterLabels[i]->setTipText(help.section('\t', 1));
        counterLabels[i]->setHelpText(help.section('\t', 2));
        // Once the frame has its window, a new label must be created by hand; during construction
        // it is created later along with its parents.
        if (!fromConstructor && countersFrame->id()) counterLabels[i]->create();
    }
    if (!fromConstructor) {
        countersFrame->recalc();
        // Queued as a chore, the counts are worked out when the event loop is idle.
        getApp()->addChore(this, ID_REFRESH_COUNTERS);
    }
}

// With 120 items and 30 in the queue, COUNTER_ALL gives 150. COUNTER_SELECTED is 0 outside review
// and force modes, and an unknown kind gives 0.
int vd_window::counterValue(int kind) const {
    switch (kind) {
    case COUNTER_ITEMS: return get_elem_count();
    case COUNTER_QUEUE: return get_elq_count();
    case COUNTER_DUE: return count_due_within(0, nullptr);
    case COUNTER_SELECTED: return selectedForReviewCount();
    case COUNTER_ALL: return get_elem_count() + get_elq_count();
    }
    return 0;
}

long vd_window::onRefreshCounters(FXObject*, FXSelector, void*) {
    for (int i = 0; i < 4; i++) {
        int kind = counterKind(theApp->status_bar_order, i);
        if (kind != COUNTER_NONE && counterLabels[i]) counterLabels[i]->setText(FXStringVal(counterValue(kind)));
    }
    // Find's count is one of those a change leaves behind.
    countAgainAfterChange();
    return 1;
}

// The current item comes first, then the current queue entry, then the input category. An input
// category out of range falls back to 0: with 5 categories, index 5 gives 0.
int vd_window::shownCategoryIndex() const {
    if (currentElem) return currentElem->ctgr;
    if (currentElq) return currentElq->ctgr;
    return inputCategory >= 0 && inputCategory < categories_count ? inputCategory : 0;
}

void vd_window::showCategoryName() {
    if (theApp->ctgr_name_pos == CATEGORY_NEVER_SHOWN) {
        hideCategoryName();
        return;
    }
    int type = theApp->ctgr_name_display_type;
    // Display types 1 and 2 pass through as name modes; anything else, including the menu's 0 for
    // the full tree, becomes mode 3.
    const char* name = catNameForMode(type == 1 || type == 2 ? type : 3, shownCategoryIndex());
    categoryLabel->setText(literalLabel(name ? name : ""));
    if (!categoryFrame->shown()) {
        categoryFrame->show();
        categorySeparator->show();
    }
    statusBar->recalc();
}

void vd_window::refreshCategoryName() {
    // A hidden label stays hidden, so choosing another display type doesn't reveal it.
    if (categoryFrame->shown()) showCategoryName();
}

void vd_window::hideCategoryName() {
    if (!categoryFrame->shown()) return;
    categoryFrame->hide();
    categorySeparator->hide();
    countersFrame->recalc();
    statusBar->recalc();
}

long vd_window::onCategoryLabelClicked(FXObject*, FXSelector, void*) {
    return handle(this, FXSEL(SEL_COMMAND, ID_CHANGE_CATEGORY), nullptr);
}

long vd_window::onCategoryLabelRightClick(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<const FXEvent*>(ptr);
    // A right press that turned into a drag opens no menu.
    if (event->moved) return 1;
    FXint type = theApp->ctgr_name_display_type;
    // The target ties the radio entries to the local type: ID_OPTION + 1 is checked when type is 1
    // and writes 1 when chosen. Menu and target live on the stack, so popUpAtPointer must not
    // return before the choice is made; type is read right after it.
    FXDataTarget target(type);
    FXMenuPane menu(this);
    new FXMenuRadio(&menu, langText("Show full category tree", "Pokaż nazwę całego drzewa kategorii"), &target,
                    FXDataTarget::ID_OPTION + 0);
    new FXMenuRadio(&menu, langText("Show only root category name", "Pokaż tylko nazwę kategorii głównej"), &target,
                    FXDataTarget::ID_OPTION + 1);
    new FXMenuRadio(&menu,
                    langText("Show only deepest subcategory name",
                             "Pokaż tylko nazwę najbardziej zagnieżdżonej kategorii"),
                    &target, FXDataTarget::ID_OPTION + 2);
    popUpAtPointer(&menu, event);
    theApp->ctgr_name_display_type = type;
    refreshCategoryName();
    return 1;
}

// The question's leading "[name] " for the prefix mode, when it is there.
static void removeCategoryPrefix(myText* question, int mode, int categoryIndex) {
    const char* name = catNameForMode(mode, categoryIndex);
    if (name) question->remove_catname(name);
}

long vd_window::onCmdUseCategories(FXObject*, FXSelector, void*) {
    if (screenMode > SCREEN_IDLE) {
        // The setting is tested before it is flipped below, so true here means it is being
        // switched off and the name comes back. The prefix is also removed while qprependcatname
        // still holds the mode it was written with.
        if (theApp->alwaysdefaultcat) {
            showCategoryName();
        } else {
            hideCategoryName();
            if (theApp->qprependcatname)
                removeCategoryPrefix(questionArea, theApp->qprependcatname, currentCategoryIndex());
        }
    }
    theApp->alwaysdefaultcat = !theApp->alwaysdefaultcat;
    // Always using the default category and prepending a name exclude each other;
    // onCmdPrependCategory clears the opposite setting in turn.
    if (theApp->alwaysdefaultcat) theApp->qprependcatname = 0;
    return 1;
}

long vd_window::onCmdPrependCategory(FXObject*, FXSelector, void* ptr) {
    // The mode travels in the pointer value itself, so ptr must not be dereferenced.
    int mode = static_cast<int>(reinterpret_cast<FXival>(ptr));
    int index = currentCategoryIndex();
    bool shownItem = !questionArea->isEditable();
    // The old prefix goes while its mode is still known; otherwise the new one would be put in
    // front of it. An editable question is left alone, as its text is being written.
    if (shownItem && theApp->qprependcatname > 0) removeCategoryPrefix(questionArea, theApp->qprependcatname, index);
    theApp->qprependcatname = mode;
    if (mode > 0) theApp->alwaysdefaultcat = false;
    if (screenMode >= SCREEN_REVIEW && screenMode <= 5 && mode != 0 && shownItem) {
        FXString text;
        categoryPrefix(mode, text, index);
        questionArea->setMarkup(text + questionArea->getMarkup(0));
    }
    return 1;
}

void vd_window::keepClipboardText(const FXString& text) {
    answerArea->keepClipboardText(text);
}

// The client message of the window-manager specification that asks for a
// change of _NET_WM_STATE; a window manager acts on it, without one the root
// window takes it and nothing happens.
void vd_window::requestWindowState(bool add, const char* const* states, int count) {
    // Before the window is created there is no X window to name in the message.
    if (!id()) return;
    Display* display = static_cast<Display*>(getApp()->getDisplay());
    XLockDisplay(display);
    Atom stateAtom = XInternAtom(display, "_NET_WM_STATE", False);
    for (int i = 0; i < count; i++) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.serial = 0;
        event.xclient.send_event = True;
        event.xclient.display = display;
        event.xclient.window = static_cast<Window>(id());
        event.xclient.message_type = stateAtom;
        event.xclient.format = 32;
        // 1 asks to add the state and 0 to remove it. Each message here carries one state atom,
        // hence the loop.
        event.xclient.data.l[0] = add ? 1 : 0;
        event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, states[i], False));
        // The event goes to the root window with the substructure masks, which is how it reaches
        // the window manager; the window concerned is named inside it.
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
    }
    // XSendEvent only buffers the request, so the flush sends it out now.
    XFlush(display);
    XUnlockDisplay(display);
}

long vd_window::onCmdAlwaysOnTop(FXObject*, FXSelector, void*) {
    theApp->always_on_top = !theApp->always_on_top;
    static const char* const states[2] = {"_NET_WM_STATE_STAYS_ON_TOP", "_NET_WM_STATE_ABOVE"};
    requestWindowState(theApp->always_on_top, states, 2);
    return 1;
}

long vd_window::onCmdFullScreen(FXObject*, FXSelector, void*) {
    static const char* const states[1] = {"_NET_WM_STATE_FULLSCREEN"};
    // fullScreenOn is the window's own record, and the request is its opposite: false asks to add
    // the state. It must flip after the request, or the wrong change would be asked for.
    requestWindowState(!fullScreenOn, states, 1);
    fullScreenOn = !fullScreenOn;
    return 1;
}
