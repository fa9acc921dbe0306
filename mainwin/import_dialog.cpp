// The Import command's file dialog, and the format row both file dialogs add.
#include "mainwin/import_dialog.h"
#include "framework/language.h"

FXIMPLEMENT(importDialog, myFileDialog, NULL, 0)

FXListBox* addFormatRow(FXFileSelector* selector, const char* const (*entries)[2], int count) {
    // The selector lays its name and filter rows out in a three-column grid
    // (label, field, button); the format row goes below them.
    FXComposite* grid = selector;
    for (FXWindow* child = selector->getFirst(); child; child = child->getNext())
        if (child->isMemberOf(FXMETACLASS(FXMatrix))) grid = static_cast<FXComposite*>(child);
    new FXLabel(grid, langText("File Format:", "Format pliku:"), NULL, JUSTIFY_LEFT | LAYOUT_CENTER_Y);
    FXListBox* list = new FXListBox(grid, NULL, 0,
                                    LAYOUT_FILL_X | LAYOUT_FILL_COLUMN | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    for (int i = 0; i < count; i++) list->appendItem(langText(entries[i][0], entries[i][1]));
    list->setNumVisible(count);
    list->setCurrentItem(0);
    new FXFrame(grid, FRAME_NONE);
    return list;
}

importDialog::importDialog(FXWindow* owner, const FXString& title) : myFileDialog(owner, title, 0, 0, 0, 500, 300) {
    static const char* const formats[][2] = {
        {"Auto-detect (UTF-8 encoding)", "Wykryj automatycznie (kodowanie UTF-8)"},
        {"Tessavoran questions-answers (UTF-8 encoding)", "Pytania-odpowiedzi Tessavoran (kodowanie UTF-8)"},
        {"SuperMemo-7 questions-answers (UTF-8 encoding)", "Pytania-odpowiedzi SuperMemo-7 (kodowanie UTF-8)"},
        {"Tab-delimited questions-answers (UTF-8 encoding)",
         "Pytania-odpowiedzi rozdzielone tabulatorem (kodowanie UTF-8)"},
        {"Comma-separated-values (CSV; UTF-8 encoding)",
         "Pytania-odpowiedzi rozdzielone przecinkiem (CSV; kodowanie UTF-8)"},
    };
    formatList = addFormatRow(filebox, formats, 5);
}
