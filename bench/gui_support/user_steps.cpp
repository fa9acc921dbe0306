// The runner of a user's steps: a timer object that checks the step due,
// acts when its state holds and ends the benchmark program when a state
// never comes; and the steps measured with the stall meter.
#include "gui_support/user_steps.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <time.h>

#include "gui_support/gui_bench.h"
#include "mainwin/vd_window.h"
#include "support/minimum.h"

namespace {

typedef std::chrono::steady_clock stepClock;

// How often the due step's state is checked: a state is seen at most this
// late. Most checks cost the program's thread a few microseconds; those
// that count a large tree's entries or find a million records cost it tens
// of milliseconds, which the pass meter leaves out (checkedState).
const FXuint kCheckMs = 2;

// Whether the state holds, its check's processor time left out of the
// window thread's stretch under way: the benchmark's look is no work of
// the program's.
bool checkedState(const std::function<bool()>& ready) {
    timespec before, after;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    const bool holds = ready();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    benchGuiApp()->passes.discount((after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6);
    return holds;
}

// How long a state may take to come on a busy machine: a million items'
// full save or a search's first part under sixteen other processes.
const auto kStatePatience = std::chrono::minutes(5);

// How long after the last state the windows are still watched: the program
// goes on with what the user's act brought once the state shows (the
// toolkit's update of its widgets, chores), and a stall there is the act's.
const auto kAfterState = std::chrono::milliseconds(250);

class stepRunner : public FXObject {
public:
    stepRunner(FXApp* a, const std::vector<userStep>& s) : app(a), steps(s), since(stepClock::now()) {}
    ~stepRunner() { app->removeTimeout(this, 0); }

    // Takes the steps whose states hold at once, then goes on from the
    // timer; the timer is set first, as an act may open a modal dialog
    // whose loop the next steps must run in.
    void begin() {
        app->addTimeout(this, 0, kCheckMs);
        advance();
        if (finished()) app->removeTimeout(this, 0);
    }
    bool finished() const { return at == steps.size(); }

    long handle(FXObject*, FXSelector, void*) override {
        advance();
        if (!finished()) app->addTimeout(this, 0, kCheckMs);
        return 1;
    }

private:
    void advance() {
        while (!finished() && (!steps[at].ready || checkedState(steps[at].ready))) {
            // The step moves on before it acts: an act may run a loop whose
            // timer comes back here.
            const userStep& step = steps[at++];
            since = stepClock::now();
            if (step.act) step.act();
        }
        if (!finished() && stepClock::now() - since > kStatePatience) {
            fprintf(stderr, "the state of step %zu of %zu never came\n", at + 1, steps.size());
            benchAbandon();
        }
    }

    FXApp* app;                   // the application whose loops run the steps
    std::vector<userStep> steps;  // the steps, in order
    size_t at = 0;                // the step due
    stepClock::time_point since;  // when the step due became due
};

double msBetween(stepClock::time_point a, stepClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

stallMeter& benchMeter() {
    static stallMeter one(benchGuiApp());
    return one;
}

gui::RealInput& benchInput() {
    static gui::RealInput one(benchGuiApp());
    return one;
}

void runUserSteps(FXApp* app, const std::vector<userStep>& steps) {
    stepRunner runner(app, steps);
    runner.begin();
    while (!runner.finished()) app->runOneEvent(true);
}

bool clickable(FXWindow* widget) {
    return !widget->getApp()->hasChore(widget->getShell(), FXShell::ID_LAYOUT) && widget->shown() &&
           widget->isEnabled() && widget->getWidth() > 0 && widget->getHeight() > 0;
}

userStep clickWhenReady(FXWindow* widget) {
    return {[widget] { return clickable(widget); }, [widget] { benchInput().click(widget); }};
}

std::vector<userStep> typingSteps(FXText* area, const std::string& text) {
    std::vector<userStep> steps;
    for (size_t k = 0; k < text.size(); k++)
        steps.push_back({[=] { return area->getText() == text.substr(0, k).c_str(); },
                         [=] { benchInput().type(text.substr(k, 1)); }});
    return steps;
}

void enterFindAfresh(vd_window* window) {
    window->findQuestion = window->findAnswer = FXString();
    window->handle(window, FXSEL(SEL_COMMAND, vd_window::ID_FIND), nullptr);
    benchSettle();
}

bool liveSearchEnded(vd_window* window) {
    FXApp* app = window->getApp();
    return !app->hasChore(window, vd_window::ID_SEARCH) && !app->hasChore(window, vd_window::ID_SEARCH_CONTINUE);
}

userActionFigures measureUserSteps(FXApp* app, FXWindow* mainSpot, const std::vector<userStep>& steps,
                                   const std::function<void()>& afterwards, const std::vector<userStep>& leadIn) {
    stallMeter& meter = benchMeter();
    if (steps.size() < 2) {
        fprintf(stderr, "a measured action needs a step that acts and a step whose state ends it\n");
        benchAbandon();
    }
    userActionFigures figures;
    stepClock::time_point armed, start, reached;
    std::vector<userStep> measured = leadIn;
    measured.push_back({nullptr, [&] {
                            armed = stepClock::now();
                            meter.start(mainSpot);
                        }});
    measured.insert(measured.end(), steps.begin(), steps.end());
    // The first act waits until every window has answered the meter's first
    // exposures, so that the measurement covers it whole.
    userStep& firstStep = measured[leadIn.size() + 1];
    const std::function<bool()> firstReady = firstStep.ready;
    firstStep.ready = [&meter, &armed, firstReady] {
        return meter.repaintedSince(armed) && (!firstReady || firstReady());
    };
    const std::function<void()> first = firstStep.act;
    firstStep.act = [&start, first] {
        start = stepClock::now();
        if (first) first();
    };
    // The wall time ends as the last state holds, before its act.
    const std::function<void()> last = measured.back().act;
    measured.back().act = [&reached, last] {
        reached = stepClock::now();
        if (last) last();
    };
    measured.push_back({[&] { return meter.repaintedSince(reached + kAfterState); }, [&] {
                            figures.wallMs = msBetween(start, reached);
                            figures.anyStallMs = meter.stop(nullptr, &figures.stallCpuMs);
                            figures.passCpuMs = meter.passCpuMs();
                            figures.mainStallMs = meter.watchedStall();
                            figures.mainExposures = meter.watchedExposures();
                            if (afterwards) afterwards();
                        }});
    runUserSteps(app, measured);
    return figures;
}

userActionFigures measureIdle(FXApp* app, FXWindow* mainSpot, int ms) {
    FXObject waker;
    return measureUserSteps(app, mainSpot,
                            {{nullptr, [&] { app->addTimeout(&waker, 0, (FXuint)ms); }},
                             {[&] { return !app->hasTimeout(&waker, 0); }, nullptr}});
}

void reportUserAction(benchmark::State& state, const userActionFigures& figures) {
    state.SetIterationTime(figures.wallMs / 1000);
    state.counters["main_stall_ms"] = figures.mainStallMs;
    state.counters["longest_stall_ms"] = figures.anyStallMs;
    state.counters["stall_cpu_ms"] = figures.stallCpuMs;
    state.counters["pass_cpu_ms"] = figures.passCpuMs;
    state.counters["main_exposures"] = figures.mainExposures;
}

void measureUsersWindowIdle(benchmark::State& state) {
    vd_window* window = benchUsersWindow((int)state.range(0));
    for (auto _ : state) {
        std::unique_ptr<busyLoad> load = busyLoadIf(state.range(1));
        reportUserAction(state, measureIdle(window->getApp(), window->statusLine, 5000));
    }
}

int registerUserPaths(const std::vector<userPath>& paths, const std::vector<int>& itemCounts, int millionRepetitions) {
    for (int items : itemCounts)
        for (const userPath& path : paths)
            repeatedWithMinimum(benchmark::RegisterBenchmark(path.name, path.run)
                                    ->ArgsProduct({{items}, {0, 1}})
                                    ->ArgNames({"items", "busy"})
                                    ->Unit(benchmark::kMillisecond)
                                    ->UseManualTime()
                                    ->Iterations(1),
                                items >= 1000000 ? millionRepetitions : 5);
    return 0;
}
