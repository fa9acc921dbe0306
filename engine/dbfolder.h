// The open database folder: its lock, the fatal-signal handlers, loading the
// items and the queue on open, saving them through temporaries, and release.
#pragma once

// Results of vd_init (callers test the bits).
#define VD_XML_LOADED 0x02       // only elements.xml existed and was read
#define VD_NOT_ACCESSIBLE 0x08   // the lock file cannot be written; nothing loaded
#define VD_LOCKED 0x10           // another running copy holds the folder
#define VD_XML_MARKED 0x20       // elements.xml carried the "new database" mark
#define VD_NEW_DATABASE 0x22     // no item file existed: a new database

// Set by the server client: closes its connection when the folder is
// released. Null while there is nothing to close.
extern void (*vd_close_server_hook)();

// Opens the folder. From its start on, a write past the file size limit or
// to a closed socket fails with its error instead of ending the process. An item file or queue.txt that exists but cannot be
// read, or a save committed earlier that cannot be put in place, ends the
// process with a message, the folder left as it was. A committed save whose
// renames wait is put in place first; the temporaries that killed saves left
// are removed then. With indexes_ahead the
// item store's look-ups by id and by stick partner are built on threads of
// their own once the lists are loaded, ready before a window's first command
// asks them; a run that asks them little or never (the command line) leaves
// them to their first use.
int vd_init(const char* path, bool indexes_ahead = true);
// Closes the folder: saves what changed (elements.bin and the queue only
// when fast), writes the network's files and removes the lock. Unless fast,
// the items, queue and categories are freed too; when the process is
// exiting they are left to its end instead, still reachable from the
// store's lists (freeing a million records one by one is a long wait for
// nothing).
int vd_deinit(int fast, bool exiting = false);
// Results of both saves: 0 every file written; 1 nothing written, the folder
// holds its old state; 2 elements.bin (with the queue, for save_all) saved
// or committed, elements.xml not. save_all records the database as saved
// unless the result is 1. Both, and vd_deinit, first wait for a save in the
// background under way.
int save_all(int fast);
int save_elements(int bin_only);
// The files of save_all, queue.txt and elements.bin committed as one step,
// without recording the database as saved (the save in the background
// writes them so): the results of save_all, and 3 when they are committed
// but a rename failed, so that they wait beside the commit mark for the
// next save or the next open to put them in place.
int save_queue_and_items(int bin_only);
// The result of the last save_all, so that a caller whose vd_deinit failed
// can tell whether the changes reached the folder (2) or not (1).
extern int last_save_result;
// True while a change is recorded that no full save has written yet.
int db_has_unsaved_changes();

// Test seam: when set, asked before a save creates its commit mark or
// renames a temporary over a file of the folder, with that file's name
// ("save.commit", "queue.txt", "elements.bin", "elements.xml"); a non-zero
// answer makes the step fail with that errno.
extern int (*save_step_fault)(const char* name);
// Replaces the folder's file name by a written temporary, given the old
// file's permissions, keeping the old file first when it was read as
// damaged; 1, logged, when it cannot (the old file then stays).
int replace_by_temporary(const char* temporary, const char* name);

int read_lockfile_pid();
// The descriptor that holds the open folder's lock; -1 when none.
int folder_lock_descriptor();
int remove_lockfile();

void dbfolder_reset();
