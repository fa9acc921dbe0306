// The online manager's process-wide stores and the pure rules of its tree.
#include "collection/online_store.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "collection/manager_dialogs.h"
#include "engine/log.h"
#include "engine/textsim.h"
#include "framework/language.h"
#include "netclient/online.h"

// Keeps what the server has sent about items, keyed by server id, and holds the rules for
// queueing, visibility, drag payloads and download reports. cacheServerItem creates a record,
// perhaps without an answer; cacheServerAnswer fills it in later, and queueServerItem fetches a
// missing answer on demand before it copies the item into the queue. Items whose answers fail to
// arrive raise a counter, which callers reset before a batch and pass to downloadReportOf
// afterwards. clearOnlineStores frees the records, so pointers obtained from the cache end there.
std::map<int, elem_queue_special*> itemCache;
std::map<int, float> itemRatings;
std::map<int, FXTreeItem*> hiddenItems;

// A copy of a server text without its <exec> blocks; logs what was dropped.
static char* sharedTextCopy(const char* text, int id) {
    // A null text becomes an empty string, so the result can always be stripped and later freed.
    char* copy = strdup(text ? text : "");
    if (strip_exec_tags(copy)) log_error("Online item %d: exec tags removed\n", id);
    return copy;
}

elem_queue_special* cacheServerItem(int id, const char* question, const char* answer, int category, int parentKey) {
    auto found = itemCache.find(id);
    // The first record for an id wins: later calls return it unchanged and ignore the texts,
    // category and parent they pass.
    if (found != itemCache.end()) return found->second;
    elem_queue_special* record = (elem_queue_special*)malloc(sizeof(elem_queue_special));
    record->q = sharedTextCopy(question, id);
    // A null answer is kept as null, meaning not fetched yet, which differs from an empty answer.
    // queueServerItem relies on this to decide whether to ask the server.
    record->a = answer ? sharedTextCopy(answer, id) : nullptr;
    record->ctgr = (u16)category;
    record->parentKey = parentKey;
    itemCache[id] = record;
    return record;
}

void cacheServerAnswer(int id, const char* answer) {
    auto found = itemCache.find(id);
    // An answer for an item that was never cached is dropped, so this function adds no records.
    // queueServerItem depends on that when it holds an iterator across the call.
    if (found == itemCache.end() || !answer) return;
    // The old answer is freed before the new one is copied, so the argument must not point into
    // this same record.
    free(found->second->a);
    found->second->a = sharedTextCopy(answer, id);
}

// Items left out of downloads since the last reset: their answers did not arrive.
static int unanswered = 0;

void resetUnansweredCount() { unanswered = 0; }
int unansweredCount() { return unanswered; }

// Returns 1 only when new_elq yields no element, which callers count as a duplicate. An item that
// is not cached, a negative category and a missing answer all return 0 with queued null; the
// missing answer is also counted.
int queueServerItem(int id, int categoryIndex, int wholeCategoryId, elem_queue** queued) {
    *queued = nullptr;
    auto cached = itemCache.find(id);
    if (cached == itemCache.end() || categoryIndex < 0) return 0;
    // One request brings the answers of a whole category, so the next items of that category find
    // theirs cached. A negative result skips the loop.
    if (!cached->second->a && wholeCategoryId) {
        net_answer_entry** answers = nullptr;
        int n = vd_net_list_answers(&answers, wholeCategoryId);
        for (int i = 0; i < n && answers[i]; i++)
            cacheServerAnswer((int)net_entry_u32(answers[i], 0), answers[i] + NET_ANSWER_ENTRY_TEXT);
        free_net_list((void**)answers);
    }
    // Still missing after the category request, or none was made: ask for this one answer.
    // cacheServerAnswer makes its own copy, so the fetched text is freed here in any case.
    if (!cached->second->a) {
        char* answer = nullptr;
        if (vd_net_get_answer(&answer, id) >= 0 && answer) cacheServerAnswer(id, answer);
        free(answer);
    }
    if (!cached->second->a) {
        unanswered++;
        return 0;
    }
    *queued = new_elq(cached->second->q, cached->second->a, categoryIndex);
    return *queued ? 0 : 1;
}

void clearOnlineStores() {
    // The records and their texts come from malloc and strdup, so they are released with free, the
    // texts before the record that points to them.
    for (auto& entry : itemCache) {
        free(entry.second->q);
        free(entry.second->a);
        free(entry.second);
    }
    itemCache.clear();
    itemRatings.clear();
    // Drops the pointers only; the tree items themselves are not deleted here.
    hiddenItems.clear();
}

// One value per row of the visibility list, and an item shows when its rating is above it. Row 0
// shows even unrated items (-1); row 1 lies just below zero, so it hides those but keeps a rating
// of 0.
static const float thresholds[7] = {-10.0f, -0.00001f, 0.5f, 1.0f, 2.0f, 3.0f, 4.0f};

// A row outside 0 to 6 falls back to -10, which hides the least.
float visibilityThresholdOf(int row) { return row >= 0 && row < 7 ? thresholds[row] : thresholds[0]; }

int visibilityRowOf(float threshold) {
    // The inverse of visibilityThresholdOf, with a tolerance of 0.01 because floats are compared.
    // 2.0 gives row 4, and -0.00001 counts as zero and gives row 1. A value near no row, such as
    // 1.5, gives -1.
    if (threshold < -0.5f) return 0;
    if (std::fabs(threshold) < 0.01f) return 1;
    for (int row = 2; row < 7; row++)
        if (std::fabs(threshold - thresholds[row]) < 0.01f) return row;
    return -1;
}

int compareEvaluations(float a, float b) { return (int)(a - b); }

std::string encodeOnlineDrag(const std::vector<int>& data) {
    std::string bytes;
    auto put = [&bytes](uint32_t v) {
        // The lowest byte goes first whatever the machine, as decodeOnlineDrag expects. The data
        // {5, -3} becomes 12 bytes: a count of 2, then 5, then FD FF FF FF.
        for (int i = 0; i < 4; i++) bytes += (char)((v >> (8 * i)) & 0xFF);
    };
    put((uint32_t)data.size());
    for (int d : data) put((uint32_t)d);
    return bytes;
}

bool decodeOnlineDrag(const FXuchar* bytes, FXuint size, std::vector<int>& data) {
    data.clear();
    if (!bytes || size < 4) return false;
    auto get = [bytes](FXuint at) {
        return (uint32_t)bytes[at] | (uint32_t)bytes[at + 1] << 8 | (uint32_t)bytes[at + 2] << 16 |
               (uint32_t)bytes[at + 3] << 24;
    };
    uint32_t count = get(0);
    // The count is bounded before it is multiplied. With size 4 and a count of 0x40000000, 4 + 4 *
    // count would wrap round to 4 and match the size. The second test refuses payloads with
    // missing or surplus bytes.
    if (count > (size - 4) / 4 || size != 4 + 4 * count) return false;
    for (uint32_t i = 0; i < count; i++) data.push_back((int)get(4 + 4 * i));
    return true;
}

// The report without the items that could not be downloaded.
static downloadReport queueReport(downloadRoad road, int duplicates, int added);

downloadReport downloadReportOf(downloadRoad road, int duplicates, int added, int unanswered) {
    downloadReport r = queueReport(road, duplicates, added);
    // Without missing answers the basic report stands. Otherwise the note becomes the whole report
    // if that was empty, or follows it after a blank line under the existing title.
    if (unanswered <= 0) return r;
    FXString note;
    note.format(langText("%d elements could not be downloaded: their answers did not arrive.",
                         "Nie udało się pobrać %d elementów: ich odpowiedzi nie dotarły."),
                unanswered);
    if (r.text.empty()) {
        r.title = langText("Network I/O Error", "Błąd we/wy");
        r.text = note;
    } else {
        r.text += "\n\n" + note;
    }
    return r;
}

static downloadReport queueReport(downloadRoad road, int duplicates, int added) {
    downloadReport r;
    bool command = road == DOWNLOAD_COMMAND;
    // A drop on the knowledge manager's empty space reports duplicates only. With none the text
    // stays empty, which the caller takes as a sign to show nothing, and added is ignored.
    if (road == DOWNLOAD_KM_SPACE) {
        if (duplicates == 1) {
            r.title = duplicateDiscardedCaption();
            r.text = duplicateDiscardedText(true);
        } else if (duplicates > 1) {
            r.title = langText("Elements Already Exist", "Elementy już istnieją");
            r.text.format(langText("%d elements already existed in the queue\n(had the same question and answer). "
                                   "Duplicates were discarded.",
                                   "%d elementy już istnieją w kolejce\n(tj. elementy o takich samych pytaniach i "
                                   "odpowiedziach). Duplikaty nie zostały dodane."),
                          duplicates);
        }
        return r;
    }
    // Duplicates take precedence over the number added, so 2 refused and 5 added give one message
    // naming both. The plain success and failure texts below apply only when nothing was refused.
    if (duplicates == 1) {
        r.title = duplicateDiscardedCaption();
        r.text.format(langText("The element already existed in the queue\n(i.e., there is an element in the queue that "
                               "has the same question and answer). Duplicate was discarded. %d elements were "
                               "successfuly added to the queue.",
                               "Element o takim samym pytaniu i odpowiedzi już istnieje w kolejce. Duplikat został "
                               "pominięty. %d elementy zostały dodane do kolejki."),
                      added);
    } else if (duplicates > 1) {
        r.title = langText("Elements Already Exist", "Elementy już istnieją");
        r.text.format(langText("%d elements already existed in the queue (had the same question and answer).\n"
                               "Duplicates were discarded. %d elements were successfully added to the queue.",
                               "Niektóre elementy (%d) o takich samych pytaniach i odpowiedziach już istnieją w "
                               "kolejce.\nDuplikaty zostały pominięte. %d elementy zostały dodane do kolejki."),
                      duplicates, added);
    } else if (added == 0) {
        r.title = langText("No Elements Downloaded", "Brak pobranych elementów");
        r.text = command ? langText("No elements were successfully downloaded.",
                                    "Żaden element nie został pomyślnie pobrany.")
                         : langText("No elements were successfuly downloaded.",
                                    "Żaden element nie został pomyślnie pobrany.");
    } else if (added == 1) {
        r.title = langText("Element Downloaded", "Element pobrany");
        r.text = command ? langText("One element was successfully downloaded into the queue.",
                                    "Jeden element został pomyślnie pobrany i dodany do kolejki.")
                         : langText("One element was successfuly downloaded into the queue.",
                                    "Jeden element został pomyślnie pobrany i dodany do kolejki.");
    } else {
        r.title = langText("Elements Downloaded", "Elementy pobrane");
        r.text.format(command ? langText("%d elements successfully downloaded into the queue.",
                                         "%d elementy pomyślnie pobrane i dodane do kolejki.")
                              : langText("%d elements successfuly downloaded into the queue.",
                                         "%d elementy pomyślnie pobrane i dodane do kolejki."),
                      added);
    }
    return r;
}
