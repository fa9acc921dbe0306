// The steps of a user in the knowledge manager of the real main window.
#include "gui_support/km_steps.h"

#include <fxkeys.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/categories.h"
#include "engine/items.h"
#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"

// Looks the pointer up afresh at each call, so waiting steps can ask it repeatedly while the
// window comes and goes.
knowledge_manager* shownManager() {
    return openKnowledgeManager && openKnowledgeManager->shown() ? openKnowledgeManager : nullptr;
}

// A manager already open is kept and only moved. The wait for the window and the wait for its
// entries are separate runs because the move comes between them, and it needs the window to exist.
knowledge_manager* openManager(vd_window* window, bool filled) {
    FXApp* app = window->getApp();
    if (!openKnowledgeManager) {
        lastKmEntry = -1;
        window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_KNOWLEDGE_MANAGER), nullptr);
    }
    runUserSteps(app, {{[] { return shownManager() != nullptr; }, nullptr}});
    // A main window at x 0 and 800 wide puts the manager at x 820, clear of the status line.
    openKnowledgeManager->position(window->getX() + window->getWidth() + 20, window->getY(), openKnowledgeManager->getWidth(),
                                   openKnowledgeManager->getHeight());
    runUserSteps(app, {{[filled] { return !filled || !shownManager()->fillPending(); }, nullptr}});
    benchSettle();
    return openKnowledgeManager;
}

void closeManager(vd_window* window) {
    if (!openKnowledgeManager) return;
    openKnowledgeManager->handle(window, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    // Two things must be over: the window pointer cleared and the release of its entries finished,
    // which may still be pending after the window has gone.
    runUserSteps(window->getApp(), {{[] { return !openKnowledgeManager && !releasePending(); }, nullptr}});
}

// Counts per category index, so each record's ctgr must be below the category count. Of equals the
// first wins: counts 3, 7, 7 give index 1.
FXTreeItem* largestCategory(knowledge_manager* km) {
    std::vector<int> records((size_t)get_cat_count(), 0);
    for (elem* e = elem_list; e; e = e->next) records[e->ctgr]++;
    for (elem_queue* q = queue_list; q; q = q->next) records[q->ctgr]++;
    return km->findCategoryEntryByIndex((int)(std::max_element(records.begin(), records.end()) - records.begin()));
}

// Goes down from the last top-level entry through last children as long as these are categories,
// and so stops where the last child is a record or there is none. The tree must not be empty.
FXTreeItem* lastCategory(knowledge_manager* km) {
    FXTreeItem* e = km->getTree()->getLastItem();
    while (e->getLast() && knowledge_manager::isCategoryEntry(e->getLast())) e = e->getLast();
    return e;
}

// Sub-categories ahead of the records are passed over; the result is null when the category has no
// record of its own. It runs the event loop through benchSettle, so it is not for use inside a
// step.
FXTreeItem* expandedFirstRecord(knowledge_manager* km, FXTreeItem* category) {
    km->getTree()->makeItemVisible(category);
    km->getTree()->expandTree(category, true);
    // A large category's entries are put in order in steps once expanded:
    // its first record is the one they leave first.
    while (km->fillPending()) benchSettle();
    FXTreeItem* e = category->getFirst();
    while (e && knowledge_manager::isCategoryEntry(e)) e = e->getNext();
    return e;
}

size_t recordEntries(FXTreeItem* category) {
    size_t n = 0;
    for (FXTreeItem* e = category->getFirst(); e; e = e->getNext()) n += !knowledge_manager::isCategoryEntry(e);
    return n;
}

// Asks the tree pixel by pixel instead of computing indents: first down to the entry's top row,
// then half its height further, then right to the first pixel of the wanted part. A row starting
// at y 40 and 20 high gives y 50.
void pointOn(knowledge_manager* km, FXTreeItem* entry, FXint& x, FXint& y, bool box) {
    FXTreeList* tree = km->getTree();
    tree->makeItemVisible(entry);
    for (y = 0; y < tree->getHeight() && tree->getItemAt(4, y) != entry; y++) {
    }
    y += tree->getItemHeight(entry) / 2;
    // The toolkit's hit codes: 2 is the entry's text, 3 its expand box.
    for (x = 0; x < tree->getWidth() && tree->hitItem(entry, x, y) != (box ? 3 : 2); x++) {
    }
    if (x == tree->getWidth()) {
        fprintf(stderr, "the entry to click is not in view\n");
        benchAbandon();
    }
}

// The point is worked out when the step acts, not when it is made, as the tree may have scrolled
// in between. The manager and the entry must live until then.
userStep pointAt(knowledge_manager* km, FXTreeItem* entry, bool box) {
    return {nullptr, [km, entry, box] {
                FXint x, y;
                pointOn(km, entry, x, y, box);
                benchInput().moveTo(km->getTree(), x, y);
            }};
}

userStep clickHere() {
    return {nullptr, [] {
                benchInput().pressButton(1);
                benchInput().releaseButton(1);
            }};
}

// The timeout serves only as a clock: `waker` does nothing with the message, and the second step
// waits until it is no longer registered. It is static because the steps run after this function
// has returned. A click speed of 400 ms gives a pause of 450.
std::vector<userStep> clickSpeedPause(FXApp* app) {
    static FXObject waker;
    return {{nullptr, [app] { app->addTimeout(&waker, 0, (FXuint)app->getClickSpeed() + 50); }},
            {[app] { return !app->hasTimeout(&waker, 0); }, nullptr}};
}

// One selected record and this entry selected together mean that it is the only one.
bool clickedAlone(knowledge_manager* km, FXTreeItem* entry) {
    return !km->getTree()->grabbed() && km->getTree()->getCurrentItem() == entry && km->selected().size() == 1 &&
           entry->isSelected();
}

// Focus arrives through the server, so a step of its own waits for it before the pointer moves.
std::vector<userStep> focusedAt(knowledge_manager* km, FXTreeItem* entry, bool box) {
    return {{nullptr, [km] { benchInput().focus(km); }}, {[km] { return km->hasFocus(); }, nullptr}, pointAt(km, entry, box)};
}

// The first pause parts this click from the one before, the last from the one that follows; the
// click's outcome is awaited before that last pause starts.
std::vector<userStep> startingAt(knowledge_manager* km, FXTreeItem* entry) {
    std::vector<userStep> steps = clickSpeedPause(km->getApp());
    for (const userStep& s : focusedAt(km, entry)) steps.push_back(s);
    steps.push_back(clickHere());
    steps.push_back({[km, entry] { return clickedAlone(km, entry); }, nullptr});
    for (const userStep& s : clickSpeedPause(km->getApp())) steps.push_back(s);
    return steps;
}

// The records are counted now, not when the steps run, so the category must be filled already. The
// steps expect its first record chosen alone, as startingAt leaves it; choosing more or fewer than
// `items` keeps the wait from ending.
void chooseToTheEnd(knowledge_manager* km, FXTreeItem* category, std::vector<userStep>& steps) {
    const size_t items = recordEntries(category);
    steps.push_back({nullptr, [] { benchInput().tapKey(KEY_End, SHIFTMASK); }});
    steps.push_back({[km, items] { return km->selected().size() == items; }, nullptr});
    for (const userStep& s : clickSpeedPause(km->getApp())) steps.push_back(s);
}

popupPath toMenuEntry(knowledge_manager* km, FXTreeItem* over, const std::vector<FXString>& labels) {
    const userStep point = pointAt(km, over);
    return popupEntry(km->getApp(),
                      [point] {
                          // The action is called directly, which skips no wait because pointAt's
                          // step has none.
                          point.act();
                          benchInput().pressButton(3);
                          benchInput().releaseButton(3);
                      },
                      labels);
}
