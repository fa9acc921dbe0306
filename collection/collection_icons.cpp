// The small pictures of the collection windows, as XPM data.
#include "collection/collection_icons.h"

// Draws a bar chart as XPM text: the first string gives 16 by 16 pixels, 4 colours and one
// character a pixel, then come four palette strings and sixteen pixel rows.
const char* itemStatsIconXpm[] = {
    "16 16 4 1",
    "  c None",
    ". c #000000",
    "+ c #3070C8",
    "@ c #D04040",
    "                ",
    " .              ",
    " .          @@  ",
    " .          @@  ",
    " .          @@  ",
    " .      ++  @@  ",
    " .      ++  @@  ",
    " .      ++  @@  ",
    " .  ++  ++  @@  ",
    " .  ++  ++  @@  ",
    " .  ++  ++  @@  ",
    " .  ++  ++  @@  ",
    " .  ++  ++  @@  ",
    " .............. ",
    "                ",
    "                "};
