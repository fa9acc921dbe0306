// The rules of the main window's state-bound menu entries.
#include "mainwin/menu_states.h"
#include "mainwin/vd_window.h"

// Answers whether a menu entry may be used from a snapshot of the window's state, so the caller
// must fill in a fresh one for each question.
typedef vd_window W;

bool menuEntryEnabled(int id, const menuStateInput& s) {
    bool idleOrFind = s.mode == SCREEN_IDLE || s.mode == SCREEN_FIND;
    switch (id) {
    case W::ID_EXPORT_FILE: return s.learningItems || s.queuedItems;
    case W::ID_GENERAL_STATISTICS:
    case W::ID_SCHEDULE:
    case W::ID_HISTORY: return s.learningItems;
    case W::ID_FIND: return s.mode != SCREEN_FIND && !s.searchResultsOpen && (s.learningItems || s.queuedItems);
    case W::ID_SWITCH_QA:
        // Needs an answer on the screen or an editable question; browsing with no item shown
        // refuses it even then.
        return !idleOrFind && s.mode != SCREEN_PUBLISH && (s.questionEditable || s.answerShown) &&
               !(s.mode == SCREEN_BROWSE && !s.itemShown);
    case W::ID_CATEGORY_QUESTION_FONT:
    case W::ID_CATEGORY_ANSWER_FONT:
    case W::ID_CATEGORY_IMAGES: return !idleOrFind;
    case W::ID_CATEGORY_BACK_COLOR:
    case W::ID_CATEGORY_FONT_COLOR: return !idleOrFind && s.mode != SCREEN_PUBLISH;
    }
    // Ids without a rule stay enabled.
    return true;
}
