// The names under which the main window shows a category: its root, its own
// name or its path, for the status bar, the question prefix and the title.
#pragma once
#include <fx.h>

// The top category above categoryIndex. A damaged file can chain parents
// into a loop or point past the array: the walk stops after as many steps
// as there are categories, or at a parent outside the array.
int rootCategoryIndex(int categoryIndex);

// The name a categoryPrefixMode (framework/main_window_services.h) puts
// before a question: the root category's, the category's own or its path
// from the root. Null for PREFIX_NONE, other modes or an index outside the
// array.
const char* catNameForMode(int mode, int categoryIndex);

// "[name] " for the mode; out is left unchanged when the mode names nothing.
void categoryPrefix(int mode, FXString& out, int categoryIndex);
