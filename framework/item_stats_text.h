// The text the statistics, duplicate and difficult-items windows show for one
// learning item or queued item, in the interface language.
#pragma once
#include <fx.h>

#include "engine/items.h"

// Every line of a learning item's statistics but its partners', which the
// engine looks up among all items.
void itemFiguresText(FXString& out, const elem* item);
void itemStatsText(FXString& out, const elem* item);
void queueItemStatsText(FXString& out, const elem_queue* item);
