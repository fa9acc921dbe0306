// The knowledge manager's entries freed after the window let them go: a
// large collection's million entries take seconds to free, so they go a
// step at a time while the application is idle, wherever the window went.
#include "collection/knowledge_manager.h"

#include <algorithm>
#include <iterator>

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
    void add(FXApp* app, FXTreeItem* firstRoot, std::vector<std::unordered_set<FXTreeItem*>>&& newSets) {
        if (firstRoot) forests.insert(forests.begin(), firstRoot);
        for (auto& s : newSets)
            if (!s.empty()) sets.push_back(std::move(s));
        app->removeChore(this, ID_STEP);
        app->removeTimeout(this, ID_STEP);
        if (step((size_t)kmFillStep)) app->addChore(this, ID_STEP);
    }
    bool pending() const { return !forests.empty() || !sets.empty(); }
    long onStep(FXObject*, FXSelector, void*) {
        // Held steps look again a little later.
        if (kmFillHeld)
            FXApp::instance()->addTimeout(this, ID_STEP, 10);
        else if (step((size_t)kmFillStep))
            FXApp::instance()->addChore(this, ID_STEP);
        return 1;
    }

private:
    // Frees up to `count` entries, then as many records of the sets; false
    // once nothing is left.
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
        eraseSome(sets, count);
        mergeFreedBlocks();
        return pending();
    }
    static FXTreeItem* deepestFirst(FXTreeItem* entry) {
        while (entry->getFirst()) entry = entry->getFirst();
        return entry;
    }
    template <class C>
    static void eraseSome(std::vector<C>& containers, size_t count) {
        while (count && !containers.empty()) {
            C& c = containers.back();
            size_t n = std::min(count, c.size());
            c.erase(c.begin(), std::next(c.begin(), (long)n));
            count -= n;
            if (c.empty()) containers.pop_back();
        }
    }

    std::vector<FXTreeItem*> forests;                                  // the first roots of entries taken out of a tree, freed the last first
    FXTreeItem* next = nullptr;                                        // the next entry to free in forests.back(); null before its walk
    std::vector<std::unordered_set<FXTreeItem*>> sets;                 // sets of entries to empty
};

FXDEFMAP(entryReleaser) entryReleaserMap[] = {FXMAPFUNC(SEL_CHORE, entryReleaser::ID_STEP, entryReleaser::onStep),
                                              FXMAPFUNC(SEL_TIMEOUT, entryReleaser::ID_STEP, entryReleaser::onStep)};
FXIMPLEMENT(entryReleaser, FXObject, entryReleaserMap, ARRAYNUMBER(entryReleaserMap))

entryReleaser& releaser() {
    static entryReleaser one;
    return one;
}

}  // namespace

void releaseLater(FXApp* app, FXTreeItem* firstRoot, std::vector<std::unordered_set<FXTreeItem*>>&& sets) {
    releaser().add(app, firstRoot, std::move(sets));
}

bool releasePending() { return releaser().pending(); }
