// One synchronisation of the open database with the server: export, import
// or the server's choice, with an optional media phase, reported as one code.
#pragma once
#include "engine/items.h"

enum sync_mode { SYNC_AUTO = 0, SYNC_IMPORT = 1, SYNC_EXPORT = 2, SYNC_FORCE_IMPORT = 3, SYNC_FORCE_EXPORT = 4 };
// What the server decides in automatic mode when it moves no data; any other
// decision byte is the sync_mode it chose.
enum sync_decision {
    SYNC_DECIDED_UNCERTAIN = 101,       // it cannot tell which side changed
    SYNC_DECIDED_ALREADY_SYNCED = 102,  // both sides are the same
    SYNC_DECIDED_CLOCK_MISSET = 103,    // the local clock is too far from the server's
};

#define REQ_SYNC 14
#define REQ_SYNC_WITH_MEDIA 18

enum net_result {
    NET_OK = 0,
    NET_DNS_ERROR = 1,
    NET_CONNECTION_PROBLEM = 2,
    NET_AUTHORIZATION_PROBLEM = 3,
    NET_DIRECTION_UNCERTAIN = 4,
    NET_CONNECTION_TERMINATED = 5,
    NET_NO_DB_ON_SERVER = 7,
    NET_NO_LOCAL_DB = 8,
    NET_ALREADY_SYNCED = 9,
    NET_CLOCK_MISSET = 10,
    NET_IMPORTED = 11,
    NET_EXPORTED = 12,
    NET_ABORTED = 25
};

// A negative result is minus the start time of another database the server
// holds. `received` non-null asks for the media phase.
int netsync(unsigned char mode, unsigned char ann_flag, int* received, int* sent, int* too_big, int media_limit_kib,
            int shrink_above_kib, int* media_result);
int netsync_without_media(unsigned char mode, unsigned char ann_flag);
