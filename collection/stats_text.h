// The general page of the statistics dialog: the database's figures as one
// text in the interface language.
#pragma once
#include <fx.h>

#include "engine/stats.h"

// The figures of `s` (as get_stats fills it) with the number of queued items.
FXString generalStatsText(const db_stats& s, long queued);
