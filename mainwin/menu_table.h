// The main window's menus as data: every title, cascade, entry and separator
// in the order it is built, with its English and Polish text, the message it
// sends and the shortcut field whose key it shows; and which commands the
// window carries out today. The window builds its menus from this table, and
// tests walk it without a display.
#pragma once

// The menu panes, each built once; the text-area pop-ups are apart.
enum menuPane {
    PANE_FILE,
    PANE_SHARED_KNOWLEDGE,
    PANE_IMPORT_EXPORT,
    PANE_NETWORK,
    PANE_EDIT,
    PANE_STICKING,
    PANE_SOFT_STICK_TO,
    PANE_HARD_STICK_TO,
    PANE_SOFT_STICK_FROM,
    PANE_HARD_STICK_FROM,
    PANE_CURRENT_CATEGORY,
    PANE_STATISTICS,
    PANE_OPTIONS,
    PANE_FONTS,
    PANE_HELP,
    PANE_COUNT,
    PANE_MENU_BAR = PANE_COUNT  // the menu bar itself, holder of the titles
};

enum menuKind {
    MENU_TITLE,      // a title of the menu bar opening `child`
    MENU_CASCADE,    // an entry opening the sub-menu `child`
    MENU_COMMAND,    // an entry sending `id`
    MENU_CHECK,      // a check entry sending `id`, its mark from the update handler
    MENU_SEPARATOR,
};

struct menuRow {
    menuPane pane;        // where the row is built
    menuKind kind;
    const char* english;  // label, with "\t\t" before the status-line help
    const char* polish;
    int id;               // the message sent (commands and checks), else 0
    int fieldId;          // the shortcut field whose key the entry shows, else 0
    menuPane child;       // the pane a title or cascade opens
};

extern const menuRow menuRows[];
const int MENU_ROWS = 85;

