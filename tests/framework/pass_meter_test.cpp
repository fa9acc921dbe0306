// The window thread's processor time between two passes of the event loop,
// measured on the application's real loop: a step that keeps the thread
// away from the loop is one stretch, however the toolkit ran it (a chore,
// a timer), while the same work cut into chores is many short ones.
#include <time.h>

#include <functional>
#include <memory>

#include "gui/gui_test.h"

namespace {

double threadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Keeps the thread busy for `ms` of its own processor time.
void burn(double ms) {
    const double until = threadMs() + ms;
    while (threadMs() < until) {
    }
}

// Burns `each` ms in each of `left` chores (or timers), one after another,
// then runs `then`.
class burner : public FXObject {
public:
    burner(FXApp* a, bool timers, int steps, double ms, std::function<void()> then = nullptr)
        : app(a), timers(timers), left(steps), each(ms), then(std::move(then)) {
        next();
    }
    ~burner() {
        app->removeChore(this, 0);
        app->removeTimeout(this, 0);
    }
    long handle(FXObject*, FXSelector, void*) override {
        burn(each);
        if (--left > 0)
            next();
        else if (then)
            then();
        return 1;
    }
    bool done() const { return left == 0; }

private:
    void next() {
        if (timers)
            app->addTimeout(this, 0, 1);
        else
            app->addChore(this, 0);
    }

    FXApp* app;
    bool timers;                // timers rather than chores
    int left;                   // steps still to run
    double each;                // ms of processor time each burns
    std::function<void()> then;  // run after the last
};

class PassMeterTest : public gui::GuiTest {};

TEST_F(PassMeterTest, ALongStepIsOneStretchAndTheSameWorkInChoresIsMany) {
    struct run {
        const char* what;
        int chores;
        double eachMs;
        bool overLimit;
    } runs[] = {
        {"one chore of 60 ms", 1, 60, true},
        {"twelve chores of 5 ms", 12, 5, false},
    };
    for (const run& r : runs) {
        runUntilIdle();
        app()->passes.start();
        burner chores(app(), false, r.chores, r.eachMs);
        ASSERT_TRUE(runUntil([&] { return chores.done(); })) << r.what;
        const double longest = app()->passes.stop();
        if (r.overLimit)
            EXPECT_GE(longest, r.eachMs) << r.what;
        else
            EXPECT_LT(longest, 25) << r.what << ": each chore is a pass of its own";
    }
}

TEST_F(PassMeterTest, AModalLoopsPassesAreStretchesOfTheirOwn) {
    // The outer pass that runs a modal dialog holds the thread for as long
    // as the dialog is open; the dialog's own loop marks its passes, so what
    // its timers do is measured step by step, not as one stretch.
    FXDialogBox* box = new FXDialogBox(app(), "modal");
    box->create();
    // The timers close it themselves, started once the seam has met it: a
    // dialog closed before the seam's look would leave its answer unused.
    std::unique_ptr<burner> timers;
    modals().arm([&](FXTopWindow*) {
        timers.reset(new burner(app(), true, 4, 12,
                                [box] { box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr); }));
    });
    app()->passes.start();
    box->execute(PLACEMENT_OWNER);
    const double longest = app()->passes.stop();
    EXPECT_GE(longest, 12);
    EXPECT_LT(longest, 25) << "four steps of 12 ms inside the dialog, each a pass of its own";
    delete box;
}

}  // namespace
