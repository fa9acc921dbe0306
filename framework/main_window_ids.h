// The main window's message ids and screen modes, in a header of their own so
// that the windows below the main window (the item editor, the collection
// windows, the settings dialog) can address it without depending on it.
//
// The main window derives from mainWindowIds besides FXMainWindow, so its
// ids read vd_window::ID_REVIEW there and mainWindowIds::ID_REVIEW here; it
// says `using mainWindowIds::ID_LAST;`, the one name both bases have.
#pragma once
#include <fx.h>

struct elem;
struct elem_queue;

struct mainWindowIds {
    // The numbers are fixed: other windows and the settings dialog send them.
    enum {
        ID_SEARCH_MODE = 61,  // search bar controls, 61-66
        ID_SEARCH_IGNORE_CASE = 62,
        ID_SEARCH_QUESTIONS_ONLY = 63,
        ID_SEARCH_SCOPE = 64,
        ID_SEARCH_CATEGORIES = 65,
        ID_SEARCH_IGNORE_FILENAMES = 66,
        ID_DELETE_KNOWLEDGE_MANAGER = 67,  // chores deleting the non-modal windows, 67-69
        ID_DELETE_SEARCH_RESULTS = 68,
        ID_DELETE_ONLINE_MANAGER = 69,
        ID_FULL_SCREEN = 70,
        ID_QUESTION_AREA = 71,  // the question text area's changes, keys and right button
        ID_ANSWER_AREA = 72,    // the answer text area's
        ID_OPEN_DATABASE = 73,
        ID_KNOWLEDGE_MANAGER = 74,
        ID_ONLINE_MANAGER = 75,
        ID_READY_MADE_DATABASES = 76,
        ID_IMPORT_FILE = 77,
        ID_NETWORK_IMPORT = 78,
        ID_EXPORT_FILE = 80,
        ID_NETWORK_EXPORT = 83,
        ID_NETWORK_AUTOSYNC = 85,  // the menu entry and the start-up chore
        ID_MERGE_DATABASE = 86,
        ID_FIND = 87,
        ID_EDIT_MODE = 88,
        ID_SAVE_EDIT = 89,
        ID_DELETE_ITEM = 90,
        ID_MOVE_TO_QUEUE = 91,
        ID_REVIEW = 92,
        ID_INPUT = 93,
        ID_NEW = 94,
        ID_FORCE = 95,
        ID_ABOUT = 97,
        ID_TERMS_OF_USE = 98,
        ID_STOP = 99,
        ID_HINT = 100,
        ID_GENERAL_STATISTICS = 101,
        ID_ITEM_STATISTICS = 102,
        ID_TIPS = 103,
        ID_SCHEDULE = 104,
        ID_HISTORY = 105,
        ID_OK = 106,
        ID_GRADE_0 = 107,  // grade buttons Null .. Ideal, 107-112
        ID_GRADE_1 = 108,
        ID_GRADE_2 = 109,
        ID_GRADE_3 = 110,
        ID_GRADE_4 = 111,
        ID_GRADE_5 = 112,
        ID_TRAIN_NN = 113,  // chores 113-118
        ID_REFRESH_COUNTERS = 114,
        ID_REFRESH_TITLE = 115,
        ID_REFRESH_NEW_BUTTON = 116,
        ID_SHOW_SPLASH = 117,
        ID_SET_WM_PID = 118,
        ID_HELP = 119,
        ID_HELP_AUTOGRAB = 120,
        ID_DEFAULT_QUESTION_FONT = 121,
        ID_DEFAULT_ANSWER_FONT = 122,
        ID_CATEGORY_QUESTION_FONT = 123,
        ID_CATEGORY_ANSWER_FONT = 124,
        ID_CATEGORY_IMAGES = 125,
        ID_INTERFACE_FONT = 126,
        ID_SETTINGS = 128,
        ID_GRADE0_COLOR = 129,  // colour wells of the settings dialog, 129-136
        ID_GRADE1_COLOR = 130,
        ID_GRADE2_COLOR = 131,
        ID_GRADE3_COLOR = 132,
        ID_GRADE4_COLOR = 133,
        ID_GRADE5_COLOR = 134,
        ID_BACK_COLOR = 135,
        ID_BASE_COLOR = 136,
        ID_EXEC_TAGS = 137,  // settings checks 137-141
        ID_RANDOM_QUEUE = 138,
        ID_QUOTES_ON_START = 139,
        ID_SPLASH = 140,
        ID_BEEP = 141,
        ID_BOLD_SWITCH = 142,
        ID_UNDERLINE_SWITCH = 143,
        ID_STRIKEOUT_SWITCH = 144,
        ID_COLOR_SWITCH = 145,
        ID_COLOR_SWITCH_BUTTON = 146,
        ID_UNDO = 147,
        ID_REDO = 148,
        ID_CATEGORY_BACK_COLOR = 149,
        ID_CHANGE_CATEGORY = 150,
        ID_CATEGORY_FONT_COLOR = 151,
        ID_USE_CATEGORIES = 152,
        ID_SAVE_NOW = 153,
        ID_AUTOSAVE = 154,
        ID_PREPEND_CATEGORY = 159,
        ID_WEBSITE = 160,
        ID_EXIT = 161,     // File menu "Exit", the chore, and SIGTERM, SIGINT, SIGHUP, SIGQUIT
        ID_NN_INIT = 162,
        ID_CLIPBOARD_POLL = 165,
        ID_QA_AUTOSCALE = 167,
        ID_SWITCH_QA = 168,
        ID_UPDATE_GRADE_BUTTONS = 169,
        ID_ALWAYS_ON_TOP = 171,
        ID_CHECK_VERSION = 172,
        ID_CLEAR_UNDO = 173,
        ID_SELF_DIAGNOSIS = 174,
        ID_DUPLICATE_ALL = 175,
        ID_RESCHEDULE = 176,
        ID_IMAGES_DIALOG = 177,
        ID_SOUNDS_DIALOG = 178,
        ID_WEB_LINK = 179,
        ID_CHANGE_IMAGE = 181,
        ID_DISCARD_IMAGE = 182,
        ID_TURN_BOLD = 184,
        ID_TURN_COLOR = 185,
        ID_TURN_UNDERLINE = 186,
        ID_TURN_STRIKEOUT = 187,
        ID_SET_QUESTION_IMAGE = 188,
        ID_SET_ANSWER_IMAGE = 189,
        ID_DROP_IMAGE = 190,
        ID_SET_CATEGORY_QUESTION_IMAGE = 191,
        ID_SET_CATEGORY_ANSWER_IMAGE = 192,
        ID_DROP_SOUND = 193,
        ID_AND_VICE_VERSA = 194,
        ID_FOCUS_QUESTION = 195,
        ID_FOCUS_ANSWER = 196,
        ID_DEFAULT_SOUND_PLAYER = 197,
        ID_SEARCH = 198,
        ID_SEARCH_CONTINUE = 199,
        ID_QUESTION_IMAGE_POS = 200,
        ID_ANSWER_IMAGE_POS = 201,
        ID_CANCEL_LAST_GRADE = 202,
        ID_BUTTONS_SPLITTER = 203,
        ID_PRELOAD_ANSWER_IMAGE = 204,
        ID_LOAD_ANSWER_IMAGE = 205,
        ID_SWITCH_FOCUS = 209,
        ID_QUESTION_IMAGE_VIEW = 210,
        ID_ANSWER_IMAGE_VIEW = 211,
        ID_QUESTION_CATEGORY_IMAGE_VIEW = 212,
        ID_ANSWER_CATEGORY_IMAGE_VIEW = 213,
        ID_NO_NET_EXPORT_WARNING = 214,
        ID_MIX_REVIEWS = 215,
        ID_CATEGORY_LABEL = 216,
        ID_ADD_TO_QUEUE = 217,
        ID_TEXT_MARGIN = 218,
        ID_PLAY_QUESTION_SOUND = 219,
        ID_PLAY_ANSWER_SOUND = 220,
        ID_REMOVE_QUEUE_DUPLICATES = 221,
        ID_REMOVE_DUPLICATES = 222,
        ID_SHOW_QUOTE = 223,
        ID_TEXT_FOCUSED = 224,
        ID_CHARACTER_PICKER = 225,
        ID_NETWORK_QUERY = 226,
        ID_DUPLICATE_MANAGER = 227,
        ID_DIFFICULT_ITEMS = 228,
        ID_GRADE_TIMER = 229,
        ID_GRADE_TIMER2 = 230,
        ID_SYNC_MEDIA = 231,
        ID_OFFER_BACKUPS = 232,
        ID_UPPERCASE = 233,
        ID_LOWERCASE = 234,
        ID_SOFT_STICK_FROM = 235,  // stick sub-menus: the "n/a" checks 235-238, the "..." entries 239-242
        ID_HARD_STICK_FROM = 236,
        ID_SOFT_STICK_TO = 237,
        ID_HARD_STICK_TO = 238,
        ID_PICK_SOFT_STICK_FROM = 239,
        ID_PICK_HARD_STICK_FROM = 240,
        ID_PICK_SOFT_STICK_TO = 241,
        ID_PICK_HARD_STICK_TO = 242,
        ID_LAST = 243
    };
};
static_assert(static_cast<int>(mainWindowIds::ID_SEARCH_MODE) > static_cast<int>(FXMainWindow::ID_LAST), "the main window's ids follow its base's");

// What the main window is doing; read by nearly every handler of the main
// window, the item editor and the collection windows. 5 is never entered and
// counts as idle wherever it is read.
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

// The main window's state, read-only here: only the main window changes it
// (mainwin/main_window_state.h); other windows ask it through its services.
// The main window's screen mode, one of the SCREEN_ values.
extern const unsigned char& screenMode;
// The learning item on the screen, or null; at most one of currentElem and
// currentElq is set.
extern elem* const& currentElem;
// The queued item on the screen, or null.
extern elem_queue* const& currentElq;
