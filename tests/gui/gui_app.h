// The application under test: a real myApp on the X display of $DISPLAY
// (the Xvfb server `make test` starts), started the way the program starts
// it, and the event-loop helpers the tests run it with.
#pragma once
#include "framework/app.h"
#include "patience.h"
#include "temp_dir.h"
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include "process_state.h"

namespace gui {

// One at a time: ctest runs every test case in a process of its own, and a
// test program run whole starts a new one for each test after deleting the last.
class GuiApp {
public:
    // Writes `settings` (the text of an options file, may be empty) to a "-s"
    // settings file in a temporary folder that also serves as HOME, then
    // starts the application as main() does: loadSettings, init on the
    // display, the tool tip, the translator, create. theApp points to it.
    explicit GuiApp(const std::string& settings = "");
    // Deletes the application and puts HOME, theApp, settingsFile,
    // startDataDir and the interface language back.
    ~GuiApp();
    GuiApp(const GuiApp&) = delete;
    GuiApp& operator=(const GuiApp&) = delete;

    myApp* app() const { return app_; }
    // The temporary folder (ending in '/'), removed at the end.
    const TempDir& folder() const { return folder_; }
    const std::string& settingsPath() const { return settingsPath_; }
    // Saves the options the way the program does and returns the file's text.
    std::string saveAndReadSettings();

private:
    TempDir folder_;
    std::string home_, settingsPath_;
    ScopedEnv homeVar_{"HOME", nullptr};  // HOME is the temporary folder's home while the application lives
    myApp* app_ = nullptr;
};

// Runs the event loop (X events, timers, chores, repaints) for ms milliseconds:
// for letting time pass (a rule of the program that counts time, or a check
// that something does not happen), never as a wait for a state.
void runFor(FXApp* app, int ms);
// Runs the event loop until cond() holds, checking it every few milliseconds;
// false when timeoutMs passed first.
bool runUntil(FXApp* app, const std::function<bool()>& cond, int timeoutMs = patienceMs);
// Runs the event loop until the application has handled every X event the
// server sent it so far (the real input made so far among them) and every
// chore queued before the call; false when that took longer than patienceMs.
bool runUntilIdle(FXApp* app);
// Runs the event loop until a drag's last position has gone round: the
// position travels through the X server to the window under the pointer, and
// that window's answer (whether it takes a drop there) travels back. A
// release before the answer has come is taken on the answer to an earlier
// position.
void settleDrag(FXApp* app);
// Lays out and paints whatever is pending and waits until the X server has
// drawn it, so a screenshot or a pointer position sees the final windows.
void settle(FXApp* app);

// Runs this test program again, in a new process, with only the tests that
// match `filter`, every one of them whatever share of a sharded run this one
// is, and these environment values added; gives the exit status (0 when they
// passed). For what must hold across a restart of the program.
int runTestsInChild(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env);

}  // namespace gui
