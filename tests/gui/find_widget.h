// Finding the widgets a test reads inside a window it did not build (a
// toolkit dialog, a message box), in creation order, depth first.
#pragma once
#include <fx.h>
#include <functional>

namespace gui {

// The first window below `within` for which `match` holds, or null.
inline FXWindow* findWidget(FXWindow* within, const std::function<bool(FXWindow*)>& match) {
    for (FXWindow* child = within->getFirst(); child; child = child->getNext()) {
        if (match(child)) return child;
        if (FXWindow* found = findWidget(child, match)) return found;
    }
    return nullptr;
}

// A point on an entry's label in a tree, in the tree's coordinates (half way
// down the entry, a little into its text); false when the entry has none in
// sight.
inline bool treeLabelPoint(FXTreeList* tree, FXTreeItem* entry, FXint& x, FXint& y) {
    for (y = 0; y < tree->getHeight(); y++)
        if (tree->getItemAt(4, y) == entry) break;
    if (y >= tree->getHeight()) return false;
    y += tree->getItemHeight(entry) / 2;
    for (x = 0; x < tree->getWidth(); x++)
        if (tree->hitItem(entry, x, y) == 2) {
            x += 6;
            return true;
        }
    return false;
}

// The first widget of a class (FXFileList, FXTextField, ...).
template <class Kind>
Kind* findWidget(FXWindow* within) {
    return static_cast<Kind*>(findWidget(within, [](FXWindow* w) { return w->isMemberOf(FXMETACLASS(Kind)); }));
}

// The button showing this label (without its '&'), or sending this message id.
inline FXButton* findButton(FXWindow* within, const FXString& label) {
    return static_cast<FXButton*>(findWidget(within, [&](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXButton)) && static_cast<FXButton*>(w)->getText() == label;
    }));
}
inline FXButton* findButton(FXWindow* within, FXSelector id) {
    return static_cast<FXButton*>(
        findWidget(within, [&](FXWindow* w) { return w->isMemberOf(FXMETACLASS(FXButton)) && w->getSelector() == id; }));
}

// A file dialog's file-name field: the file selector's field that accepts
// what is typed.
inline FXTextField* findFileNameField(FXWindow* dialog) {
    return static_cast<FXTextField*>(findWidget(dialog, [](FXWindow* w) {
        return w->isMemberOf(FXMETACLASS(FXTextField)) && w->getSelector() == FXFileSelector::ID_ACCEPT;
    }));
}

// How many regular files a file list lists, its folders and pipes left out.
inline int filesListed(FXFileList* list) {
    int files = 0;
    for (FXint i = 0; i < list->getNumItems(); i++) files += list->isItemFile(i);
    return files;
}

}  // namespace gui
