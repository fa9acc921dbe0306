// The knowledge manager's entries freed after the window let them go: a
// large collection's million entries take seconds to free, so they go a
// step at a time while the application is idle, wherever the window went.
#include "collection/knowledge_manager.h"

namespace {

// The entries and records waiting to be freed, and the chore that frees them.
class entryReleaser : public FXObject {
    FXDECLARE(entryReleaser)
public:
    enum { ID_STEP = 1 };
    entryReleaser() {}
    ~entryReleaser() {
        while (step(SIZE_MAX)) continue;
    }
    void add(FXApp* app, FXTreeItem* firstRoot) {
        if (firstRoot) forests.insert(forests.begin(), firstRoot);
        app->removeChore(this, ID_STEP);
        app->removeTimeout(this, ID_STEP);
        if (step((size_t)kmFillStep)) app->addChore(this, ID_STEP);
    }
    bool pending() const { return !forests.empty(); }
    long onStep(FXObject*, FXSelector, void*) {
        // Held steps look again a little later.
        if (kmFillHeld)
            FXApp::instance()->addTimeout(this, ID_STEP, 10);
        else if (step((size_t)kmFillStep))
            FXApp::instance()->addChore(this, ID_STEP);
        return 1;
    }

private:
    // Frees up to `count` entries; false once none is left.
    bool step(size_t count) {
        for (size_t n = count; n && !forests.empty(); n--) {
            // Each entry after all below it; an entry's children are never
            // looked at again once the walk climbed back to it.
            if (!next) next = deepestFirst(forests.back());
            FXTreeItem* entry = next;
            next = entry->getNext() ? deepestFirst(entry->getNext()) : entry->getParent();
            if (!next) forests.pop_back();
            delete entry;
        }
        mergeFreedBlocks();
        return pending();
    }
    static FXTreeItem* deepestFirst(FXTreeItem* entry) {
        while (entry->getFirst()) entry = entry->getFirst();
        return entry;
    }
    std::vector<FXTreeItem*> forests;                                  // the first roots of entries taken out of a tree, freed the last first
    FXTreeItem* next = nullptr;                                        // the next entry to free in forests.back(); null before its walk
};

FXDEFMAP(entryReleaser) entryReleaserMap[] = {FXMAPFUNC(SEL_CHORE, entryReleaser::ID_STEP, entryReleaser::onStep),
                                              FXMAPFUNC(SEL_TIMEOUT, entryReleaser::ID_STEP, entryReleaser::onStep)};
FXIMPLEMENT(entryReleaser, FXObject, entryReleaserMap, ARRAYNUMBER(entryReleaserMap))

entryReleaser& releaser() {
    static entryReleaser one;
    return one;
}

}  // namespace

void releaseLater(FXApp* app, FXTreeItem* firstRoot) {
    releaser().add(app, firstRoot);
}

bool releasePending() { return releaser().pending(); }
