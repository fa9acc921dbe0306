// The open database's life in the main window: the single-instance rule, the
// start-up chores (network initialisation and check, spreading of reviews,
// the splash and the window's process id), the warning of a database started
// in the future, and opening or creating another database through the folder
// chooser.
#include "mainwin/vd_window.h"
#include "collection/tn_open_dialog.h"
#include "engine/ann.h"
#include "engine/backup.h"
#include "engine/clock.h"
#include "engine/dbfolder.h"
#include "engine/grading.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/message_box.h"
#include "framework/my_packer.h"
#include "mainwin/lifecycle_rules.h"
#include "mainwin/program_picture.h"
#include "mainwin/windows_matching_pid.h"
#include <X11/Xlib.h>
#include <cstring>

// A chore's own status text while it works; the text before comes back after.
class statusWhileWorking {
public:
    // The old text is copied in the initialiser list, before the body overwrites the status line;
    // taken any later, the copy would hold the chore's own text.
    statusWhileWorking(vd_window* w, const char* text) : window(w), kept(w->statusLine->getText()) {
        w->setStatusText(text);
    }
    // Runs when the chore's scope ends, whichever return is taken, so a chore needs no restoring
    // code of its own. The window must outlive the object.
    ~statusWhileWorking() { window->setStatusText(kept.text()); }

private:
    vd_window* window;  // the window whose status line is borrowed
    FXString kept;      // its text before
};

// A snapshot of the options the chore rules depend on, so that those rules work on plain values
// instead of theApp. The sound player is reduced to whether its path is non-empty.
static startChoreOptions currentStartOptions() {
    startChoreOptions o;
    o.netmode = theApp->netmode;
    o.soft_limit = theApp->soft_limit;
    o.check_version = theApp->check_version;
    o.last_check_version_data = theApp->last_check_version_data;
    o.removeexactduplicates = theApp->removeexactduplicates;
    o.removeexactqueueduplicates = theApp->removeexactqueueduplicates;
    o.soundPlayerSet = !theApp->sound_app_path.empty();
    return o;
}

// The rules pick the chores and this method just queues them by id. They run from the event loop
// once it is idle, after the caller has returned.
void vd_window::queueStartChores() {
    for (int id : startChoreIds(currentStartOptions(), vd_now())) getApp()->addChore(this, id);
}

// Options and clock are read again here instead of being kept from the start, so a setting changed
// in the meantime counts.
void vd_window::queueAfterSyncChores() {
    for (int id : afterSyncChoreIds(currentStartOptions(), vd_now())) getApp()->addChore(this, id);
}

// Works inside one chore, so the event loop waits until vd_nn_init returns. onCmdOpenDatabase
// queues it too, both for a new database and after falling back to the old one.
long vd_window::onNnInit(FXObject*, FXSelector, void*) {
    statusWhileWorking status(this, langText("Initializing neural-network...", "Inicjalizacja sieci neuronowej..."));
    vd_nn_init();
    return 1;
}

long vd_window::onSelfDiagnose(FXObject*, FXSelector, void*) {
    statusWhileWorking status(this,
                              langText("Checking neural-network state...", "Sprawdzanie stanu sieci neuronowej..."));
    // A zero result means the check failed. The database path fills the %s of the text, so both
    // translations must keep exactly one.
    if (!check_ann_state())
        myMessageBox::error(
            this, MBOX_OK, langText("ANN Error", "Błąd SNN"),
            langText("An internal diagnostic value of the neural network shows a possible problem.\nIt is usually "
                     "caused by a damaged weights.bin file (or weights.bin and user_cases.bin).\nweights.bin can be "
                     "deleted without lasting harm to the learning process.\n\nPlease close Tessavoran, delete "
                     "weights.bin from the database directory:\n%s\nand start Tessavoran again. If this message "
                     "comes back, also move user_cases.bin\nout of that directory (or restore it from a backup), "
                     "always with Tessavoran closed.",
                     "Wewnętrzna wartość diagnostyczna sieci neuronowej wskazuje na możliwy problem.\nZwykle "
                     "powoduje go uszkodzony plik weights.bin (lub weights.bin i user_cases.bin).\nPlik weights.bin "
                     "można usunąć bez trwałej szkody dla procesu nauki.\n\nZamknij Tessavoran, usuń weights.bin z "
                     "katalogu bazy nauki:\n%s\ni uruchom Tessavoran ponownie. Jeśli ten komunikat powróci, przenieś "
                     "też user_cases.bin\npoza ten katalog (lub odtwórz go z kopii zapasowej), zawsze przy "
                     "zamkniętym Tessavoran."),
            path_to_data_dir);
    return 1;
}

long vd_window::onReschedule(FXObject*, FXSelector sel, void*) {
    // While the network is busy the chore puts itself off by queueing its own id again. FXSELID
    // strips the message type from the selector, since addChore wants the bare id. The test stands
    // before the status text is borrowed, so a postponed round leaves the status line alone.
    if (netBusy) {
        getApp()->addChore(this, FXSELID(sel));
        return 1;
    }
    statusWhileWorking status(this, langText("Checking/rescheduling elements, if needed...",
                                             "Sprawdzanie/przeplanowywanie powtórek, jeśli potrzeba..."));
    // The counters are refreshed in a chore of their own, and just when the call reports a nonzero
    // result.
    if (getReviewsForDay(theApp->soft_limit)) getApp()->addChore(this, ID_REFRESH_COUNTERS);
    return 1;
}

long vd_window::onShowSplash(FXObject*, FXSelector, void*) {
    if (theApp->splash) {
        FXIcon* picture = makeProgramPicture(getApp(), getApp()->getBackColor());
        // Nothing is deleted here: SPLASH_OWNS_ICON hands the picture to the splash, and
        // SPLASH_DESTROY makes the splash remove itself when its 1000 milliseconds are over.
        FXSplashWindow* splash = new FXSplashWindow(this, picture, SPLASH_OWNS_ICON | SPLASH_DESTROY, 1000);
        splash->create();
        splash->show(isMaximized() ? PLACEMENT_SCREEN : PLACEMENT_OWNER);
    }
    // The saved option is cleared before the command is sent, so the command's handler starts from
    // "off" and not from the saved "on".
    if (theApp->always_on_top) {
        theApp->always_on_top = false;
        handle(this, FXSEL(SEL_COMMAND, ID_ALWAYS_ON_TOP), nullptr);
    }
    return 1;
}

long vd_window::onSetWmPid(FXObject*, FXSelector, void*) {
    // id() is 0 until the window exists on the X server, and then there is nothing to attach the
    // property to.
    if (id()) setWindowPid(static_cast<Display*>(getApp()->getDisplay()), id());
    return 1;
}

// Does not return: both paths end the process with status 1. The other copy is found by the
// process id in the lockfile, searched for among the windows below the root; the message box is
// for when no window matches.
void vd_window::raiseRunningCopy() {
    Display* display = static_cast<Display*>(getApp()->getDisplay());
    WindowsMatchingPid search(display, DefaultRootWindow(display), static_cast<unsigned long>(read_lockfile_pid()));
    if (search.result) {
        activateWindow(display, search.result);
        // Xlib buffers requests, and exit would drop the activation if it were still in the
        // buffer.
        XFlush(display);
        ::exit(1);
    }
    myMessageBox::warning(this, MBOX_OK, langText("Tessavoran Already Running", "Tessavoran jest już uruchomiony"),
                          "%s",
                          langText("Only one Tessavoran instance can be active.",
                                   "Tylko jedna kopia Tessavoran może być aktywna."));
    ::exit(1);
}

void vd_window::writeBackup() {
    // An empty path means backups are off, and the short circuit then skips the zip. Zero is
    // success; a failure just warns, and the caller carries on.
    if (theApp->backup_path.empty() || make_backup_zip(theApp->backup_path.text()) == 0) return;
    myMessageBox::warning(
        this, MBOX_OK, langText("Backup Problem", "Problem z kopią zapasową"),
        langText("There was a problem with creating auto-backup.\nPlease make sure the path to the backup "
                 "directory, that is set in Options, exists\nand you have write access to the "
                 "directory.\nThe path: %s",
                 "Wystąpił problem z utworzeniem automatycznej kopii zapasowej.\nUpewnij się, że katalog kopii "
                 "zapasowych ustawiony w Opcjach istnieje\ni masz prawo zapisu do tego katalogu.\nŚcieżka: %s"),
        theApp->backup_path.text());
}

long vd_window::onCmdOpenDatabase(FXObject*, FXSelector, void*) {
    cancelCollectionWindows();
    FXString chosen;
    {
        // The inner block destroys the chooser before the databases are switched; only the chosen
        // path outlives it.
        TNOpenDialog chooser(this, 0,
                                 langText("Open (or Create) Another Database", "Otwórz (lub utwórz nową) bazę nauki"),
                                 0, 0, 0, 400, 300);
        chooser.showHiddenFiles(true);
        chooser.setDirectory(path_to_data_dir);
        if (!chooser.execute(PLACEMENT_CURSOR)) return 1;
        chosen = chooser.getDirectory();
    }
    // "/home/a" becomes "/home/a/", while "/home/a/" stays. The empty test must come first, or the
    // index would be -1.
    if (chosen.empty() || chosen[chosen.length() - 1] != '/') chosen += "/";
    // What is not saved stays here: switching never drops changes silently.
    finishBackgroundSave();
    // On result 2 the method leaves before any state below is reset: databaseOpen stays true and
    // the old database remains in use.
    if (vd_deinit(0) == 2) {
        warnCannotSave();
        return 1;
    }
    // From here until a vd_init succeeds no database is open. Autosave flags, pending duplicate
    // removal, the previous item and the stick request belong to the old database and must not
    // reach the next one.
    databaseOpen = false;
    autosaveFlags = 0;
    dropDuplicateRemoval();
    *prevItem = PrevItem();
    stickRequest = RememberStick();
    writeBackup();
    // Copied before vd_init is given the new folder, because the fallback below needs the old one.
    FXString previous = path_to_data_dir;
    int result = vd_init(chosen.text());
    // The result is a set of bits, and either of these two means the database was not opened. If
    // both are set, the lock message wins.
    if (result & (VD_NOT_ACCESSIBLE | VD_LOCKED)) {
        if (result & VD_LOCKED)
            myMessageBox::error(
                this, MBOX_OK, langText("Database is Locked", "Baza jest zablokowana"), "%s",
                langText("This database is locked, I cannot open it.\nIs another Tessavoran copy using it?\nIf you are "
                         "sure that it's not (e.g. previous Tessavoran copy crashed and left the database locked)\nthen "
                         "you can manually delete \"lockfile\" file from the directory in order to unlock the database.",
                         "Ta baza jest zablokowana, nie mogę jej otworzyć.\nCzy używa jej inna kopia Tessavoran?\nJeśli "
                         "na pewno nie (np. poprzednia kopia Tessavoran uległa awarii i zostawiła bazę "
                         "zablokowaną),\nto można ręcznie usunąć plik \"lockfile\" z katalogu, aby odblokować bazę."));
        else
            myMessageBox::error(this, MBOX_OK, langText("Invalid Directory", "Nieprawidłowy katalog"), "%s",
                                langText("No access to the selected directory.", "Brak dostępu do wybranego katalogu."));
        // The old database was closed above, so it has to be opened again. If that fails too,
        // nothing is left to work on and the application ends with databaseOpen still false.
        if (vd_init(previous.text()) & (VD_NOT_ACCESSIBLE | VD_LOCKED)) {
            myMessageBox::error(this, MBOX_OK, langText("Error", "Błąd"), "%s",
                                langText("Directory is not accessible.", "Katalog jest niedostępny."));
            getApp()->exit(1);
            return 1;
        }
        databaseOpen = true;
        getApp()->addChore(this, ID_NN_INIT);
        return 1;
    }
    databaseOpen = true;
    showIdleText(nullptr);
    // Compared with the whole constant, not just tested for nonzero: were the constant 6, a result
    // of 2 would pass a plain & test but fails this one.
    if ((result & VD_NEW_DATABASE) == VD_NEW_DATABASE)
        setStatusText(langText("New learning database created.", "Stworzono nową bazę nauki."));
    buttonColumn->recalc();
    warnIfStartedInFuture();
    // These chores are listed by hand, not taken from startChoreIds, so a chore added to those
    // rules does not run here by itself.
    getApp()->addChore(this, ID_NN_INIT);
    getApp()->addChore(this, ID_REFRESH_COUNTERS);
    getApp()->addChore(this, ID_SELF_DIAGNOSIS);
    // A limit of 0 or less queues no rescheduling.
    if (theApp->soft_limit > 0) getApp()->addChore(this, ID_RESCHEDULE);
    if (theApp->removeexactduplicates) getApp()->addChore(this, ID_REMOVE_DUPLICATES);
    if (theApp->removeexactqueueduplicates) getApp()->addChore(this, ID_REMOVE_QUEUE_DUPLICATES);
    set_title();
    return 1;
}

void vd_window::warnIfStartedInFuture() {
    time_t now = vd_now();
    // Equal times pass; a clock even one second behind the start warns. The warning blocks
    // nothing, and the caller goes on.
    if (now >= time_of_start) return;
    char started[32], today[32];
    struct tm tmStart, tmNow;
    // Each time gets its own tm, as localtime_r fills the one it is given. The format yields 16
    // characters plus the terminator for a four-digit year, well within 32.
    strftime(started, sizeof started, "%Y-%m-%d %H:%M", localtime_r(&time_of_start, &tmStart));
    strftime(today, sizeof today, "%Y-%m-%d %H:%M", localtime_r(&now, &tmNow));
    myMessageBox::error(
        this, MBOX_OK, langText("Warning", "Ostrzeżenie"),
        langText("Warning: Database was started in the future: %s\nToday, according to clock in your computer, is "
                 "%s\nTessavoran relies on the computer's clock; using the software with clock\ndeviations higher "
                 "than 1 day can corrupt ANN data in your Tessavoran database.",
                 "Uwaga: Praca z bazą danych została rozpoczęta w przyszłości: %s\nDzisiaj, wg zegara w tym "
                 "komputerze, jest %s\nTessavoran używa aktualnego czasu z zegara w komputerze do wyznaczania "
                 "powtórek;\nużywanie Tessavoran z zegarem przesuniętym o więcej niż 1 dzień może spowodować "
                 "niespójność danych.\nPrawdopodobnie należy wyłączyć Tessavoran i ustawić prawidłowy czas w "
                 "komputerze."),
        started, today);
}
