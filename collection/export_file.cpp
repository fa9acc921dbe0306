// The file dialog, the replace question and the closing boxes that every
// export of a collection window goes through.
#include "collection/export_file.h"

#include <cstring>
#include <sys/stat.h>

#include "engine/paths.h"
#include "framework/file_icons.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "framework/stepped_export.h"

// An export passes through here in two halves. First a path is settled, together with a flag
// telling whether something already stands under that name; then path and flag go with the chosen
// items into a stepped export, whose result and error number become at most one closing box.
// Nothing is opened or removed while the path is being chosen. Path and flag may already be set
// when false comes back, so they count only after true.
bool chooseExportFile(FXWindow* owner, FXString& path, bool* replace) {
    myFileDialog dialog(owner, langText("Choose a Filename For Exported Items", "Wybierz nazwę pliku dla eksportowanych elementów"),
                        0, 0, 0, 500, 300);
    dialog.setPatternList("*.txt");
    FXString folder(path_to_data_dir);
    // The empty test must come first, as the second one would otherwise read the character at
    // index -1.
    if (folder.empty() || folder[folder.length() - 1] != '/') folder += "/";
    dialog.setFilename(folder + "export.txt");
    if (!dialog.execute(PLACEMENT_CURSOR)) return false;
    path = dialog.getFilename();
    // Looked at, not opened: a pipe or a device under the name would hold
    // the window.
    struct stat st;
    *replace = lstat(path.text(), &st) == 0;
    // lstat does not follow links, so even a link that leads nowhere counts as an existing name
    // and brings up the question. A free name skips it.
    return !*replace ||
           myMessageBox::question(owner, MBOX_YES_NO, langText("File Exists", "Plik już istnieje"), "%s",
                                  langText("File with this filename already exists!\nOverwrite it?",
                                           "Plik o tej nazwie już istnieje. Nadpisać go?")) == MBOX_CLICKED_YES;
}

void exportChosenItems(FXWindow* owner, exportFormat format, const FXString& path, bool replace,
                       const chosen_items& items) {
    chosen_export job(format, path.text(), replace, items);
    int error = 0;
    const int result = exportInSteps(owner, job, &error);
    tellExportOutcome(owner, result, error, path);
}

void tellExportOutcome(FXWindow* owner, int result, int error, const FXString& path) {
    // The exporters' failures are told as such, never as a number of items.
    if (result == EXPORT_CANCELLED) return;
    // -1 and -2 must be tested before the general branch for negative results, which would report
    // them as a file that could not be created. A result of 0 reaches the last branch and is told
    // as 0 items saved.
    if (result == -1)
        myMessageBox::information(owner, MBOX_OK, langText("Nothing To Export", "Brak elementów"), "%s",
                                  langText("The database holds no items to export.",
                                           "Baza nie zawiera żadnych elementów do eksportu."));
    else if (result == -2)
        myMessageBox::error(owner, MBOX_OK, langText("File Exists", "Plik już istnieje"), "%s",
                            langText("File with this filename already exists!", "Plik o tej nazwie już istnieje."));
    else if (result == EXPORT_NOT_WRITTEN)
        myMessageBox::error(owner, MBOX_OK, langText("Cannot Write File", "Nie można zapisać pliku"),
                            langText("Cannot write file.\n%s", "Nie można zapisać pliku.\n%s"), strerror(error));
    else if (result < 0)
        myMessageBox::error(owner, MBOX_OK, langText("Cannot Create File", "Nie można stworzyć pliku"),
                            langText("Cannot create file.\n%s", "Nie można stworzyć pliku.\n%s"), strerror(error));
    else
        myMessageBox::information(owner, MBOX_OK, langText("File Saved", "Plik zapisany."),
                                  langText("%d items saved in file %s", "%d elementów zostało zapisanych w pliku %s"),
                                  result, path.text());
}
