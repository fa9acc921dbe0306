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

int vd_init(const char* path);
int vd_deinit(int fast);
int save_all(int fast);
int save_elements(int bin_only);
// True while a change is recorded that no full save has written yet.
int db_has_unsaved_changes();

int read_lockfile_pid();
int remove_lockfile();

void dbfolder_reset();
