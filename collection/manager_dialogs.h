// What the duplicate and difficult items managers share: their stored
// geometry, counting the chosen rows, the rows' pop-up menu and the
// confirmations that have No as the default.
#pragma once
#include <fx.h>

// Writes the window's geometry to the registry section: "maximized" when it
// is maximized (the size and place deleted), else its size and place.
void saveDialogGeometry(FXTopWindow* window, const char* section);
// The selected rows of a list.
int selectedRowCount(const FXList* list);
// Pops the menu up where the pointer was released and runs it until it closes.
void popUpRowMenu(FXMenuPane& menu, const FXEvent* event);
// A Yes/No question with No the default; true for Yes only.
bool confirmedByYes(FXWindow* owner, const char* caption, const char* message);
