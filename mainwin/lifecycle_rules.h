// The decisions of the main window's start, autosave and exit that need no
// window: which chores a start queues, when the autosave countdowns save and
// what a save writes, when the exit exports, when the backup offer is due,
// and which line of the quotes file the idle screen shows.
#pragma once
#include <ctime>
#include <string>
#include <vector>

// The options the start-up chores depend on.
struct startChoreOptions {
    int netmode = 0;                     // -1 synchronises at start (that chore queues the rest itself)
    int soft_limit = 0;                  // > 0: spread the reviews
    int check_version = 0;               // seconds between version checks, 0 = never
    int last_check_version_data = 0;     // Unix time of the last successful check
    int removeexactduplicates = 0;       // non-zero: remove exact duplicate items
    int removeexactqueueduplicates = 0;  // non-zero: the same in the queue
    bool soundPlayerSet = false;         // a sound player is chosen
};
// The chore ids of a start, in the order they are queued (the splash and the
// window property come from opening the folder, before these).
std::vector<int> startChoreIds(const startChoreOptions& o, time_t now);
// The chores that follow the start's synchronisation (or its place): the
// spreading of reviews, the version check and the duplicate removals.
std::vector<int> afterSyncChoreIds(const startChoreOptions& o, time_t now);

// Whether closing exports the database: netmode 1 always, 4 to 168 when that
// many hours passed since the last export; never without a learning item.
bool exportDueOnExit(int netmode, int lastNetworkExport, time_t now, bool hasLearningItem);

// The autosave countdowns; -1 reads the option again.
struct autosaveCountdowns {
    int items = -1;       // item or queue changes left before a save
    int reviews = -1;     // item-data changes left before a save
    int quickSaves = 4;   // binary-only saves left before one also writes the XML file
};
// The flags are the services interface's saveFlags.
// One autosave chore with the unsaved flags: true when a save is due now.
bool autosaveTick(autosaveCountdowns& c, int flags, int itemsOption, int reviewsOption);
// What a save with these flags writes: flags may gain SAVE_ITEMS_FULL when
// the quick saves are used up; *binaryOnly says whether only elements.bin
// is written for the item data.
int autosavePlan(autosaveCountdowns& c, int flags, bool* binaryOnly);

// The backup offer: at 200 items or more, no backup folder, and not shown in
// the last 180 days.
bool backupOfferDue(int itemCount, bool backupFolderSet, long shownAt, time_t now);

// The quotes file quotes.txt of folder (ending in '/') read whole as UTF-8,
// converted as it is read when it is in another encoding; empty when missing
// (or no regular file, or a symbolic link). *recognised is false when its encoding cannot be
// recognised or converted, or its text holds a sequence the encoding does
// not allow.
std::string readQuotesText(const std::string& folder, bool* recognised);
// The quotes text as kept: carriage returns removed, trailing white space cut.
std::string cleanQuotes(const std::string& text);
// The line shown: line number now modulo (line feeds + 1), from 0.
std::string quoteLine(const std::string& quotes, time_t now);
