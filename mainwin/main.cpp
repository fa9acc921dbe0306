// The program's entry: reads the command line, loads the options, then runs
// the command-line mode or starts the toolkit and the windows.
#include "engine/clock.h"
#include "engine/log.h"
#include "framework/app.h"
#include "framework/translator.h"
#include "mainwin/cli_mode.h"
#include "mainwin/cmdline.h"
#include "mainwin/vd_window.h"
#include <cstdio>
#include <cstdlib>
#include <fx.h>
#include <new>

int main(int argc, char** argv) {
    CommandLine cl;
    switch (parse_command_line(argc, argv, cl)) {
    case CommandLineResult::Help: puts(command_line_help); return 0;
    case CommandLineResult::Fail: return 1;
    case CommandLineResult::Run: break;
    }
    apply_start_values(cl);
    // End-to-end tests run the program on a clock they set: a Unix time.
    if (const char* now = getenv("TESSAVORAN_NOW")) vd_set_now(static_cast<time_t>(strtoll(now, nullptr, 10)));
    fputs("Loading...\n", stderr);

    theApp = new (std::nothrow) myApp;
    if (!theApp) {
        log_error("Fatal error: out of memory\n");
        return 1;
    }
    theApp->loadSettings();
    // A debug aid: every stretch in which the window thread spent more than
    // this many ms of its own processor time away from the event loop is told.
    if (const char* ms = getenv("TESSAVORAN_PASS_CPU_MS")) theApp->passes.tellOver(strtod(ms, nullptr));
    if (wants_command_line_mode(cl)) return run_command_line_mode(startDataDir, cl);

    // The toolkit knows no "-s"; it gets every other argument.
    drop_arguments(argc, argv, cl.settingsArgs);
    theApp->init(argc, argv);
    new FXToolTip(theApp, TOOLTIP_VARIABLE);
    // The toolkit does not free the translator it is replacing.
    FXTranslator* stock = theApp->getTranslator();
    theApp->setTranslator(new tnTr(theApp));
    delete stock;
    theApp->create();
    vd_window* window = new vd_window(theApp);
    mainWindow = window;
    window->create();
    return theApp->run();
}
