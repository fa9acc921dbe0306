// The text the statistics, duplicate and difficult-items windows show for one
// learning item or queued item, in the interface language.
#pragma once
#include <fx.h>

#include "engine/items.h"

void itemStatsText(FXString& out, const elem* item);
void queueItemStatsText(FXString& out, const elem_queue* item);
