// The message ids the Find options bar sends to the main window. They are the
// main window's first own ids; its list of ids continues from SEARCH_IDS_END.
#pragma once
#include <fx.h>

enum {
    ID_SEARCH_MODE = FXMainWindow::ID_LAST,  // the match mode list: normal, regex, similar, exact
    ID_SEARCH_IGNORE_CASE,                   // the "Ignore case" check
    ID_SEARCH_QUESTIONS_ONLY,                // the "Questions only" check
    ID_SEARCH_SCOPE,                         // the scope list: all, learning, queued items
    ID_SEARCH_CATEGORIES,                    // the "Categories" toggle
    ID_SEARCH_IGNORE_FILENAMES,              // the "Ignore filenames" check
    SEARCH_IDS_END
};
