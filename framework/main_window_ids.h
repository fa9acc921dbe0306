// The message ids the other windows send to the main window, and its screen
// modes, in a header of their own so that the windows below the main window
// (the item editor, the collection windows, the settings dialog) can address
// it without depending on it.
//
// The main window derives from mainWindowIds besides FXMainWindow; its own
// ids, which no other window sends, continue from mainWindowIds::ID_LAST in
// vd_window.h. None of them is stored anywhere (the keyboard shortcuts are
// kept by slot), so the numbers may change with the lists.
#pragma once
#include <fx.h>

struct mainWindowIds {
    enum {
        ID_SEARCH_MODE = FXMainWindow::ID_LAST,  // the search bar's controls
        ID_SEARCH_IGNORE_CASE,
        ID_SEARCH_QUESTIONS_ONLY,
        ID_SEARCH_SCOPE,
        ID_SEARCH_CATEGORIES,
        ID_SEARCH_IGNORE_FILENAMES,
        ID_DELETE_KNOWLEDGE_MANAGER,  // chores deleting the non-modal windows
        ID_DELETE_SEARCH_RESULTS,
        ID_DELETE_ONLINE_MANAGER,
        ID_EDIT_MODE,
        ID_SAVE_EDIT,
        ID_ITEM_STATISTICS,
        ID_OK,
        ID_REFRESH_COUNTERS,
        ID_REFRESH_TITLE,
        ID_REFRESH_NEW_BUTTON,
        ID_GRADE0_COLOR,  // colour wells of the settings dialog
        ID_GRADE1_COLOR,
        ID_GRADE2_COLOR,
        ID_GRADE3_COLOR,
        ID_GRADE4_COLOR,
        ID_GRADE5_COLOR,
        ID_BACK_COLOR,
        ID_BASE_COLOR,
        ID_EXEC_TAGS,  // settings checks
        ID_RANDOM_QUEUE,
        ID_QUOTES_ON_START,
        ID_SPLASH,
        ID_BEEP,
        ID_BOLD_SWITCH,
        ID_UNDERLINE_SWITCH,
        ID_STRIKEOUT_SWITCH,
        ID_COLOR_SWITCH,
        ID_COLOR_SWITCH_BUTTON,
        ID_USE_CATEGORIES,
        ID_PREPEND_CATEGORY,
        ID_QA_AUTOSCALE,
        ID_UPDATE_GRADE_BUTTONS,
        ID_CHECK_VERSION,
        ID_DUPLICATE_ALL,
        ID_RESCHEDULE,
        ID_CHANGE_IMAGE,
        ID_DISCARD_IMAGE,
        ID_SET_QUESTION_IMAGE,
        ID_SET_ANSWER_IMAGE,
        ID_DROP_IMAGE,
        ID_SET_CATEGORY_QUESTION_IMAGE,
        ID_SET_CATEGORY_ANSWER_IMAGE,
        ID_DROP_SOUND,
        ID_FOCUS_QUESTION,
        ID_FOCUS_ANSWER,
        ID_QUESTION_IMAGE_POS,
        ID_ANSWER_IMAGE_POS,
        ID_MIX_REVIEWS,
        ID_ADD_TO_QUEUE,
        ID_TEXT_MARGIN,
        ID_TEXT_FOCUSED,
        ID_SYNC_MEDIA,
        ID_LAST
    };
};

// What the main window is doing; read by nearly every handler of the main
// window, and by the item editor through its owner (myTextOwner). 5 is never
// entered and counts as idle wherever it is read.
enum : unsigned char {
    SCREEN_IDLE = 0,      // no item shown; the question area holds the idle text
    SCREEN_REVIEW = 1,    // scheduled reviews of today
    SCREEN_NEW = 2,       // learning queued items
    SCREEN_INPUT = 3,     // typing new items
    SCREEN_FORCE = 4,     // reviews ahead of schedule
    SCREEN_FIND = 6,      // the text areas hold the Find query
    SCREEN_SHOWN = 7,     // an item shown outside Review, New and Input
    SCREEN_EDIT = 8,      // edit mode
    SCREEN_ADDING = 9,    // a shown queued item's answer waits for its first grade
    SCREEN_BROWSE = 10,   // an item shown from the knowledge manager or the search results
    SCREEN_PUBLISH = 20,  // an online item edited before it is published
};
