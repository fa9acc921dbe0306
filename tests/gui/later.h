// Runs a function once from a timer of the event loop: the way to act inside
// a loop the test does not own (a pop-up menu's, a window's own event loop,
// a modal dialog's). Either once a state holds, or after a delay.
#pragma once
#include <fx.h>
#include <chrono>
#include <functional>
#include <utility>

#include "patience.h"

namespace gui {

class Later : public FXObject {
public:
    // Once ready() holds, checked every few milliseconds; after patienceMs
    // without it, all the same, so that a loop it was to end ends.
    Later(FXApp* app, std::function<bool()> ready, std::function<void()> f)
        : app(app), ready(std::move(ready)), run(std::move(f)),
          deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs)) {
        app->addTimeout(this, 0, CHECK_MS);
    }
    // After ms milliseconds: for letting time pass (a check that nothing
    // happens meanwhile, a rescue of a test gone wrong), never as a wait for
    // a state.
    Later(FXApp* app, int ms, std::function<void()> f) : app(app), run(std::move(f)) { app->addTimeout(this, 0, ms); }
    ~Later() { app->removeTimeout(this, 0); }
    long handle(FXObject*, FXSelector, void*) override {
        if (ready && !ready() && std::chrono::steady_clock::now() < deadline) {
            app->addTimeout(this, 0, CHECK_MS);
            return 1;
        }
        run();
        return 1;
    }

private:
    static const int CHECK_MS = 10;
    FXApp* app;
    std::function<bool()> ready;
    std::function<void()> run;
    std::chrono::steady_clock::time_point deadline;
};

}  // namespace gui
