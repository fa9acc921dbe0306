// The Export command's file dialog.
#include "mainwin/export_dialog.h"
#include "mainwin/import_dialog.h"
#include "engine/export_formats.h"

// Adds a "File Format:" list to the program's file dialog and leaves the choice in formatList for
// the caller.
FXIMPLEMENT(exportDialog, myFileDialog, NULL, 0)

exportDialog::exportDialog(FXWindow* owner, const FXString& title) : myFileDialog(owner, title, 0, 0, 0, 500, 300) {
    // The order matters, because a row's index is taken as the exportFormat value; a new format
    // needs its row at the matching place.
    static const char* const formats[EXPORT_FORMAT_COUNT][2] = {
        {"Tessavoran questions-answers", "Pytania-odpowiedzi Tessavoran"},
        {"SuperMemo-7 questions-answers", "Pytania-odpowiedzi SuperMemo-7"},
        {"Tab-delimited questions-answers", "Pytania-odpowiedzi rozdzielone tabulatorem"},
        {"Comma-separated questions-answers (CSV)", "Pytania-odpowiedzi rozdzielone przecinkiem (CSV)"},
    };
    formatList = addFormatRow(filebox, formats, EXPORT_FORMAT_COUNT);
}
