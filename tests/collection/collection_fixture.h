// The fixture of the collection windows' tests: a started application, a
// fresh engine with a fixed clock and start day, and the stand-in main window
// shown, owning the windows under test.
#pragma once
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/schedule.h"
#include "gui/fake_main_window.h"
#include "framework/language.h"
#include "framework/main_window_ids.h"
#include "gui/gui_test.h"
#include "gui/later.h"
#include "process_state.h"
#include "test_database.h"

using gui::Later;

class CollectionTest : public gui::GuiTest {
protected:
    ScopedEnv utc{"TZ", "UTC"};  // the tests' days are UTC calendar days
    // Midnight UTC of the start day; day d (beginning at 03:30) holds noon of d.
    static constexpr time_t kStart = 1600041600;  // 2020-09-14

    void SetUp() override {
        GuiTest::SetUp();
        engine_reset();
        time_of_start = kStart;
        setToday(100);
        main = makeMainWindow();
        main->create();
        main->show(PLACEMENT_SCREEN);
    }
    void TearDown() override {
        delete main;
        engine_reset();
        GuiTest::TearDown();
    }

    // The stand-in main window the windows under test talk to.
    virtual fakeMainWindow* makeMainWindow() { return new fakeMainWindow(app()); }

    // Noon of day number `day`.
    static void setToday(int day) { vd_set_now(kStart + (time_t)day * 86400 + 12 * 3600); }

    // A learning item linked in due order, with the fields a test chooses.
    static elem* addItem(u16 tmtrpt, u16 ivl = 1, u16 rp = 0, u16 gr = 3, u32 id = 0, u16 ctgr = 0,
                         const char* q = "question", const char* a = "answer") {
        elem* e = addTestItem(id ? id : (u32)(kStart + 86400), q, a, ctgr, tmtrpt, ivl);
        e->livl = e->rllivl = ivl;
        e->rp = rp;
        e->gr = gr;
        return e;
    }

    // A screenshot of a window for reading its pixels. Tests run side by side
    // on one display, so another test's window may cover it for a moment:
    // the window is raised and taken again, up to five times, until
    // `complete` holds for the picture. Gives the last picture's path.
    std::string screenshotOf(const std::string& name, FXWindow* window,
                             const std::function<bool(const std::string&)>& complete) {
        std::string path;
        for (int attempt = 0; attempt < 5; attempt++) {
            input().focus(window->getShell());
            settle();
            path = screenshot(name, window);
            if (complete(path)) break;
        }
        return path;
    }

    // Runs the interface updates once, and what they queued.
    void update() {
        app()->forceRefresh();
        runUntilIdle();
    }

    fakeMainWindow* main = nullptr;
};
