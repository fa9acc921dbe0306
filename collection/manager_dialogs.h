// What the collection windows share: their stored geometry and place,
// pointer positions over windows and the confirmations that have No as the default.
#pragma once
#include <fx.h>

// Gives a window, while it is built, the size and place the section stored;
// the given size where it stored none.
void placeAsStored(FXTopWindow* window, const char* section, FXint width, FXint height);
// Writes the window's geometry to the registry section: "maximized" when it
// is maximized (the size and place deleted), else its size and place.
void saveDialogGeometry(FXTopWindow* window, const char* section);
// Shows the window where the section stored it (by placement when it stored
// no place), maximized when it was stored so.
void showAtStoredPlace(FXTopWindow* window, const char* section, FXuint placement);
// Whether a position on the screen lies inside the window.
bool containsRootPoint(FXWindow* window, FXint rootX, FXint rootY);
// A Yes/No question with No the default; true for Yes only.
bool confirmedByYes(FXWindow* owner, const char* caption, const char* message);
// How a window words its question before it deletes several chosen rows:
// "Delete selected elements?" titled "Deleting Elements" (the search
// results); with the count, "Delete selected %d elements?" under the same
// title (the difficult items); or "Delete selected (%d) elements?" titled
// "Deleting" (the duplicate manager). One row is asked about alike in all.
enum deleteWording { DELETE_UNCOUNTED, DELETE_COUNTED, DELETE_COUNTED_IN_BRACKETS };
// The question before deleting `count` chosen rows, No the default; true
// for Yes only.
bool confirmedDelete(FXWindow* owner, int count, deleteWording wording);
// That question's caption, which the command's progress shows too.
const char* deleteCaption(int count, deleteWording wording);
// After one chosen learning item went back to the queue where an equal item
// stood already: it was discarded. The rows' commands of the search results
// and the difficult items say the element stands "in queue", the knowledge
// manager and the main window's command "in the queue" (inTheQueue).
void tellDuplicateDiscarded(FXWindow* owner, bool inTheQueue = false);
// That box's caption and text, for a report shown later (a download's).
const char* duplicateDiscardedCaption();
const char* duplicateDiscardedText(bool inTheQueue);
// After several: how many were discarded (nothing is told for none).
void tellDuplicatesDiscarded(FXWindow* owner, int count);
// Whether the chosen learning item (several: items) may lose its learning
// data and go back to the queue; No is the default.
bool confirmedReset(FXWindow* owner, bool several);
// That question's caption, which the command's progress shows too.
const char* resetCaption(bool several);
// The export entries of a rows' pop-up, one per exportFormat in its order,
// each sending firstId + its format to the target. The knowledge manager's
// Polish tab-delimited entry says "rozdzielanego" where the others say
// "rozdzielonego".
void fillExportMenu(FXMenuPane* pane, FXObject* target, FXSelector firstId, bool knowledgeManager = false);
// A results label's text, centred in its lines, after the user cancelled a
// search.
const char* searchCancelledText();
