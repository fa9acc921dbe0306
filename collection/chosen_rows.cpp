// A command over a window's chosen rows: the chosen rows found, their
// records from the last to the first, each read and asked after when its
// turn comes, and the main window's shown item let go around it.
#include "collection/chosen_rows.h"

#include <algorithm>

#include "framework/item_list.h"
#include "framework/main_window_services.h"

namespace {
// Rows looked at for being chosen between two looks at the clock.
const FXint kRowsPerLook = 16384;
}  // namespace

void removeRowRecord(const rowRecord& record, chosen_change& change) {
    if (record.item)
        change.remove_item(record.item);
    else if (record.queued)
        change.remove_queued(record.queued);
}

chosenRows::chosenRows(FXWindow* owner, const FXString& title, const FXString& message, itemList* rows,
                       rowReader r, rowPart p, bool withQueue)
    : list(rows), read(std::move(r)), part(std::move(p)),
      setCommand(owner, title, message, (size_t)rows->getNumSelected(),
                 [this](size_t i, chosen_change& made) {
                     if (i >= chosen.size()) return;
                     const FXint at = chosen[chosen.size() - 1 - i];
                     rowRecord record = read(at);
                     if (record.item && !made.still_there(record.item)) record.item = nullptr;
                     if (record.queued && !made.still_there(record.queued)) record.queued = nullptr;
                     part(i, at, record, made);
                 },
                 withQueue) {
    setCommand.firstPrepare([this] { return findSome(); });
}

bool chosenRows::findSome() {
    const size_t count = (size_t)list->getNumSelected();
    if (count <= chosenSetCommand::kFewRecords) {
        // A few rows are found among the rows' addresses, no row read.
        chosen = list->getSelectedIndices();
        return true;
    }
    chosen.reserve(count);
    const FXint end = std::min(list->getNumItems(), looked + kRowsPerLook);
    for (; looked < end; looked++)
        if (list->isItemSelected(looked)) chosen.push_back(looked);
    return looked == list->getNumItems();
}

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

void chosenRows::leaveOnceSettled(size_t perSlice, std::function<bool(size_t i)> leaves, std::function<bool()> then) {
    setCommand.whenSettled([this, perSlice, leaves, then] {
        if (!leavingFound) {
            for (size_t k = 0; k < chosen.size(); k++)
                if (!leaves || leaves(chosen.size() - 1 - k)) leaving.push_back(chosen[k]);
            leavingFound = true;
        }
        return leaveSome(perSlice) && (!then || then());
    });
}

bool chosenRows::leaveSome(size_t perSlice) {
    const size_t from = leaving.size() - std::min(perSlice, leaving.size());
    list->removeRows(std::vector<FXint>(leaving.begin() + (std::ptrdiff_t)from, leaving.end()));
    leaving.resize(from);
    return leaving.empty();
}
