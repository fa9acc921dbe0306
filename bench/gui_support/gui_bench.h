// For benchmarks of windows: the application started once per benchmark
// program on the X display (`make bench` runs them under Xvfb, as the tests
// run), the generated 100,000-item collection, and a main window to put the
// widgets under measure in.
#pragma once
#include "framework/app.h"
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

// The generated collection (40 categories, 2,000 queued items) saved once
// into a database folder of this program; ends in '/'.
const std::string& benchDatabaseFolder();
// The real main window started on benchDatabaseFolder(), as main() starts
// it, with the event loop run until its start-up chores are done and it is
// drawn; it becomes mainWindow.
vd_window* benchStartMainWindow();
