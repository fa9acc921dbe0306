// Starting the application under test and driving its event loop. Each wait
// uses a timer object of its own: the toolkit reschedules, instead of adding,
// a timer whose target and message repeat, which would break nested waits
// (a wait inside a modal dialog inside a wait).
#include "gui/gui_app.h"
#include "framework/language.h"
#include "framework/translator.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace gui {

namespace {

// Ticks every few milliseconds until its check says stop.
class Ticker : public FXObject {
    FXDECLARE(Ticker)
public:
    enum { ID_TICK = 1 };
    Ticker() {}
    Ticker(FXApp* a, std::function<bool()> check) : app(a), stop(std::move(check)) {}
    long onTick(FXObject*, FXSelector, void*) {
        if (stop())
            done = 1;
        else
            app->addTimeout(this, ID_TICK, 2);
        return 1;
    }
    FXApp* app = nullptr;
    std::function<bool()> stop;
    FXuint done = 0;  // set once the check said stop; the loop runs until then
};

FXDEFMAP(Ticker) TickerMap[] = {FXMAPFUNC(SEL_TIMEOUT, Ticker::ID_TICK, Ticker::onTick)};
FXIMPLEMENT(Ticker, FXObject, TickerMap, ARRAYNUMBER(TickerMap))

// A chore that notes it ran. The toolkit runs chores in the order they were
// queued, and only once no X event waits.
class ChoreMark : public FXObject {
    FXDECLARE(ChoreMark)
public:
    enum { ID_MARK = 1 };
    long onMark(FXObject*, FXSelector, void*) {
        ran = true;
        return 1;
    }
    bool ran = false;
};

FXDEFMAP(ChoreMark) ChoreMarkMap[] = {FXMAPFUNC(SEL_CHORE, ChoreMark::ID_MARK, ChoreMark::onMark)};
FXIMPLEMENT(ChoreMark, FXObject, ChoreMarkMap, ARRAYNUMBER(ChoreMarkMap))

using Clock = std::chrono::steady_clock;

}  // namespace

GuiApp::GuiApp(const std::string& settings) {
    if (!getenv("DISPLAY")) {
        fprintf(stderr, "GUI tests need an X display: run them under xvfb-run, as `make test` does.\n");
        ::exit(1);
    }
    std::string tmp = folder_.slashed();
    home_ = tmp + "home";
    mkdir(home_.c_str(), 0700);
    homeVar_.set(home_);
    settingsPath_ = tmp + "options.ini";
    if (!settings.empty()) write_file(settingsPath_, settings, 0600);
    settingsFile = &settingsPath_[0];
    startDataDir = nullptr;
    interfaceLanguage = 0;

    app_ = new myApp;
    theApp = app_;
    app_->loadSettings();
    static char name[] = "tessavoran";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    app_->init(argc, argv);
    new FXToolTip(app_, TOOLTIP_VARIABLE);
    FXTranslator* stock = app_->getTranslator();
    app_->setTranslator(new tnTr(app_));
    delete stock;
    app_->create();
}

GuiApp::~GuiApp() {
    delete app_;
    theApp = nullptr;
    settingsFile = nullptr;
    free(startDataDir);
    startDataDir = nullptr;
    interfaceLanguage = 0;
}

std::string GuiApp::saveAndReadSettings() {
    app_->saveSettings();
    return read_file(settingsPath_);
}

void runFor(FXApp* app, int ms) {
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    runUntil(app, [&] { return Clock::now() >= end; }, ms + patienceMs);
}

bool runUntil(FXApp* app, const std::function<bool()>& cond, int timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool held = cond();
    if (held) return true;
    Ticker ticker(app, [&] {
        held = cond();
        return held || Clock::now() >= deadline;
    });
    app->addTimeout(&ticker, Ticker::ID_TICK, 2);
    app->runUntil(ticker.done);
    app->removeTimeout(&ticker, Ticker::ID_TICK);
    return held;
}

bool runUntilIdle(FXApp* app) {
    // Once the server has answered, every event it sent before the answer
    // waits in the application's queue.
    app->flush(true);
    ChoreMark mark;
    app->addChore(&mark, ChoreMark::ID_MARK);
    bool ran = runUntil(app, [&] { return mark.ran; });
    app->removeChore(&mark, ChoreMark::ID_MARK);
    return ran;
}

void settleDrag(FXApp* app) {
    // Each round brings in what the server sent before its answer and
    // handles it, and each message handled sends at most one more: the
    // motion the position, the position the answer.
    for (int round = 0; round < 3; round++) runUntilIdle(app);
}

void settle(FXApp* app) {
    runUntilIdle(app);
    app->repaint();
    // The exposures that laying out and painting brought.
    runUntilIdle(app);
    app->repaint();
    app->flush(true);
}

int runTestsInChild(const std::string& filter, const std::vector<std::pair<std::string, std::string>>& env) {
    fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // A share of a sharded run gives its share to the child too: of the
        // few tests the filter leaves, most often none, and a run of none passes.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        for (const auto& value : env) setenv(value.first.c_str(), value.second.c_str(), 1);
        std::string arg = "--gtest_filter=" + filter;
        execl("/proc/self/exe", "child", arg.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace gui
