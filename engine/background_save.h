// Saves written by a child process from the memory as it was when the save
// began, so that the caller's thread goes on while the files are written,
// synced and renamed; the caller asks for the outcome later.
#pragma once

// The parts of a background save (bits). The queue with either item part
// is written as save_all writes them (save_queue_and_items): queue.txt and
// elements.bin committed as one step, then elements.xml for BG_SAVE_ITEMS.
#define BG_SAVE_ITEMS_BIN 1  // elements.bin alone, as save_elements(1)
#define BG_SAVE_ITEMS 2      // elements.bin and elements.xml, as save_elements(0)
#define BG_SAVE_QUEUE 4      // queue.txt, as save_queue
#define BG_SAVE_ALL (BG_SAVE_ITEMS_BIN | BG_SAVE_ITEMS | BG_SAVE_QUEUE)

// Writes the parts `what` here and now; the parts that failed (each part's
// messages logged). The queue and the items committed together fail
// together, but for elements.xml, written after them; a commit whose
// renames wait counts as failed as a whole.
int save_parts(int what);
// Starts writing the parts `what` of the open database as it is now, with
// the writers and the renames of the saves in the foreground. A save still
// under way is waited for first. When no child process can be had, the
// parts are written here and now, and the next question finds them done.
void background_save_start(int what);
// Takes the outcome of that save: 1 when it has ended, with *failed the
// parts that were not written (all of them when the child ended
// abnormally); 0 while it is still writing (only without `wait`); -1 when
// there is no such save.
int background_save_outcome(int* failed, bool wait);
// Whether a save's child is still writing, its outcome (once it ended) kept
// for background_save_outcome.
bool background_save_writing();
// Waits for a save under way, its outcome kept for background_save_outcome:
// everything that writes or reads the folder's files calls it first.
void background_save_settle();
// Waits for a save under way and forgets its outcome (the folder is closed
// or the engine reset).
void background_save_reset();
