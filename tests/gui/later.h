// Runs a function once from a timer of the event loop, after a delay: the
// way to act inside a loop the test does not own (a pop-up menu's, a
// window's own event loop, a modal dialog's).
#pragma once
#include <fx.h>
#include <functional>
#include <utility>

namespace gui {

class Later : public FXObject {
public:
    Later(FXApp* app, int ms, std::function<void()> f) : app(app), run(std::move(f)) { app->addTimeout(this, 0, ms); }
    ~Later() { app->removeTimeout(this, 0); }
    long handle(FXObject*, FXSelector, void*) override {
        run();
        return 1;
    }

private:
    FXApp* app;
    std::function<void()> run;
};

}  // namespace gui
