// A user's steps on the search results window of the real main window:
// Find put on a query, OK clicked until the results show their rows, and
// what the steps of the rows' list read.
#pragma once
#include <vector>

#include "collection/search_results.h"
#include "gui_support/user_steps.h"

class vd_window;

// The main window put in Find afresh with `query` in its question area and
// nothing in its answer's, its search over `scope` (theApp->searchScope: 0
// every item, 1 learning items) in `mode` (theApp->searchMode: 0 normal, 1
// regular expression), ignoring case, the results to come in the first
// order, descending, right of the main window, clear of its status line;
// once the live search has run, with the main window focused.
void enterFindQuery(vd_window* window, const char* query, int scope, int mode);
// The results window from its making until it is deleted, or null.
search_results* results();
// Whether the results window shows its rows, laid out.
bool resultsShown();
// The steps that open the results from Find: OK clicked, the rows shown and
// the list given the keyboard.
std::vector<userStep> openingSteps(vd_window* window);
// The results' list, and whether the main window shows an item.
itemList* resultsList();
bool itemShown();
// The results closed as Cancel closes them, until the window is deleted, and
// the main window's live search ended.
void closeResults(vd_window* window);
