// A stand-in main window whose deletions and resets reach the engine, so
// that the managers' tests read back what was deleted or re-queued.
#pragma once
#include "engine/items.h"
#include "gui/fake_main_window.h"

class engineMainWindow : public fakeMainWindow {
public:
    using fakeMainWindow::fakeMainWindow;
    void deleteItem(elem* e) override {
        fakeMainWindow::deleteItem(e);
        delete_elem(e);
    }
    void deleteQueueItem(elem_queue* q) override {
        fakeMainWindow::deleteQueueItem(q);
        delete_elq(q);
    }
    elem_queue* resetItem(elem* e) override {
        fakeMainWindow::resetItem(e);
        return elem_to_queue(e);
    }
    void requestAutosave(int flags) override {
        fakeMainWindow::requestAutosave(flags);
        autosaveFlags |= flags;
    }
    void endChosenSetCommand(const chosenSetOutcome& outcome) override {
        fakeMainWindow::endChosenSetCommand(outcome);
        autosaveFlags |= outcome.saveFlags;
    }
    void saveAddedItems(int flags) override {
        fakeMainWindow::saveAddedItems(flags);
        savedFlags |= flags;
    }
    int autosaveFlags = 0;  // every flag asked for
    int savedFlags = 0;     // every flag saved at once
};
