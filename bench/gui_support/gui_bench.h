// For benchmarks of windows: the application started once per benchmark
// program on the X display (`make bench` runs them under Xvfb, as the tests
// run), the generated 100,000-item collection, and a main window to put the
// widgets under measure in.
#pragma once
#include "framework/app.h"
#include "support/collection.h"
#include <string>

class vd_window;

// The number of learning items of the generated collection.
const int benchItemCount = 100000;

// The started application; the first call starts it (with no options file)
// and fills the engine with the generated collection.
myApp* benchGuiApp();
// Ends the benchmark program at once after a failure it told on stderr,
// its output written out but nothing destroyed: the failure may come inside
// modal loops whose callers hold windows in their frames (a pop-up menu, a
// file dialog), which the application would free as it went.
[[noreturn]] void benchAbandon();
// A shown main window of 800x600 for the widgets under measure; their
// children are deleted by the caller between runs.
FXMainWindow* benchMainWindow();
// Lays out and paints whatever is pending and waits until the X server has
// drawn it: a GUI operation counts as done once it is on the screen.
void benchSettle();

// Runs what is pending, paints and waits until the X server has drawn it,
// with no settling time of its own: for timings of one frame's work.
void benchDrawn();

// A generated collection of `items` items, `due` of them due, saved once per
// name into a database folder of this program; ends in '/'. In the plain
// shape it has 40 categories and 2,000 queued items; in the users' shape
// (bench_make_users_collection) 20 categories and a queue a quarter the size.
const std::string& benchDatabaseFolder(const char* name = "db", double due = 0.05,
                                       bench_shape shape = bench_shape::plain, int items = benchItemCount);
// A folder of `items` items with markup in their texts, in 40 categories,
// saved once per name: the database started `daysAgo` days ago, item i is
// due on day dueDay(i) with an interval of 5 days and `queued` items wait in
// the queue; ends in '/'.
const std::string& benchMarkupFolder(const char* name, int daysAgo, int (*dueDay)(int i), int queued,
                                     int items = benchItemCount);
// The folder of the users' shape of `items` items with 5 % of them due,
// written at its first use; ends in '/'.
const std::string& benchUsersFolder(int items);
// Every file of the folder `from` copied into `to` (made if missing, both
// ending in '/'), over what is there: a folder as it was first written,
// for a benchmark whose every run changes it.
void benchCopyFiles(const std::string& from, const std::string& to);
// The real main window started on `folder`, as main() starts it, with the
// event loop run until its start-up chores are done and it is drawn; it
// becomes mainWindow.
vd_window* benchStartMainWindow(const std::string& folder = benchDatabaseFolder());
// The main window started (benchStartMainWindow) on benchUsersFolder(items)
// without its splash, shared by the benchmarks of a program: started anew
// when the size changes, or when `fresh` asks for a window that has done
// nothing since its start (a benchmark of the folder's first uses).
vd_window* benchUsersWindow(int items, bool fresh = false);
// Closes the shared window of benchUsersWindow, if one is open.
void benchCloseUsersWindow();
// The main window opened on a folder as a user starts it, drawn; it becomes
// mainWindow.
vd_window* benchOpenWindow(const std::string& folder);
// Deletes a main window of benchOpenWindow or benchStartMainWindow and
// closes its folder, leaving the engine empty and no item shown.
void benchCloseWindow(vd_window* window);

// The program's first top-level window of a class, or null: only a shown one
// unless `shownOnly` is false (a window from its making until it is deleted).
template <class Window>
Window* benchWindowOf(bool shownOnly = true) {
    for (FXWindow* w = benchGuiApp()->getRootWindow()->getFirst(); w; w = w->getNext())
        if ((!shownOnly || w->shown()) && w->isMemberOf(FXMETACLASS(Window))) return static_cast<Window*>(w);
    return nullptr;
}
