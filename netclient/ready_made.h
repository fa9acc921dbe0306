// The server's ready-made databases: the list with how many of each one's
// items the user already has, and the download of one into the database
// folder and the queue (through the staging file "queue-append.txt").
#pragma once
#include "engine/items.h"

#define REQ_LIST_DATABASES 20
#define REQ_GET_DATABASE 21
#define READY_MADE_STAGING_FILE "queue-append.txt"

struct ready_made_db {
    char* name;
    char* description;
    char* info;   // the information: a text, or a web address beginning with "http://"
    char* author;
    char* licence;
    unsigned char language;   // 0 neutral, 1 English, 2 Polish, 3 other
    int items;
    int itemsPresent;   // of `items`, how many the local database already holds
    int sizeKiB;
    int files;
    char* url;
    u32* hashes;   // `items` pairs: CRC-32 of the question, of the answer
};

// 0 with the list; the connection's negative result (-1 name not resolved,
// -3 no connection); -100 login refused; -4 other login failure; 1 the reply
// broke off (the records complete so far are in *list and *count), was
// refused for holding more than a database can (no records), or the
// challenge did not arrive. `language` is the interface language.
int vd_net_list_databases(ready_made_db** list, unsigned char language, int* count);
void free_ready_made_dbs(ready_made_db* list, int count);

// 0 done; the connection's negative result; -100 / -4 login failures; 1 the
// challenge did not arrive; -5 a name length did not arrive; -6 a name did
// not arrive whole (or its length was impossible); -7 a size did not arrive;
// -8 a file could not be received. Files already in the folder are kept;
// names leading outside the folder or naming the folder's own files are
// refused (their bytes are consumed).
// The downloaded items lose their <exec> commands before they join the queue.
int vd_net_get_database(const char* name);
