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
// The real main window started on benchDatabaseFolder(), as main() starts
// it, with the event loop run until its start-up chores are done and it is
// drawn; it becomes mainWindow.
vd_window* benchStartMainWindow();
// The main window opened on a folder as a user starts it, drawn; it becomes
// mainWindow.
vd_window* benchOpenWindow(const std::string& folder);
// Deletes a main window of benchOpenWindow or benchStartMainWindow and
// closes its folder, leaving the engine empty and no item shown.
void benchCloseWindow(vd_window* window);
