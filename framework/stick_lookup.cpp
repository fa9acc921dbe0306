// Which items are stuck to a given item: the one-entry cache the windows ask
// at every update.
#include "framework/stick_lookup.h"

#include "engine/sticks.h"

cache stickCache;

// Besides the explicit reset, the entry is trusted only while the store's
// change count is the one seen at the fill. The change time would not do: a
// change in the very second of the fill leaves it as it was, and so does a
// load or a synchronisation that stamps the time of what it read. A fill
// looks the item up in the store's index by stick partner and costs what
// the records stuck to it number, whatever the collection's size: it is
// made again after every change, each slice of a running command among
// them, rather than after those a filter would take for stick changes, as a
// question changed in place names no record to the store.
void cache::find(unsigned long wanted) {
    const unsigned long changes = get_db_change_count();
    if (wanted == id && changes == filledAtChanges) return;
    id = wanted;
    filledAtChanges = changes;
    hardFromText = softFromText = nullptr;
    hardFromId = softFromId = 0;
    if (wanted == 0) return;
    const char* hard = nullptr;
    const char* soft = nullptr;
    auto look = [&](u32 elem::*kind, const char** text, unsigned long* fromId) {
        elem* item;
        elem_queue* queued;
        last_stuck_to(static_cast<u32>(wanted), kind, &item, &queued);
        if (item || queued) {
            *text = item ? item->q : queued->q;
            *fromId = item ? item->id : queued->id;
        }
    };
    if (wanted <= 0xFFFFFFFFul) {
        look(&elem::hstick, &hard, &hardFromId);
        look(&elem::sstick, &soft, &softFromId);
    }
    if (hard) {
        hardText = hard;
        hardFromText = hardText.c_str();
    }
    if (soft) {
        softText = soft;
        softFromText = softText.c_str();
    }
}

const char* softStuckFrom(unsigned long id, unsigned long* fromId) {
    stickCache.find(id);
    if (stickCache.softFromText && fromId) *fromId = stickCache.softFromId;
    return stickCache.softFromText;
}

const char* hardStuckFrom(unsigned long id, unsigned long* fromId) {
    stickCache.find(id);
    if (stickCache.hardFromText && fromId) *fromId = stickCache.hardFromId;
    return stickCache.hardFromText;
}
