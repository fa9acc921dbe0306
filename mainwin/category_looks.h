// What a category gives the items shown from it: background and text
// colours and font descriptions, each its own or the nearest ancestor's.
#pragma once
#include "engine/items.h"

// The colour field (qbgclr, abgclr, qfntclr or afntclr) of the category or of
// its nearest ancestor that sets it; 0 when none does or the index lies
// outside the array. Like the root walk, it ends on a damaged parent chain.
u32 inheritedColor(int categoryIndex, u32 category::*field);
// The same for a font description (qfont or afont); null when none is set
// (an empty description counts as none).
const char* inheritedFont(int categoryIndex, char* category::*field);
