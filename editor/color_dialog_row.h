// The "Set the color for" list that both colour dialogs put into the colour
// selector's row of buttons.
#pragma once
#include <fx.h>

// A label and a list of these items (null-terminated) in the row that holds
// the selector's accept button, sending sel to target; the first item chosen.
FXListBox* addSetColorForList(FXButton* acceptButton, FXObject* target, FXSelector sel, const char* const* items);
