// Questions and answers moved between the open database and files: Import
// into the queue, Export of chosen categories, and Merge of another
// database folder.
#include "mainwin/vd_window.h"
#include "collection/cat_list_dialog.h"
#include "collection/tn_open_dialog.h"
#include "engine/encoding.h"
#include "engine/export_formats.h"
#include "engine/file_io.h"
#include "engine/items.h"
#include "engine/merge.h"
#include "engine/paths.h"
#include "engine/qa_formats.h"
#include "engine/queue_import.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "framework/progress_dialog.h"
#include "framework/stepped_export.h"
#include "mainwin/export_dialog.h"
#include "mainwin/import_dialog.h"
#include "mainwin/import_target.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/screen_texts.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

// Lines of the other folder's files read, or its records joined, between
// two steps of the windows.
static const size_t MERGE_PART = 2048;
// Queued items entered into the duplicate check's look-up between two
// steps of the windows.
static const size_t QUEUE_INDEXED_PER_STEP = 4096;
// Lines of the file read and queued between two steps of the windows.
static const size_t IMPORT_LINES_PER_STEP = 2048;
// Bytes of the file read for its encoding between two steps of the windows.
static const size_t ENCODING_BYTES_PER_STEP = 1 << 20;
// Lines of the file read for its format or its categories between two
// steps of the windows.
static const size_t EXAMINED_LINES_PER_STEP = 16384;
// What the import gives when a read of its file failed and nothing was imported.
static const int IMPORT_READ_FAILED = -2;

namespace {
// A stream of the import file's text from its start, closed with this.
class importText {
public:
    explicit importText(text_file& file) : path(file.path()), f(file.open_stream()) {}
    ~importText() {
        if (f) close_read_stream(f, path.c_str());
    }
    importText(const importText&) = delete;
    importText& operator=(const importText&) = delete;

    const std::string path;  // the file's path, for the log
    FILE* const f;           // the text; null when it cannot be read
};

// What the import learned of its file before it asks for a category.
enum fileExamination {
    FILE_READY,            // the format is known, and whether a target is needed
    FILE_CANCELLED,        // the user cancelled
    FILE_READ_FAILED,      // a read of the file failed
    FILE_BAD_ENCODING,     // the encoding is none the program knows
    FILE_NOT_CONVERTIBLE,  // this system cannot convert the encoding
    FILE_UNKNOWN_FORMAT,   // the format was to be detected, and was not
};
}  // namespace

// Reads what the import needs to know of its file before it asks for a
// category, a part at a time under the progress dialog once that takes
// long: its encoding (the file's whole when it is UTF-8), then, when its
// text can be read, its format when `format` is 0 (detected) and, for the
// tagged text, whether its questions lie in category blocks. A change to
// the database meanwhile leaves what was read as it was.
static fileExamination examineInSteps(FXWindow* owner, text_file& file, int* format, bool* needsTarget) {
    steppedWork work(owner, "Import",
                     langText("Importing questions and answers...", "Importowanie pytań i odpowiedzi..."));
    // The readings under way: a step that ends in one goes on with it.
    std::unique_ptr<importText> guessed, scanned;
    std::unique_ptr<import_format_guess> guess;
    std::unique_ptr<importTargetScan> scan;
    const bool done = work.through([&] {
        while (!file.detect_encoding(ENCODING_BYTES_PER_STEP))
            if (!work.step()) return false;
        if (file.read_errno() || !file.convertible()) return true;
        if (*format == 0) {
            if (!guess) {
                guessed.reset(new importText(file));
                if (!guessed->f) return true;
                guess.reset(new import_format_guess(guessed->f));
            }
            while (!guess->step(EXAMINED_LINES_PER_STEP))
                if (!work.step()) return false;
            *format = guess->format();
            guess.reset();
            guessed.reset();
        }
        if (*format < IMPORT_FORMAT_TAGGED || *format > IMPORT_FORMAT_CSV) return true;
        if (!scan) {
            scanned.reset(new importText(file));
            if (!scanned->f) return true;
            scan.reset(new importTargetScan(scanned->f, *format));
        }
        while (!scan->step(EXAMINED_LINES_PER_STEP))
            if (!work.step()) return false;
        *needsTarget = scan->needed();
        return true;
    });
    if (!done) return FILE_CANCELLED;
    if (file.read_errno()) return FILE_READ_FAILED;
    if (file.encoding() == ENC_UNKNOWN) return FILE_BAD_ENCODING;
    if (!file.convertible()) return FILE_NOT_CONVERTIBLE;
    if (*format < IMPORT_FORMAT_TAGGED || *format > IMPORT_FORMAT_CSV) return FILE_UNKNOWN_FORMAT;
    return FILE_READY;
}

// Imports the file into the queue in steps, under the progress dialog once
// it takes long: first the queue's look-up for the duplicate check (the
// tagged text refuses no duplicate), then the file's lines. A change to the
// database meanwhile takes back what was queued and starts again over the
// queue as it now stands; Cancel takes it back and gives -1, and a read of
// the file that failed takes it back and gives IMPORT_READ_FAILED: a file
// read in part is not the file. Else the count of items queued.
static int importInSteps(FXWindow* owner, text_file& file, int format, int target) {
    const FXString loading = langText("Loading items...", "Wczytywanie elementów...");
    const FXString importing = langText("Importing questions and answers...", "Importowanie pytań i odpowiedzi...");
    steppedWork work(owner, "Import", loading);
    std::unique_ptr<queue_import> job;
    const bool done = work.through([&] {
        // The last attempt's reader goes before the next one begins: it
        // holds the blocks the queue's appends are carved from.
        if (job) job->take_back();
        job.reset();
        if (format != IMPORT_FORMAT_TAGGED) {
            work.setMessage(loading);
            while (!index_queue_some(QUEUE_INDEXED_PER_STEP))
                if (!work.step()) return false;
        }
        work.setMessage(importing);
        job.reset(new queue_import(file, format, target));
        while (!job->step(IMPORT_LINES_PER_STEP))
            if (!work.step()) return false;
        return true;
    });
    if (done && !file.read_errno()) return job->count();
    if (job) job->take_back();
    return done ? IMPORT_READ_FAILED : -1;
}

// Tells why nothing of the file was imported, its text not to be read: a
// read of the file that failed, or the conversion of its encoding (no
// converter, or a sequence the encoding does not allow, named by its line).
static void showUnreadableImport(FXWindow* owner, const text_file& file) {
    const char* noItems = langText("No Items Were Imported", "Nie zaimportowano żadnych elementów");
    const bool utf8 = file.encoding() == ENC_UTF8 || file.encoding() == ENC_UTF8_BOM;
    if (file.read_errno() && utf8 && !file.invalid_line()) {
        myMessageBox::warning(owner, MBOX_OK, noItems,
                              langText("Cannot read the file. %s", "Nie można przeczytać pliku. %s"),
                              strerror(file.read_errno()));
        return;
    }
    FXString reason;
    if (file.invalid_line())
        reason.format(langText("line %lu holds a sequence that is not valid %s.",
                               "wiersz %lu zawiera sekwencję niedozwoloną w kodowaniu %s."),
                      static_cast<unsigned long>(file.invalid_line()), encoding_name(file.encoding()));
    else if (file.read_errno())
        reason = strerror(file.read_errno());
    else
        reason = langText("no converter from the file's encoding is installed.",
                          "nie zainstalowano konwertera z kodowania tego pliku.");
    myMessageBox::warning(owner, MBOX_OK, noItems,
                          langText("The file cannot be converted to UTF-8, thus nothing was imported.\nReason: %s",
                                   "Nie można przekształcić pliku do kodowania UTF-8, nic więc nie zaimportowano."
                                   "\nPowód: %s"),
                          reason.text());
}

long vd_window::onCmdImport(FXObject*, FXSelector, void*) {
    cancelCollectionWindows();
    if (screenMode == SCREEN_NEW) showIdleText(nullptr);
    importDialog dialog(this, langText("Import Questions/Answers From File", "Importowanie pytań-odpowiedzi z pliku"));
    dialog.setPatternList(langText("All Files (*)\nText and CSV (*.txt,*.csv)\nText files (*.txt)\nCSV (*.csv)",
                                   "Wszystkie pliki (*)\nPliki tekstowe i CSV (*.txt,*.csv)\nPliki tekstowe "
                                   "(*.txt)\nCSV (*.csv)"));
    dialog.setCurrentPattern(1);
    dialog.setFilename(importPath.empty() ? FXString(path_to_data_dir) : importPath);
    if (!dialog.execute()) return 1;
    importPath = dialog.getFilename();
    // Opened once: every reading below is of this one file, however its
    // name changes meanwhile.
    text_file file(importPath.text());
    const char* noItems = langText("No Items Were Imported", "Nie zaimportowano żadnych elementów");
    if (!file.opened()) {
        if (file.open_errno())
            myMessageBox::warning(this, MBOX_OK, noItems,
                                  langText("Cannot read the file. %s", "Nie można przeczytać pliku. %s"),
                                  strerror(file.open_errno()));
        else
            myMessageBox::warning(this, MBOX_OK, noItems, "%s",
                                  langText("This is not a regular file (but a folder, a pipe or a device), thus "
                                           "cannot be imported.",
                                           "To nie jest zwykły plik (lecz katalog, potok lub urządzenie), nie można "
                                           "go więc zaimportować."));
        return 1;
    }
    int format = dialog.formatList->getCurrentItem();
    bool needsTarget = true;
    switch (examineInSteps(this, file, &format, &needsTarget)) {
    case FILE_READY: break;
    case FILE_CANCELLED: return 1;
    case FILE_READ_FAILED:
    case FILE_NOT_CONVERTIBLE: showUnreadableImport(this, file); return 1;
    case FILE_BAD_ENCODING:
        myMessageBox::warning(this, MBOX_OK, langText("Bad Encoding", "Złe kodowanie"), "%s",
                              langText("The file is not encoded in UTF-8, thus cannot be read by Tessavoran, sorry.",
                                       "Ten plik nie jest zapisany w kodowaniu UTF-8, nie może więc być przeczytany "
                                       "przez Tessavoran."));
        return 1;
    case FILE_UNKNOWN_FORMAT:
        myMessageBox::warning(this, MBOX_OK, noItems, "%s",
                              langText("Cannot auto-detect file's format.",
                                       "Nie można automatycznie wykryć formatu pliku."));
        return 1;
    }
    int target = 0;
    if (needsTarget && !chooseCategory(langText("Select a target category", "Wybierz docelową kategorię"), &target))
        return 1;
    // A save forked between two steps would write part of the import,
    // which Cancel then takes back from memory alone.
    listsChangeInSteps = true;
    const int count = importInSteps(this, file, format, target);
    endListChangeInSteps(count > 0 ? SAVE_QUEUE : 0);
    // The counts shown are of the queue before the import, or of a part of
    // it that a Cancel took back.
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    if (count == IMPORT_READ_FAILED) showUnreadableImport(this, file);
    if (count < 0) return 1;
    if (count > 0) {
        myMessageBox::information(this, MBOX_OK, "Import",
                                  langText("%lu questions-and-answers have been imported to the queue.",
                                           "Pytań-i-odpowiedzi zaimportowanych do kolejki: %lu"),
                                  static_cast<unsigned long>(count));
    } else {
        myMessageBox::warning(this, MBOX_OK, noItems, "%s",
                              langText("Either there were no items, or all items in the file already exist in this "
                                       "database.",
                                       "Nie było żadnych elementów lub wszystkie elementy z tego pliku już istnieją "
                                       "w bazie nauki."));
    }
    arrangeAnswerButtons();
    // The idle status counts the queue, which the import may have begun.
    if (count > 0 && screenMode == SCREEN_IDLE) setStatusText(learningStatusText(theApp->status_bar_verbosity));
    return 1;
}

// Whether a learning item's text holds what the tab-delimited format cannot carry.
static bool learningTextsHoldTabOrNewline() {
    for (const elem* e = elem_list; e; e = e->next)
        if (strpbrk(e->q, "\n\t") || strpbrk(e->a, "\n\t")) return true;
    return false;
}

long vd_window::onCmdExport(FXObject*, FXSelector, void*) {
    int* set = nullptr;
    if (!chooseCategories(langText("Select categories", "Wybierz kategorie"), &set)) return 1;
    exportDialog dialog(this, langText("Choose An Unused Filename For Exported Items",
                                       "Wybierz nazwę pliku dla eksportowanych elementów"));
    dialog.setPatternList(langText("All Files (*)\nText files (*.txt)", "Wszystkie pliki (*)\nPliki tekstowe (*.txt)"));
    dialog.setCurrentPattern(1);
    FXString start = path_to_data_dir;
    if (!start.empty() && start[start.length() - 1] != '/') start.append('/');
    dialog.setFilename(start + "export.txt");
    bool go = dialog.execute();
    FXString path = dialog.getFilename();
    exportFormat format = (exportFormat)dialog.formatList->getCurrentItem();
    bool replace = go && FXStat::exists(path);
    if (replace && myMessageBox::warning(this, MBOX_YES_NO, langText("File Exists", "Plik już istnieje"), "%s",
                                         langText("File already exists. Overwrite it?",
                                                  "Plik już istnieje. Nadpisać go?")) != MBOX_CLICKED_YES)
        go = false;
    if (go && format == EXPORT_TAB && learningTextsHoldTabOrNewline() &&
        myMessageBox::warning(
            this, MBOX_OK_CANCEL, langText("Warning", "Ostrzeżenie"), "%s",
            langText("At least one item in your database contains new-line or tab character.\nTab-delimited format "
                     "doesn't support new-line and tab characters.\nYou can continue though, if you do know what are "
                     "you doing.",
                     "Przynajmniej jeden element w Twojej bazie nauki zawiera znak nowej linii lub "
                     "tabulacji.\nFormat pliku rozdzielony znakiem tabulacji nie wspiera elementów z tymi "
                     "znakami.\nMożesz jednak kontyuować jeśli wiesz co robisz.")) != MBOX_CLICKED_OK)
        go = false;
    if (!go) {
        free(set);
        return 1;
    }
    int error = 0;
    int result = exportInSteps(this, format, path, set, replace, &error);
    free(set);
    if (result == EXPORT_CANCELLED) return 1;
    FXString status;
    switch (result) {
    case -2: status = langText("Not done, file already exists.", "Nie udało się: plik już istnieje."); break;
    case -1: status = langText("Nothing to export", "Nie ma nic do wyeksportowania."); break;
    case -3: status.format(langText("Cannot create file. %s", "Nie można stworzyć pliku. %s"), strerror(error)); break;
    case EXPORT_NOT_WRITTEN:
        status.format(langText("Cannot write file. %s", "Nie można zapisać pliku. %s"), strerror(error));
        break;
    default:
        status.format(langText("Questions and answers (%d) have been exported.",
                               "Pytania i odpowiedzi (%d) zostały wyeksportowane."),
                      result);
    }
    setStatusText(status.text());
    return 1;
}

// Merges the folder in steps, under the progress dialog once it takes long:
// its files read, then what they hold joined to this database. A change to
// the database meanwhile (a queued item grabbed from the clipboard, say)
// does not stop the merge: what it reads is the other folder's, and what it
// joins goes in beside what changed. Cancel takes back what was joined and
// gives -1. Else the merge's result code.
static int mergeInSteps(FXWindow* owner, const char* folder) {
    const FXString joining = langText("Merging the databases...", "Łączenie baz nauki...");
    steppedWork work(owner, langText("Merge Databases", "Łączenie baz nauki"),
                     langText("Reading the other database...", "Wczytywanie drugiej bazy nauki..."));
    folder_merge merge(folder);
    int result = MERGE_GOES_ON;
    bool told = false;  // whether the dialog says the databases are merged
    const bool done = work.through([&] {
        while ((result = merge.step(MERGE_PART)) == MERGE_GOES_ON) {
            if (!told && merge.joining()) {
                work.setMessage(joining);
                told = true;
            }
            if (!work.step()) return false;
        }
        return true;
    });
    if (done) return result;
    merge.take_back();
    return -1;
}

long vd_window::onCmdMerge(FXObject*, FXSelector, void*) {
    FXString folder;
    if (!chooseMergeFolder(folder)) return 1;
    if (folder.empty() || folder[folder.length() - 1] != '/') folder.append('/');
    const char* errorTitle = langText("Error", "Błąd");
    if (same_path(folder.text(), path_to_data_dir)) {
        myMessageBox::error(this, MBOX_OK, errorTitle, "%s",
                            langText("Cannot merge database with itself.", "Nie można złączyć bazy samej ze sobą."));
        return 1;
    }
    // A save forked between two steps would write part of the merge, which
    // Cancel then takes back from memory alone.
    listsChangeInSteps = true;
    int result = mergeInSteps(this, folder.text());
    if (result < 0) {
        endListChangeInSteps(0);
        return 1;
    }
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    if (result == 0) {
        askSaveUnsavedInputYesNo();
        showIdleText(nullptr);
        setStatusText(langText("Merge was successful.", "Złączenie baz nauki zakończono pomyślnie."));
        endListChangeInSteps(SAVE_ITEMS_FULL | SAVE_QUEUE);
        return 1;
    }
    endListChangeInSteps(0);
    const char* message;
    if (result == 1)
        message = langText("Couldn't find database in the selected directory (is there elements.xml file?).",
                           "Nie znaleziono bazy nauki w wybranym katalogu (czy jest tam plik elements.xml?)");
    else if (result == 2)
        message = langText("The database you are trying to merge was saved using a more recent Tessavoran "
                           "version\nSorry, but I cannot open it.",
                           "Wybrana baza nauki została zapisana z użyciem nowszej wersji Tessavoran.\nTa wersja "
                           "Tessavoran jej nie otworzy.");
    else
        message = langText("There was an error, the database you are trying to merge seems to be corrupted.",
                           "Wystąpił błąd, wybrana baza nauki wygląda na uszkodzoną.");
    myMessageBox::error(this, MBOX_OK, errorTitle, "%s", message);
    return 1;
}

bool vd_window::chooseMergeFolder(FXString& folder) {
    TNOpenDialog dialog(this, 1,
                            langText("Select a Database; All Data Will Be Imported From It",
                                     "Wybierz bazę z której zostaną zaimportowane dane"),
                            0, 0, 0, 400, 300);
    dialog.showHiddenFiles(true);
    dialog.setDirectory(path_to_data_dir);
    if (!dialog.execute()) return false;
    folder = dialog.getDirectory();
    return true;
}

bool vd_window::chooseCategory(const char* title, int* index) {
    catListDialog dialog(this, CATLIST_CREATE | CATLIST_DRAGGABLE, title, nullptr);
    if (dialog.execute(PLACEMENT_CURSOR) != 1) return false;
    *index = dialog.getChosenCategory();
    return *index >= 0;
}

bool vd_window::chooseCategories(const char* title, int** set) {
    catListDialog dialog(this, CATLIST_MULTIPLE | CATLIST_NO_FORCE_MODE, title, nullptr);
    if (dialog.execute(PLACEMENT_CURSOR) != 1) return false;
    *set = dialog.getChosenCategories();
    return true;
}
