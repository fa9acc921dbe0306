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
    FXListBox* formatList = nullptr;  // the formats, current item = its exportFormat

    exportDialog(FXWindow* owner, const FXString& title);
};
