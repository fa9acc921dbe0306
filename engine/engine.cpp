// One reset for all process-wide engine state; each module resets its own.
#include "engine/engine.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/schedule.h"

void engine_reset() {
    schedule_reset();
    items_reset();
    categories_reset();
    paths_reset();
    vd_set_now(0);
}
