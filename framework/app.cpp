// Construction and lifetime of the application object, the process-wide values
// that go with it, and the start-up and exit paths of the toolkit that must not
// touch the per-user registry behind the options' back.
#include "framework/app.h"
#include "framework/shortcuts.h"
#include "framework/toolkit_behaviour.h"
#include <cstdlib>
#include <cstring>

myApp* theApp = nullptr;
char* settingsFile = nullptr;
char* startDataDir = nullptr;

FXIMPLEMENT(myApp, FXApp, NULL, 0)

myApp::myApp() : FXApp("Tessavoran", ""), shortCuts(new keyShortCuts) {}

myApp::~myApp() {
    delete qfont;
    delete afont;
    delete shortCuts;
}

// The toolkit reads its registry from $HOME/.foxrc during init. With a settings
// file the store is already filled from that file, so the registry read is
// pointed at a folder that cannot exist; the display is opened afterwards with
// the real HOME, which Xlib needs for its authority file.
void myApp::init(int& argc, char** argv, bool connect) {
    setToolkitDefaults(this);
    if (!settingsFile) {
        FXApp::init(argc, argv, connect);
        return;
    }
    const char* display = nullptr;
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], "-display") == 0 || strcmp(argv[i], "--display") == 0) display = argv[i + 1];
    FXString displayName = display ? display : "";
    const char* home = getenv("HOME");
    FXString savedHome = home ? home : "";
    setenv("HOME", "/nonexistent/tessavoran-no-registry", 1);
    FXApp::init(argc, argv, false);
    if (home)
        setenv("HOME", savedHome.text(), 1);
    else
        unsetenv("HOME");
    if (connect && !openDisplay(display ? displayName.text() : nullptr)) {
        fxwarning("%s: unable to open display %s\n", getAppName().text(),
                  display ? displayName.text() : (getenv("DISPLAY") ? getenv("DISPLAY") : ""));
        ::exit(1);
    }
}

void myApp::exit(FXint code) {
    stop(code);
}

// Timers and chores run inside the toolkit's wait for the next event and the
// event's handling after it, so a mark on each side splits them apart.
bool myApp::getNextEvent(FXRawEvent& ev, bool blocking) {
    passes.mark();
    const bool got = FXApp::getNextEvent(ev, blocking);
    passes.mark();
    return got;
}
