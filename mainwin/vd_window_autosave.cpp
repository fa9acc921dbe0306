// The main window's background work on the database: the autosave countdown
// and the save itself, written in the background while the window answers,
// the removal of exact duplicates, the version check, the quotation of the
// idle screen and the offer of automatic backups.
#include "mainwin/vd_window.h"
#include "engine/background_save.h"
#include "engine/clock.h"
#include "engine/dbfolder.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "framework/app.h"
#include "framework/file_icons.h"
#include "framework/hotkey_button.h"
#include "framework/language.h"
#include "framework/link_label.h"
#include "framework/message_box.h"
#include "framework/progress_dialog.h"
#include "framework/text_utils.h"
#include "mainwin/lifecycle_rules.h"
#include "netclient/online.h"
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

// Where the new-version dialog sends the user.
static const char* const downloadPage = "https://www.tessavoran.net/download";

// How often the window asks whether the save in the background has ended.
static const FXuint SAVE_POLL_MS = 20;
// How often a command that waits for that save to end asks.
static const std::chrono::milliseconds SAVE_WAIT_STEP(1);

// The engine's parts of a save that writes the flags, elements.bin alone
// for the item data when binaryOnly.
static int savedParts(int flags, bool binaryOnly) {
    return (binaryOnly ? BG_SAVE_ITEMS_BIN : 0) | (flags & SAVE_ITEMS_FULL ? BG_SAVE_ITEMS : 0) |
           (flags & SAVE_QUEUE ? BG_SAVE_QUEUE : 0);
}

// The flags of a save of `flags` that stay unsaved when the parts
// failedParts failed.
static int failedFlags(int failedParts, int flags) {
    int failed = 0;
    if (failedParts & BG_SAVE_ITEMS_BIN) failed |= SAVE_ITEM_DATA;
    if (failedParts & BG_SAVE_ITEMS) failed |= flags & (SAVE_ITEMS_FULL | SAVE_ITEM_DATA);
    if (failedParts & BG_SAVE_QUEUE) failed |= SAVE_QUEUE;
    return failed;
}

void vd_window::noteUnsaved(int flags) {
    autosaveFlags |= flags;
    if (savingFlags) changedWhileSaving |= flags;
}

void vd_window::requestAutosave(int flags) {
    noteUnsaved(flags);
    mark_db_modified();
    getApp()->addChore(this, ID_AUTOSAVE);
}

void vd_window::requestAutosaveAhead(int flags) {
    noteUnsaved(flags);
    mark_db_modified_time();
}

void vd_window::saveAddedItems(int flags) {
    noteUnsaved(flags);
    mark_db_modified();
    // Written by the background save's child, after the save under way if
    // any: the window is repainted meanwhile, and answers under the progress
    // dialog, while the files are written, synced and renamed. Cancel there
    // stops the waiting alone: the save ends in the background, as an
    // autosave does. What the command changed is drawn first: the fork holds
    // the thread a while at a large collection.
    steppedWork work(this, langText("Saving", "Zapisywanie"),
                     langText("Saving the database...", "Zapisywanie bazy nauki..."));
    getApp()->repaint();
    startBackgroundSave();
    work.through([&] {
        while (savingFlags)
            if (!takeEndedSave()) {
                if (!work.step()) return false;
                std::this_thread::sleep_for(SAVE_WAIT_STEP);
            }
        return true;
    });
}

long vd_window::onAutosave(FXObject*, FXSelector, void*) {
    // The countdowns count the changes since the last save began, as they
    // did when every save ended before the next change.
    int changed = savingFlags ? changedWhileSaving : autosaveFlags;
    if (autosaveTick(countdowns, changed, theApp->save_items_ac, theApp->save_reviews_ac))
        getApp()->addChore(this, ID_SAVE_NOW);
    return 1;
}

long vd_window::onSaveNow(FXObject*, FXSelector, void*) {
    startBackgroundSave();
    return 1;
}

void vd_window::startBackgroundSave() {
    if (savingFlags || listsChangeInSteps) {
        saveHeld = true;
        return;
    }
    // A save held until now writes the state as it now stands: this one.
    saveHeld = false;
    bool binaryOnly = false;
    int flags = autosavePlan(countdowns, autosaveFlags, &binaryOnly);
    int parts = savedParts(flags, binaryOnly);
    if (!parts) return;
    savingFlags = flags;
    changedWhileSaving = 0;
    background_save_start(parts);
    getApp()->addTimeout(this, ID_SAVE_FINISHED, SAVE_POLL_MS);
}

int vd_window::takeSaveOutcome(int failedParts) {
    int failed = failedFlags(failedParts, savingFlags);
    // What did not reach the disk stays flagged, beside what changed since
    // the save began: the next autosave or the exit writes it.
    autosaveFlags = changedWhileSaving | failed;
    savingFlags = changedWhileSaving = 0;
    return failed;
}

long vd_window::onSaveFinished(FXObject*, FXSelector, void*) {
    if (!takeEndedSave()) getApp()->addTimeout(this, ID_SAVE_FINISHED, SAVE_POLL_MS);
    return 1;
}

bool vd_window::takeEndedSave() {
    // Every part failed when nothing can be told of the save.
    int failedParts = BG_SAVE_ALL;
    if (background_save_outcome(&failedParts, false) == 0) return false;
    getApp()->removeTimeout(this, ID_SAVE_FINISHED);
    if (takeSaveOutcome(failedParts)) warnCannotSave();
    if (saveHeld) startBackgroundSave();
    return true;
}

void vd_window::endListChangeInSteps(int flags) {
    listsChangeInSteps = false;
    if (flags)
        saveAddedItems(flags);
    else if (saveHeld)
        startBackgroundSave();
}

void vd_window::finishBackgroundSave() {
    getApp()->removeTimeout(this, ID_SAVE_FINISHED);
    saveHeld = false;
    if (!savingFlags) return;
    int failedParts = BG_SAVE_ALL;
    background_save_outcome(&failedParts, true);
    takeSaveOutcome(failedParts);
}

// Records a step of the removal looks at, or deletes, between two looks at
// the clock.
static const size_t REMOVAL_RECORDS = 256;
// How long the removal works before the events run again.
static const std::chrono::milliseconds REMOVAL_SLICE(8);
// How often a removal waiting for the idle screen asks again.
static const FXuint REMOVAL_WAIT_MS = 250;

long vd_window::onRemoveDuplicates(FXObject*, FXSelector sel, void*) {
    const FXSelector id = FXSELID(sel);
    if (holdChore(id)) return 1;
    const bool queue = id == ID_REMOVE_QUEUE_DUPLICATES;
    const char* message =
        queue ? langText("Checking/removing exact duplicates in the queue...",
                         "Sprawdzanie/usuwanie duplikatów w kolejce...")
              : langText("Checking/removing exact duplicates...", "Sprawdzanie/usuwanie duplikatów...");
    if (!duplicateRemoval) {
        int option = queue ? theApp->removeexactqueueduplicates : theApp->removeexactduplicates;
        duplicateRemoval.reset(new duplicate_removal(queue, option == 2));
        removalChore = id;
    }
    // Its steps go on between the events, where the removal in one go held
    // the window, and only on the idle screen with no window over it, as at
    // the start: the item a command shows, or the records a window lists,
    // never go from under it.
    if (screenMode != SCREEN_IDLE || getApp()->getModalWindow()) {
        getApp()->addTimeout(this, id, REMOVAL_WAIT_MS);
        return 1;
    }
    // A command since the last step may have put its own text there.
    if (statusLine->getText() != message) {
        statusBeforeRemoval = statusLine->getText();
        setStatusText(message);
    }
    const auto start = std::chrono::steady_clock::now();
    while (duplicateRemoval->step(REMOVAL_RECORDS))
        if (std::chrono::steady_clock::now() - start >= REMOVAL_SLICE) {
            getApp()->addChore(this, id);
            return 1;
        }
    const int removed = duplicateRemoval->removed();
    duplicateRemoval.reset();
    if (removed) {
        getApp()->addChore(this, ID_REFRESH_COUNTERS);
        requestAutosave(queue ? SAVE_QUEUE : SAVE_ITEMS_FULL);
    }
    setStatusText(statusBeforeRemoval.text());
    releaseHeldChores();
    return 1;
}

void vd_window::dropDuplicateRemoval() {
    if (!duplicateRemoval) return;
    getApp()->removeChore(this, removalChore);
    getApp()->removeTimeout(this, removalChore);
    duplicateRemoval.reset();
    releaseHeldChores();
}

long vd_window::onCheckVersion(FXObject*, FXSelector, void*) {
    // The version check keeps off the network for a minute after a failure.
    if (net_last_connect_failure && vd_now() - net_last_connect_failure < 60) return 1;
    if (holdChore(ID_CHECK_VERSION)) return 1;
    FXString kept = statusLine->getText();
    setStatusText(langText("Checking if there is a newer Tessavoran version...",
                           "Sprawdzanie czy istnieje nowsza wersja Tessavoran..."));
    const char* answer = vd_net_get_latest_version();
    if (answer && *answer) {
        FXString newest = answer;
        theApp->last_check_version_data = static_cast<int>(vd_now());
        if (newest != CORE_VERSION) {
            setStatusText(langText("New Tessavoran version.", "Istnieje nowsza wersja Tessavoran."));
            FXDialogBox box(this, langText("New Version", "Nowa wersja"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10,
                            10, 10, 10, 6, 6);
            // The server's text is shown as text, never read as a format.
            FXString text = FXStringFormat(langText("There is a new Tessavoran version (%s) available.",
                                                    "Jest dostępna nowsza wersja (%s) Tessavoran."),
                                           newest.text());
            new FXLabel(&box, literalLabel(text), nullptr, JUSTIFY_LEFT);
            new FXLinkLabel(&box, FXString(downloadPage) + "\t" + downloadPage);
            new FXHorizontalSeparator(&box, SEPARATOR_GROOVE | LAYOUT_FILL_X);
            FXButton* ok = new myButton(&box, langText("&OK", "&OK"), nullptr, &box, FXDialogBox::ID_ACCEPT,
                                        BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_X,
                                        0, 0, 0, 0, 20, 20);
            ok->setFocus();
            box.execute(PLACEMENT_OWNER);
        }
    }
    setStatusText(kept.text());
    return 1;
}

// The quotes file read whole, as UTF-8; the message about its encoding when
// that cannot be recognised; empty when missing.
static std::string readQuotesFile() {
    bool recognised;
    std::string text = readQuotesText(path_to_data_dir, &recognised);
    if (!recognised)
        return FXStringFormat(langText("File \"%s\" needs to be saved in UTF-8 encoding.",
                                       "Plik \"%s\" powinien być zapisany w kodowaniu UTF-8."),
                              (std::string(path_to_data_dir) + "quotes.txt").c_str())
            .text();
    return text;
}

long vd_window::onShowQuote(FXObject*, FXSelector, void*) {
    // A command may have left the idle screen before this chore ran.
    if (screenMode != SCREEN_IDLE) return 1;
    if (!customQuotes || customQuotes->empty()) {
        std::string text = cleanQuotes(readQuotesFile());
        if (text.empty()) return 1;
        setCustomQuotes(text.data(), static_cast<int>(text.size()));
    }
    std::string quotes = cleanQuotes(customQuotes->text());
    if (quotes.empty()) return 1;
    FXString question = FXString("Tessavoran " CORE_VERSION "\n\n") + quoteLine(quotes, vd_now()).c_str();
    returnToIdle(question.text(), "", statusLine->getText().text());
    return 1;
}

long vd_window::onOfferAutoBackups(FXObject*, FXSelector, void*) {
    if (holdChore(ID_OFFER_BACKUPS)) return 1;
    long shownAt = theApp->reg().readIntEntry("SETTINGS", "backup_dialog_displayed", 0);
    if (!backupOfferDue(get_elem_count() + get_elq_count(), !theApp->backup_path.empty(), shownAt, vd_now()))
        return 1;
    theApp->reg().writeIntEntry("SETTINGS", "backup_dialog_displayed", static_cast<FXint>(vd_now()));
    const char* title = langText("Auto-backups", "Automatyczne kopie zapasowe");
    if (myMessageBox::question(
            this, MBOX_YES_NO, title, "%s",
            langText("Tessavoran can automatically maintain compressed backups of the most important database "
                     "files\nand keep the backups for last 7 days. The feature is currently disabled.\nIf you don't "
                     "use some other backup solution, then it's recommended to turn this feature on.\nWould you like "
                     "to turn it on?",
                     "Program Tessavoran może wykonywać automatyczne, skompresowane kopie zapasowe "
                     "najważniejszych\nplików bazy nauki i trzymać je dla ostatnich 7 dni. Ta opcja jest aktualnie "
                     "wyłączona.\nJeśli nie są wykonywane kopie zapasowe plików bazy nauki przez inne "
                     "oprogramowanie,\nto zalecane jest aby włączyć tę opcję. Czy włączyć teraz automatyczne kopie "
                     "zapasowe?")) != MBOX_CLICKED_YES)
        return 1;
    myMessageBox::information(
        this, MBOX_OK, title, "%s",
        langText("You will be asked for a directory where the backup files will be stored.\nIt's best if the target "
                 "location is on a separate disk,\nother than the disk that is used to store normal (working) copy "
                 "of Tessavoran database.\nA new directory can be created with context-menu available under right "
                 "mouse button.",
                 "Teraz będzie wybór katalogu, w którym będą zapisywane kopie zapasowe.\nJeśli to możliwe, to "
                 "najlepiej gdy katalog ten znajduje się na osobnym dysku,\ninnym niż dysk który zawiera normalną "
                 "(roboczą) kopię bazy nauki.\nNowy katalog może zostać stworzony przy pomocy menu "
                 "kontekstowego\ndostępngo pod prawym przyciskiem myszki."));
    myDirDialog folder(this,
                       langText("Setting Target Directory for Auto-Backups",
                                "Wybór katalogu docelowego automatycznych kopii zapasowych"),
                       0, 0, 0, 400, 300);
    folder.setDirectory(FXSystem::getHomeDirectory());
    if (!folder.execute(PLACEMENT_CURSOR)) return 1;
    FXString chosen = folder.getDirectory();
    if (chosen.empty() || chosen[chosen.length() - 1] != '/') chosen += "/";
    theApp->backup_path = chosen;
    return 1;
}
