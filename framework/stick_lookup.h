// Which items are stuck to a given item (the one-entry cache the windows ask
// at every update), and the sets of all items that take part in sticks.
#pragma once
#include <string>

#include "engine/items.h"

// The items whose hstick / sstick is id: the last one in list order, queued
// items after learning items. The texts are the cache's own copies, so they
// stay readable even when the items change; they are overwritten by the next
// fill. Setting id to 0 (or any change of the database) makes the next
// look-up fill the entry again.
struct cache {
    unsigned long id = 0;
    const char* hardFromText = nullptr;
    const char* softFromText = nullptr;
    unsigned long hardFromId = 0;
    unsigned long softFromId = 0;

    // Fills the entry for id unless it already holds it.
    void find(unsigned long id);

private:
    std::string hardText, softText;
    unsigned long filledAtChanges = 0;  // the store's change count at the fill
};

extern cache stickCache;

// The question of the item soft- (hard-) stuck to id, or null; with a result
// and a non-null fromId, *fromId is that item's id.
const char* softStuckFrom(unsigned long id, unsigned long* fromId);
const char* hardStuckFrom(unsigned long id, unsigned long* fromId);
