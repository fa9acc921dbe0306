// The main window that a benchmark's collection windows belong to: a
// stand-in whose deletions reach the engine, as the real one's do.
#pragma once
#include "engine/items.h"
#include "gui/fake_main_window.h"
#include "gui_support/gui_bench.h"
#include "support/collection.h"

class benchDeletingMainWindow : public fakeMainWindow {
public:
    explicit benchDeletingMainWindow(FXApp* a) : fakeMainWindow(a) {}
    void deleteItem(elem* e) override { delete_elem(e); }
    void deleteQueueItem(elem_queue* q) override { delete_elq(q); }
};

// The window, made and shown at the first call over a collection generated
// then (seed 7) of `items` learning items in `categories` categories and
// `queued` queued items, in the shape given (bench_make_collection).
inline benchDeletingMainWindow* benchCollectionOwner(int items, int categories, int queued,
                                                     bench_shape shape = bench_shape::plain) {
    static benchDeletingMainWindow* window = nullptr;
    if (!window) {
        benchGuiApp();
        bench_make_collection(items, categories, queued, 7, 0.05, shape);
        window = new benchDeletingMainWindow(benchGuiApp());
        window->create();
        window->show(PLACEMENT_SCREEN);
        benchSettle();
    }
    return window;
}
