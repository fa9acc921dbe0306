// A user's steps in the knowledge manager of the real main window: opening
// it beside the main window, the entries a path starts from (the category
// whose entries come last, the one with the most records), pointing at and
// clicking entries, and choosing a category's records with Shift+End.
#pragma once
#include <fx.h>

#include <vector>

#include "collection/knowledge_manager.h"
#include "gui_support/dialog_steps.h"
#include "gui_support/user_steps.h"

class vd_window;

// The knowledge manager while it is on the screen, else null.
knowledge_manager* shownManager();
// The knowledge manager of the main window, opened by its command on the
// first entry when none is open, beside the main window (whose status line
// the stall meter watches), once on the screen; with `filled`, once every
// record has its entry.
knowledge_manager* openManager(vd_window* window, bool filled);
// The knowledge manager closed, as its Close button closes it, and gone with
// its entries.
void closeManager(vd_window* window);

// The entry of the category with the most learning and queued items of its own.
FXTreeItem* largestCategory(knowledge_manager* km);
// The category whose entries the tree shows last once it is expanded:
// Shift+End from its first record chooses its records only.
FXTreeItem* lastCategory(knowledge_manager* km);
// The category shown expanded (its records sorted) and its first record.
FXTreeItem* expandedFirstRecord(knowledge_manager* km, FXTreeItem* category);
// The record entries of the category (its own, not its sub-categories').
size_t recordEntries(FXTreeItem* category);

// A point on the entry's label (or on its expand box) in the tree's
// coordinates, the entry scrolled into view first (which lays the tree out;
// a step runs no event loop: the steps' timer would go on inside it).
void pointOn(knowledge_manager* km, FXTreeItem* entry, FXint& x, FXint& y, bool box = false);
// A step that brings the pointer onto the entry (or its box).
userStep pointAt(knowledge_manager* km, FXTreeItem* entry, bool box = false);
// A step that clicks where the pointer is (the first button pressed and
// released there).
userStep clickHere();
// A pause longer than a double click's, for the next click to be a click of
// its own.
std::vector<userStep> clickSpeedPause(FXApp* app);
// Whether a click on the entry is over (the tree let the pointer go as the
// button came up) and chose it alone.
bool clickedAlone(knowledge_manager* km, FXTreeItem* entry);
// The window focused and the pointer on the entry (or its box).
std::vector<userStep> focusedAt(knowledge_manager* km, FXTreeItem* entry, bool box = false);
// The window focused, and the entry clicked alone: what a path starts
// from, no double click with the last path's click nor with the next one.
std::vector<userStep> startingAt(knowledge_manager* km, FXTreeItem* entry);
// Steps that choose every record of the category with Shift+End from its
// first (added to `steps`).
void chooseToTheEnd(knowledge_manager* km, FXTreeItem* category, std::vector<userStep>& steps);
// The steps that open the context menu over the entry and bring the pointer
// onto the entry reached through `labels` (cascades first), ready to click.
popupPath toMenuEntry(knowledge_manager* km, FXTreeItem* over, const std::vector<FXString>& labels);
