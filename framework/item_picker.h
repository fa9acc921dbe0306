// The item picker: a list of items, marked as learning or queued items, from
// which the user picks one (the partner of a soft or hard stick).
#pragma once
#include <fx.h>
#include <functional>
#include <vector>

// One entry of the picker, made and freed by the caller.
struct pickItemStruct {
    const char* text;  // the item's question, not owned
    int queued;        // 0 a learning item, 1 a queued item
    unsigned long id;  // the item's id
};

// The entries for the items of one category: every learning item of it in
// list order, then every queued item of it in queue order. The texts point
// into the engine's records, so the entries live no longer than those. With
// a step, the lists are walked a few thousand items at a time, step()
// called between; a false step ends the walk with the entries found so far.
std::vector<pickItemStruct> pickItemsOfCategory(int category, const std::function<bool()>& step = nullptr);

class pickItem : public FXDialogBox {
    FXDECLARE(pickItem)
protected:
    FXList* list;         // one entry per item, in the caller's order
    FXIcon* queuedIcon;   // mark of a queued item, owned
    FXIcon* itemIcon;     // mark of a learning item, owned

    pickItem() : list(NULL), queuedIcon(NULL), itemIcon(NULL) {}

private:
    pickItem(const pickItem&);
    pickItem& operator=(const pickItem&);

public:
    enum {
        ID_LIST = FXDialogBox::ID_LAST,  // the list; a double click accepts
        ID_LAST
    };

    // Opens where and as large as it was last closed (610x460 at the top left
    // the first time); run it with PLACEMENT_DEFAULT to keep that place.
    pickItem(FXWindow* owner, const char* title, const std::vector<pickItemStruct*>& items);
    virtual ~pickItem();

    // After acceptance: the position of the chosen entry in the caller's items.
    FXint getCurrentItem() const { return list->getCurrentItem(); }
    // Stores the place and size for the next picker.
    virtual void hide();

    long onUpdOK(FXObject*, FXSelector, void*);
};
