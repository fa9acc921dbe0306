// Pixel art of the program's window icon.
#include "framework/program_icon.h"

// Holds a picture whose first string declares 16 columns, 16 rows, 5 colours and one character per
// pixel; the colour lines and rows after it must match those counts, and spaces stay transparent.
const char* programIconXpm[] = {
    "16 16 5 1",
    "  c None",
    ". c #2B4C7E",
    "w c #FFFFFF",
    "b c #CFE2F3",
    "q c #CC0000",
    "                ",
    "   ...........  ",
    "   .bbbbbbbbb.  ",
    " ...........b.  ",
    " .wwwwwwwww.b.  ",
    " .wwwqqqwww.b.  ",
    " .wwqwwwqww.b.  ",
    " .wwwwwwqww.b.  ",
    " .wwwwwqwww.b.  ",
    " .wwwwqwwww.b.  ",
    " .wwwwqwwww...  ",
    " .wwwwwwwww.    ",
    " .wwwwqwwww.    ",
    " .wwwwwwwww.    ",
    " ...........    ",
    "                ",
};
