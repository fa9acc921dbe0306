// Right-click menus at the pointer.
#include "framework/pointer_menu.h"

#include <vector>

namespace {

// While a menu is up it holds the keyboard, so the keys its entries show
// would reach no window: the menu takes them itself, each doing what a click
// on its entry does, the menu closing first.
class shownKeys : public FXObject {
public:
    explicit shownKeys(FXMenuPane* menu) : menu(menu), before(menu->getAccelTable()) {
        for (FXWindow* w = menu->getFirst(); w; w = w->getNext()) {
            if (!w->isMemberOf(FXMETACLASS(FXMenuCommand))) continue;
            FXMenuCommand* entry = static_cast<FXMenuCommand*>(w);
            const FXHotKey key = parseAccel(entry->getAccelText());
            if (!key || keys.hasAccel(key)) continue;
            keys.addAccel(key, this, FXSEL(SEL_COMMAND, entries.size()));
            entries.push_back(entry);
        }
        menu->setAccelTable(&keys);
    }
    ~shownKeys() { menu->setAccelTable(before); }
    shownKeys(const shownKeys&) = delete;
    shownKeys& operator=(const shownKeys&) = delete;

    long handle(FXObject*, FXSelector sel, void*) override {
        if (FXSELTYPE(sel) != SEL_COMMAND || FXSELID(sel) >= entries.size()) return 0;
        FXMenuCommand* entry = entries[FXSELID(sel)];
        if (!entry->isEnabled()) return 1;
        menu->handle(entry, FXSEL(SEL_COMMAND, FXWindow::ID_UNPOST), nullptr);
        if (entry->getTarget())
            entry->getTarget()->tryHandle(entry, FXSEL(SEL_COMMAND, entry->getSelector()), (void*)(FXuval)1);
        return 1;
    }

private:
    FXMenuPane* menu;                     // the menu up
    FXAccelTable* before;                 // the menu's own table of keys, given back when it closes
    FXAccelTable keys;                    // the keys its entries show
    std::vector<FXMenuCommand*> entries;  // the entry of each key, by the key's message id
};

}  // namespace

void popUpAtPointer(FXMenuPane* menu, const FXEvent* event) {
    if (event->moved) return;
    shownKeys keys(menu);
    menu->create();
    menu->popup(NULL, event->root_x, event->root_y);
    menu->grabKeyboard();
    menu->getApp()->runModalWhileShown(menu);
}

FXMenuCommand* newPopupCommand(FXComposite* menu, const FXString& text, FXIcon* icon, FXObject* target,
                               FXSelector message) {
    FXMenuCommand* command =
        new FXMenuCommand(menu, text.section('\t', 0) + "\t\t" + text.section('\t', 2), icon, target, message);
    command->setAccelText(text.section('\t', 1));
    return command;
}
