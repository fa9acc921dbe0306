// The one application of a GUI benchmark program, kept for the whole run
// (the toolkit allows one application object per process) and closed at the
// end, which also removes its temporary folder.
#include "gui_support/gui_bench.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "gui/gui_app.h"
#include "mainwin/vd_window.h"
#include "support/collection.h"
#include "tests/test_database.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The destructor's body runs before the members are destroyed, so the window goes first and the
// application held by `started` after it.
struct BenchGui {
    ~BenchGui() {
        delete mainWindow;  // before the application it belongs to
    }
    std::unique_ptr<gui::GuiApp> started;  // the application, for the whole run
    FXMainWindow* mainWindow = nullptr;    // the window benchmarks build in
};

// The instance is made at the first call, not before main, and destroyed at a normal exit;
// benchAbandon leaves by _exit and so skips its destructor.
BenchGui& benchGui() {
    static BenchGui instance;
    return instance;
}

vd_window* usersWindow = nullptr;  // the shared window of benchUsersWindow, null when none is open
int usersWindowItems = 0;          // the items of its folder

}  // namespace

// Only the call that starts the application fills the engine. Once a folder function or
// benchCloseWindow has reset the engine, a later call returns the application without filling it
// again.
myApp* benchGuiApp() {
    BenchGui& b = benchGui();
    if (!b.started) {
        // A main window's start-up chores offer backups in a modal box that
        // no benchmark answers: the offer counts as just made.
        b.started.reset(new gui::GuiApp("[SETTINGS]\nbackup_dialog_displayed=2000000000\n"));
        bench_make_collection(benchItemCount, 40, 2000, 1);
    }
    return b.started->app();
}

// A plain toolkit window kept in BenchGui, not the global `mainWindow`, which stands for the
// program's real window. It is created before it is shown because the toolkit can only map a
// window that exists on the server.
FXMainWindow* benchMainWindow() {
    BenchGui& b = benchGui();
    if (!b.mainWindow) {
        b.mainWindow = new FXMainWindow(benchGuiApp(), "Benchmark", nullptr, nullptr, DECOR_ALL, 0, 0, 800, 600);
        b.mainWindow->create();
        b.mainWindow->show(PLACEMENT_SCREEN);
        benchSettle();
    }
    return b.mainWindow;
}

void benchAbandon() {
    // _exit writes out no stdio buffers, so without this flush the message about the failure could
    // be lost.
    fflush(nullptr);
    _exit(1);
}

void benchSettle() {
    gui::settle(benchGuiApp());
}

void benchDrawn() {
    FXApp* app = benchGuiApp();
    app->runWhileEvents();
    app->repaint();
    // With true the call waits until the server has handled the requests; a plain flush would only
    // send them.
    app->flush(true);
}

// The name alone decides what is returned: after a call with "db" and 0.05, a call with "db" and
// 0.5 still gives the folder with 5 % due. The first call for a name replaces what the engine
// holds and leaves it reset. The reference stays valid as more names are added, since a map does
// not move its entries.
const std::string& benchDatabaseFolder(const char* name, double due, bench_shape shape, int items) {
    static std::map<std::string, std::string> folders;
    std::string& folder = folders[name];
    if (!folder.empty()) return folder;
    // The first start of the application puts a collection of its own into the engine, so it has
    // to come before the one to be saved is made.
    benchGuiApp();
    folder = bench_folder() + name + "/";
    if (shape == bench_shape::users) bench_make_users_collection(items, 7, due);
    else bench_make_collection(items, 40, 2000, 7, due);
    bench_write_folder(folder);
    engine_reset();
    return folder;
}

// It keeps a map of its own but builds paths as benchDatabaseFolder does, so a name may be used
// with only one of the two. dueDay(i) is narrowed to u16 and must fit it.
const std::string& benchMarkupFolder(const char* name, int daysAgo, int (*dueDay)(int i), int queued, int items) {
    static std::map<std::string, std::string> folders;
    std::string& folder = folders[name];
    if (!folder.empty()) return folder;
    benchGuiApp();
    engine_reset();
    folder = bench_folder() + name + "/";
    mkdir(folder.c_str(), 0700);
    // The folder has to start as a new database; anything already in it would mix with the
    // generated items.
    if (!(vd_init(folder.c_str()) & VD_NEW_DATABASE)) abort();
    // Sets the start by whole days, then corrects it by what day_number reports. With daysAgo 10
    // and a reported day of 9, the start moves back by (10 - 9) * 86400 seconds, one more day.
    time_of_start = time(nullptr) - daysAgo * 86400;
    // Before the new-day time today still counts as yesterday's date.
    time_of_start -= static_cast<time_t>(daysAgo - day_number(0)) * 86400;
    // c / 8 is below c (7 gives 0, 8 gives 1, 39 gives 4), so it never refers to a category still
    // to be added.
    for (int c = 1; c < 40; c++) find_or_add_cat(("category " + std::to_string(c)).c_str(), c / 8);
    TestItemLoad load;
    for (int i = 0; i < items; i++) {
        std::string q = "What is <b>term " + std::to_string(i) + "</b> in <u>the usual sense</u>?";
        // Adding i gives each item a number of its own.
        elem* e = newTestRecord(1600000000 + i, q.c_str(),
                                "An answer of some length, as answers go, with <s>a struck word</s> in it.", i % 40,
                                static_cast<u16>(dueDay(i)), 5);
        e->livl = e->rllivl = 5;
        e->rp = 3;
        e->gr = 4;
        load.append(e);
    }
    load.link();
    for (int i = 0; i < queued; i++) new_elq(("queued " + std::to_string(i)).c_str(), "answer", i % 40);
    // A failed save ends the program, so no benchmark measures a half-written folder.
    if (save_all(0)) abort();
    vd_deinit(1);
    engine_reset();
    return folder;
}

// The size is part of the name because benchDatabaseFolder ignores `items` for a name it knows:
// "users1000" and "users100000" are separate folders.
const std::string& benchUsersFolder(int items) {
    const std::string name = "users" + std::to_string(items);
    return benchDatabaseFolder(name.c_str(), 0.05, bench_shape::users, items);
}

// Subfolders are skipped, and files in `to` that `from` lacks stay there. The names are simply
// joined, so `to` needs its final '/'.
void benchCopyFiles(const std::string& from, const std::string& to) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::directory_iterator(from))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), to + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
}

vd_window* benchStartMainWindow(const std::string& folder) {
    FXApp* app = benchGuiApp();
    // startDataDir owns a malloc'ed string: the old one is freed and a copy stored, so `folder`
    // need not outlive the call.
    free(startDataDir);
    startDataDir = strdup(folder.c_str());
    vd_window* window = new vd_window(app);
    mainWindow = window;
    window->create();
    const FXSelector chores[] = {vd_window::ID_SHOW_SPLASH,          vd_window::ID_SET_WM_PID,
                                 vd_window::ID_NN_INIT,              vd_window::ID_SELF_DIAGNOSIS,
                                 vd_window::ID_DEFAULT_SOUND_PLAYER, vd_window::ID_OFFER_BACKUPS,
                                 vd_window::ID_REFRESH_COUNTERS};
    // Every chore is looked up anew on each round, since handling one event may add another chore.
    // runOneEvent(false) does not block, so the loop cannot hang waiting for input.
    for (;;) {
        bool pending = false;
        for (FXSelector id : chores) pending = pending || app->hasChore(window, id);
        if (!pending) break;
        app->runOneEvent(false);
    }
    benchDrawn();
    return window;
}

// Unlike benchStartMainWindow it does not check that the start-up chores are done, so some may
// still be waiting when it returns.
vd_window* benchOpenWindow(const std::string& folder) {
    free(startDataDir);
    startDataDir = strdup(folder.c_str());
    vd_window* window = new vd_window(benchGuiApp());
    mainWindow = window;
    window->create();
    benchDrawn();
    return window;
}

vd_window* benchUsersWindow(int items, bool fresh) {
    const std::string& folder = benchUsersFolder(items);
    if (usersWindow && (fresh || usersWindowItems != items)) benchCloseUsersWindow();
    if (!usersWindow) {
        // Set before the window starts, as the splash is one of its start-up chores. It is not set
        // back, so it holds for windows started later too.
        theApp->splash = false;
        usersWindow = benchStartMainWindow(folder);
        usersWindowItems = items;
    }
    return usersWindow;
}

void benchCloseUsersWindow() {
    if (usersWindow) benchCloseWindow(usersWindow);
    usersWindow = nullptr;
    usersWindowItems = 0;
}

// For the shared window call benchCloseUsersWindow instead: this function does not clear
// `usersWindow`, which would be left pointing at a deleted window.
void benchCloseWindow(vd_window* window) {
    delete window;
    mainWindow = nullptr;
    vd_deinit(1);
    engine_reset();
    // The shown item went with the folder; the next window starts idle, as
    // the program's only window does.
    mainWindowState::currentElem = nullptr;
    mainWindowState::currentElq = nullptr;
    mainWindowState::screenMode = SCREEN_IDLE;
}
