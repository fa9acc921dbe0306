// The file dialogs of the Import and Export commands: the program's file
// dialog with one more row, "File Format:", whose list's current index is
// the format chosen.
#pragma once
#include <fx.h>
#include "framework/file_icons.h"

// Appends the format row to a file dialog's file selector: the label, a list
// of these entries (English and Polish side by side), all visible when it
// drops down, the first current; gives the list.
FXListBox* addFormatRow(FXFileSelector* selector, const char* const (*entries)[2], int count);

class importDialog : public myFileDialog {
    FXDECLARE(importDialog)
protected:
    importDialog() {}

private:
    importDialog(const importDialog&);
    importDialog& operator=(const importDialog&);

public:
    FXListBox* formatList = nullptr;  // 0 detect from the file, 1 tagged text, 2 Q:/A:, 3 tab, 4 CSV

    importDialog(FXWindow* owner, const FXString& title);
};
