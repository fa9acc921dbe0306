// The colour dialogs' extra list.
#include "editor/color_dialog_row.h"

#include "framework/language.h"

// Finds the selector's button row through the accept button's parent and adds a label and then a
// list to it, in that order because both are packed from the left.
FXListBox* addSetColorForList(FXButton* acceptButton, FXObject* target, FXSelector sel, const char* const* items) {
    FXComposite* row = static_cast<FXComposite*>(acceptButton->getParent());
    new FXLabel(row, langText("Set the color for", "Ustaw ten kolor dla"), NULL, LAYOUT_LEFT | LAYOUT_CENTER_Y);
    FXListBox* list = new FXListBox(row, target, sel, FRAME_SUNKEN | FRAME_THICK | LAYOUT_LEFT | LAYOUT_CENTER_Y);
    for (; *items; items++) list->appendItem(*items);
    list->setNumVisible(list->getNumItems());
    list->setCurrentItem(0);
    return list;
}
