// A command over a window's chosen rows: the rows' records from the last to
// the first, each asked after when its turn comes, and the main window's
// shown item let go around it.
#include "collection/chosen_rows.h"

#include "framework/main_window_services.h"

void removeRowRecord(const rowRecord& record, chosen_change& change) {
    if (record.item)
        change.remove_item(record.item);
    else if (record.queued)
        change.remove_queued(record.queued);
}

chosenRows::chosenRows(FXWindow* owner, const FXString& title, const FXString& message,
                       const std::vector<rowRecord>& topToBottom, rowPart p, bool withQueue)
    : records(topToBottom.rbegin(), topToBottom.rend()), part(std::move(p)),
      setCommand(owner, title, message, records.size(),
                 [this](size_t i, chosen_change& made) {
                     rowRecord r = records[i];
                     if (r.item && !made.still_there(r.item)) r.item = nullptr;
                     if (r.queued && !made.still_there(r.queued)) r.queued = nullptr;
                     part(i, r, made);
                 },
                 withQueue) {}

bool chosenRows::run(bool keepShown, const std::function<void()>& shownAgain) {
    elem* item = mainWindow->getCurrentElem();
    elem_queue* queued = mainWindow->getCurrentElq();
    if (!keepShown) mainWindow->clearShownItem(CLEAR_KEEP_TEXTS);
    if (setCommand.run()) return true;
    if (shownAgain)
        shownAgain();
    else if (!keepShown && (item || queued))
        mainWindow->showItemForReading(item, queued);
    return false;
}
