// The file dialog, the replace question and the closing boxes that every
// export of a collection window goes through.
#include "collection/export_file.h"

#include <cerrno>
#include <cstring>

#include "engine/paths.h"
#include "framework/file_icons.h"
#include "framework/language.h"
#include "framework/message_box.h"

bool chooseExportFile(FXWindow* owner, FXString& path, bool* replace) {
    myFileDialog dialog(owner, langText("Choose a Filename For Exported Items", "Wybierz nazwę pliku dla eksportowanych elementów"),
                        0, 0, 0, 500, 300);
    dialog.setPatternList("*.txt");
    FXString folder(path_to_data_dir);
    if (folder.empty() || folder[folder.length() - 1] != '/') folder += "/";
    dialog.setFilename(folder + "export.txt");
    if (!dialog.execute(PLACEMENT_CURSOR)) return false;
    path = dialog.getFilename();
    if (replace) *replace = false;
    if (FILE* existing = fopen(path.text(), "re")) {
        fclose(existing);
        if (myMessageBox::question(owner, MBOX_YES_NO, langText("File Exists", "Plik już istnieje"), "%s",
                                   langText("File with this filename already exists!\nOverwrite it?",
                                            "Plik o tej nazwie już istnieje. Nadpisać go?")) != MBOX_CLICKED_YES)
            return false;
        if (replace)
            *replace = true;
        else
            remove(path.text());
    }
    return true;
}

void tellCannotCreate(FXWindow* owner, int error) {
    myMessageBox::error(owner, MBOX_OK, langText("Cannot Create File", "Nie można stworzyć pliku"),
                        langText("Cannot create file.\n%s", "Nie można stworzyć pliku.\n%s"), strerror(error));
}

void tellExported(FXWindow* owner, int written, const FXString& path) {
    myMessageBox::information(owner, MBOX_OK, langText("File Saved", "Plik zapisany."),
                              langText("%d items saved in file %s", "%d elementów zostało zapisanych w pliku %s"),
                              written, path.text());
}

void finishExportFile(FXWindow* owner, FILE* file, int written, const FXString& path) {
    bool failed = ferror(file) != 0;
    int error = errno;
    if (fclose(file) != 0 && !failed) {
        failed = true;
        error = errno;
    }
    if (failed)
        myMessageBox::error(owner, MBOX_OK, langText("Cannot Write File", "Nie można zapisać pliku"),
                            langText("Cannot write file.\n%s", "Nie można zapisać pliku.\n%s"), strerror(error));
    else
        tellExported(owner, written, path);
}
