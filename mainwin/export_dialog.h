// The Export command's file dialog: the file to write and its format.
#pragma once
#include <fx.h>
#include "framework/file_icons.h"

class exportDialog : public myFileDialog {
    FXDECLARE(exportDialog)
protected:
    exportDialog() {}

private:
    exportDialog(const exportDialog&);
    exportDialog& operator=(const exportDialog&);

public:
    FXListBox* formatList = nullptr;  // 0 tagged text, 1 Q:/A:, 2 tab, 3 CSV

    exportDialog(FXWindow* owner, const FXString& title);
};
