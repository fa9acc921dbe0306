// What the online manager knows of the shared online database: the server
// items listed so far with their evaluations, and the pure rules of its
// tree (visibility choices, evaluation order, the drag payload of ids, the
// words of a download's result).
#pragma once
#include <fx.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/items.h"

// A server item as the online manager caches it (malloc'd, strings too).
struct elem_queue_special {
    char* q;          // question as the server sent it, <exec> blocks removed
    char* a;          // answer likewise; null until fetched
    u16 ctgr;         // server id of its category
    int32_t parentKey;  // the item a proposal changes; else minus the category id
};

// Server item id -> its cached record; lives as long as the online manager.
extern std::map<int, elem_queue_special*> itemCache;
// Server item id -> its average evaluation, -1.0 = not yet evaluated.
extern std::map<int, float> itemRatings;
// Server item id -> its tree entry, detached from the tree by the threshold.
extern std::map<int, FXTreeItem*> hiddenItems;

// Caches a server item unless cached already; the texts lose their <exec>
// blocks first, since server texts are other people's. Returns the record.
elem_queue_special* cacheServerItem(int id, const char* question, const char* answer, int category, int parentKey);
// Gives a cached item its answer (exec blocks removed); nothing for an
// unknown id or a null answer.
void cacheServerAnswer(int id, const char* answer);
// Queues a cached server item in a local category, its answer fetched
// first when it has none: with the answers of the whole server category
// wholeCategoryId when that is not 0, else the item's own. 1 when an equal
// queued item refused it, else 0; *queued gets the new queued item or null
// (an item whose answer did not arrive is not queued: its texts would be
// incomplete). Cached texts have lost their <exec> blocks already.
int queueServerItem(int id, int categoryIndex, int wholeCategoryId, elem_queue** queued);
// Items queueServerItem left out since the last reset because their answers
// did not arrive.
void resetUnansweredCount();
int unansweredCount();
// Frees every cached record and empties the three stores (the detached
// entries are the tree owner's to delete before).
void clearOnlineStores();

// "Visible items:" rows 0-6 and their thresholds; the row a stored threshold
// chooses, -1 for a value no row stands for.
float visibilityThresholdOf(int row);
int visibilityRowOf(float threshold);
// An item is shown when its average lies strictly above the threshold.
inline bool shownAtThreshold(float average, float threshold) { return average > threshold; }
// The evaluation order of two items: their averages subtracted, truncated
// toward zero.
int compareEvaluations(float a, float b);

// The drag payload between the online manager and the knowledge manager:
// the tree entries' data values (minus a category id, or an item id), never
// addresses. decode is false for bytes of any other shape.
std::string encodeOnlineDrag(const std::vector<int>& data);
bool decodeOnlineDrag(const FXuchar* bytes, FXuint size, std::vector<int>& data);

// The information box after a download into the queue, for the duplicates
// refused and the items added: the online manager's Download command, a drop
// of online entries on a knowledge manager's entry, and online categories
// released over a knowledge manager's empty space (which reports duplicates
// only: an empty text means no box). Items whose answers did not arrive
// are told too.
enum downloadRoad { DOWNLOAD_COMMAND, DOWNLOAD_KM_DROP, DOWNLOAD_KM_SPACE };
struct downloadReport {
    FXString title, text;
};
downloadReport downloadReportOf(downloadRoad road, int duplicates, int added, int unanswered);
