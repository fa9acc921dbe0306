// The Sticking menu: its four check entries stick the shown item to the
// previously shown one (or the previous one to it) and show the partner, its
// four "..." entries pick the partner from the items of the category; with
// no item shown they record a request for the next typed item.
#include "mainwin/vd_window.h"
#include "engine/items.h"
#include "engine/sticks.h"
#include "framework/item_names.h"
#include "framework/item_picker.h"
#include "framework/language.h"
#include "framework/progress_dialog.h"
#include "framework/stick_lookup.h"
#include "framework/text_utils.h"

// What an entry's id says: a hard or soft stick, the shown item to its
// partner ("to") or the partner to the shown item ("from").
struct stickKind {
    bool hard;
    bool to;
};

static stickKind kindOf(FXSelector id) {
    switch (id) {
    case vd_window::ID_SOFT_STICK_TO:
    case vd_window::ID_PICK_SOFT_STICK_TO: return {false, true};
    case vd_window::ID_HARD_STICK_TO:
    case vd_window::ID_PICK_HARD_STICK_TO: return {true, true};
    case vd_window::ID_SOFT_STICK_FROM:
    case vd_window::ID_PICK_SOFT_STICK_FROM: return {false, false};
    }
    return {true, false};
}

// The pending id of an entry's kind.
static unsigned& pendingId(RememberStick& request, stickKind kind) {
    if (kind.to) return kind.hard ? request.hardTo : request.softTo;
    return kind.hard ? request.hardFrom : request.softFrom;
}

// Records a pending request: the kind's id, the other kind of the same direction cleared.
static void setPending(RememberStick& request, stickKind kind, unsigned id) {
    pendingId(request, kind) = id;
    pendingId(request, {!kind.hard, kind.to}) = 0;
}

// The shown item's id, 0 when none.
static u32 shownId() {
    return currentElem ? currentElem->id : currentElq ? currentElq->id : 0;
}

// The shown item's partner id of a kind.
static u32* shownPartner(bool hard) {
    if (currentElem) return hard ? &currentElem->hstick : &currentElem->sstick;
    if (currentElq) return hard ? &currentElq->hstick : &currentElq->sstick;
    return nullptr;
}

// The previous item's question (and its id in *id), or null. The memory
// names items by id; one deleted meanwhile is simply not found.
static const char* previousQuestion(const PrevItem* prev, u32* id) {
    *id = 0;
    if (!prev->valid) return nullptr;
    if (elem* e = prev->itemId ? find_elem_by_id(prev->itemId) : nullptr) {
        *id = e->id;
        return e->q;
    }
    if (elem_queue* q = prev->queuedId ? find_elq_by_id(prev->queuedId) : nullptr) {
        *id = q->id;
        return q->q;
    }
    return nullptr;
}

// The partner an entry shows: its question, and its id in *id.
static const char* partnerText(const RememberStick& request, stickKind kind, unsigned long* id) {
    u32 shown = shownId();
    if (!shown) {
        *id = pendingId(const_cast<RememberStick&>(request), kind);
        return *id ? questionOfId(*id) : nullptr;
    }
    if (kind.to) {
        *id = *shownPartner(kind.hard);
        return *id ? questionOfId(*id) : nullptr;
    }
    return kind.hard ? hardStuckFrom(shown, id) : softStuckFrom(shown, id);
}

namespace {
bool sameRequest(const RememberStick& a, const RememberStick& b) {
    return a.softTo == b.softTo && a.hardTo == b.hardTo && a.softFrom == b.softFrom && a.hardFrom == b.hardFrom;
}
}  // namespace

long vd_window::onUpdStick(FXObject* sender, FXSelector sel, void*) {
    stickCaptionCache& c = stickCaptions;
    u32 shown = shownId();
    u32 hard = shown ? *shownPartner(true) : 0, soft = shown ? *shownPartner(false) : 0;
    if (!c.filled || c.shown != shown || c.shownHard != hard || c.shownSoft != soft || c.prevValid != prevItem->valid ||
        c.prevItem != prevItem->itemId || c.prevQueued != prevItem->queuedId || !sameRequest(c.request, stickRequest) ||
        c.changes != get_db_change_count()) {
        u32 previousId;
        const char* previous = previousQuestion(prevItem, &previousId);
        for (int i = 0; i < 4; i++) {
            unsigned long id = 0;
            const char* partner = partnerText(stickRequest, kindOf(ID_SOFT_STICK_FROM + i), &id);
            const char* text = partner ? partner : previous;
            c.entries[i] = {text ? shortenText(text) : "", partner != nullptr, text != nullptr};
        }
        c.filled = true;
        c.shown = shown;
        c.shownHard = hard;
        c.shownSoft = soft;
        c.prevValid = prevItem->valid;
        c.prevItem = prevItem->itemId;
        c.prevQueued = prevItem->queuedId;
        c.request = stickRequest;
        c.changes = get_db_change_count();
    }
    const stickCaptionCache::entry& shownEntry = c.entries[FXSELID(sel) - ID_SOFT_STICK_FROM];
    FXMenuCheck* entry = static_cast<FXMenuCheck*>(sender);
    entry->setCheck(shownEntry.checked);
    if (shownEntry.enabled) {
        entry->setText(literalLabel(shownEntry.text));
        entry->enable();
    } else {
        entry->disable();
    }
    return 1;
}

// Sticks item to partner by kind; an item is never stuck to itself.
static bool stick(bool hard, u32 item, u32 partner) {
    if (!item || !partner || item == partner) return false;
    if (hard)
        set_hstick(item, partner);
    else
        set_sstick(item, partner);
    return true;
}

long vd_window::onCmdStick(FXObject* sender, FXSelector sel, void*) {
    stickKind kind = kindOf(FXSELID(sel));
    bool marked = static_cast<FXMenuCheck*>(sender)->getCheck();
    u32 previous;
    previousQuestion(prevItem, &previous);
    u32 shown = shownId();
    bool changed = false;
    if (marked) {
        if (shown)
            changed = kind.to ? stick(kind.hard, shown, previous) : stick(kind.hard, previous, shown);
        else if (previous) {
            setPending(stickRequest, kind, previous);
            changed = true;
        }
        if (changed) setStatusText(langText("Item is now sticked.", "Element jest teraz przyklejony."));
        return 1;
    }
    if (kind.to) {
        if (shown) {
            u32* partner = shownPartner(kind.hard);
            changed = *partner != 0;
            *partner = 0;
        } else {
            changed = stickRequest.softTo || stickRequest.hardTo || stickRequest.softFrom || stickRequest.hardFrom;
            stickRequest = RememberStick();
        }
    } else {
        unsigned long fromId = 0;
        if (!partnerText(stickRequest, kind, &fromId) || !fromId) return 1;
        elem* item = nullptr;
        elem_queue* queued = nullptr;
        if (!find_by_id(static_cast<u32>(fromId), &item, &queued)) return 1;
        u32* partner = item ? (kind.hard ? &item->hstick : &item->sstick) : (kind.hard ? &queued->hstick : &queued->sstick);
        if (*partner == 0)
            stickRequest = RememberStick();
        else
            *partner = 0;
        changed = true;
    }
    if (changed) {
        // An unstick that is not recorded would be lost at closing.
        requestAutosave(currentElq ? SAVE_QUEUE : SAVE_ITEM_DATA);
        setStatusText(langText("Item is now unsticked.", "Element jest teraz odklejony."));
    }
    return 1;
}

long vd_window::onCmdPickStick(FXObject*, FXSelector sel, void*) {
    stickKind kind = kindOf(FXSELID(sel));
    const char* title = kind.to ? langText("Pick Target Item", "Wybierz element docelowy")
                                : langText("Pick Source Item", "Wybierz element źródłowy");
    std::vector<pickItemStruct> entries;
    {
        // Its progress dialog goes before the picker comes.
        steppedWork work(this, title, langText("Loading items...", "Wczytywanie elementów..."));
        if (!work.through([&] {
                bool through = true;
                entries = pickItemsOfCategory(inputCategory, [&] { return through = work.step(); });
                return through;
            }))
            return 1;
    }
    std::vector<pickItemStruct*> pointers;
    for (pickItemStruct& e : entries) pointers.push_back(&e);
    pickItem picker(this, title, pointers);
    if (!picker.execute(PLACEMENT_DEFAULT)) return 1;
    FXint row = picker.getCurrentItem();
    if (row < 0 || row >= static_cast<FXint>(entries.size())) return 1;
    u32 chosen = static_cast<u32>(entries[row].id);
    u32 shown = shownId();
    if (!shown)
        setPending(stickRequest, kind, chosen);
    else if (kind.to)
        stick(kind.hard, shown, chosen);
    else
        stick(kind.hard, chosen, shown);
    return 1;
}

