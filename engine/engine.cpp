// One reset for all process-wide engine state; each module resets its own.
#include "engine/engine.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/damaged_files.h"
#include "engine/dbfolder.h"
#include "engine/file_io.h"
#include "engine/grading.h"
#include "engine/items.h"
#include "engine/paths.h"
#include "engine/schedule.h"
#include "engine/stats.h"

void engine_reset() {
    dbfolder_reset();
    schedule_reset();
    grading_reset();
    ann_reset();
    stats_reset();
    items_reset();
    categories_reset();
    paths_reset();
    file_io_reset();
    damaged_files_reset();
    vd_set_now(0);
}
