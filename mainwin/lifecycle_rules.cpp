// The main window's start, autosave and exit rules, apart from the window.
#include "mainwin/lifecycle_rules.h"
#include "engine/encoding.h"
#include "framework/main_window_services.h"
#include "mainwin/vd_window.h"
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

// Decides what the window should do from options, flags and times handed in, and leaves the doing
// to the caller. The current time is a parameter throughout, and the autosave counters live in the
// caller's struct, which autosaveTick and autosavePlan change. The quotes pass through three
// steps: read, clean, then pick a line.
std::vector<int> afterSyncChoreIds(const startChoreOptions& o, time_t now) {
    std::vector<int> ids;
    if (o.soft_limit > 0) ids.push_back(vd_window::ID_RESCHEDULE);
    if (o.check_version && static_cast<time_t>(o.check_version) + o.last_check_version_data < now)
        ids.push_back(vd_window::ID_CHECK_VERSION);
    if (o.removeexactduplicates) ids.push_back(vd_window::ID_REMOVE_DUPLICATES);
    if (o.removeexactqueueduplicates) ids.push_back(vd_window::ID_REMOVE_QUEUE_DUPLICATES);
    return ids;
}

std::vector<int> startChoreIds(const startChoreOptions& o, time_t now) {
    std::vector<int> ids = {vd_window::ID_NN_INIT, vd_window::ID_SELF_DIAGNOSIS};
    if (o.netmode == -1) ids.push_back(vd_window::ID_NETWORK_AUTOSYNC);
    else
        for (int id : afterSyncChoreIds(o, now)) ids.push_back(id);
    if (!o.soundPlayerSet) ids.push_back(vd_window::ID_DEFAULT_SOUND_PLAYER);
    ids.push_back(vd_window::ID_OFFER_BACKUPS);
    return ids;
}

bool exportDueOnExit(int netmode, int lastNetworkExport, time_t now, bool hasLearningItem) {
    if (!hasLearningItem) return false;
    if (netmode == 1) return true;
    // The hours must be exceeded: with netmode 4 the export is due from 14401 seconds after the
    // last one. Zero and negative modes do not export.
    return netmode > 0 && now > static_cast<time_t>(netmode) * 3600 + lastNetworkExport;
}

bool autosaveTick(autosaveCountdowns& c, int flags, int itemsOption, int reviewsOption) {
    // An option of -1 leaves the countdown at -1, where it neither counts nor fires. With an
    // option of 3, the third tick that finds matching changes saves and starts again at 3.
    if (c.items == -1) c.items = itemsOption;
    if (c.reviews == -1) c.reviews = reviewsOption;
    if (c.items > 0 && (flags & (SAVE_ITEMS_FULL | SAVE_QUEUE))) c.items--;
    if (c.reviews > 0 && (flags & SAVE_ITEM_DATA)) c.reviews--;
    if (c.items == 0) {
        c.items = itemsOption;
        return true;
    }
    if (c.reviews == 0) {
        c.reviews = reviewsOption;
        return true;
    }
    return false;
}

int autosavePlan(autosaveCountdowns& c, int flags, bool* binaryOnly) {
    *binaryOnly = false;
    // From 4, four saves write only the binary file; the fifth takes the counter below 0, adds the
    // full save and resets it. A save that is already full leaves the counter as it was.
    if ((flags & SAVE_ITEM_DATA) && !(flags & SAVE_ITEMS_FULL)) {
        if (--c.quickSaves < 0) {
            flags |= SAVE_ITEMS_FULL;
            c.quickSaves = 4;
        } else {
            *binaryOnly = true;
        }
    }
    return flags;
}

bool backupOfferDue(int itemCount, bool backupFolderSet, long shownAt, time_t now) {
    if (itemCount < 200 || backupFolderSet) return false;
    // 15552000 seconds are 180 days of 86400.
    return static_cast<time_t>(shownAt) + 15552000 <= now;
}

std::string readQuotesText(const std::string& folder, bool* recognised) {
    // The program's own file at its name in the folder: a link put there is
    // not followed, as the settings' writing follows none.
    text_file file((folder + "quotes.txt").c_str(), true, REFUSE_LINK);
    file.detect_encoding(SIZE_MAX);
    *recognised = file.convertible();
    std::string text;
    text_reading reading(file);
    char buffer[4096];
    for (size_t n; (n = reading.read(buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    // A sequence its encoding does not allow: the file is not to be read
    // as that encoding either.
    if (file.invalid_line()) *recognised = false;
    // The text is returned even when *recognised is false, so the caller must look at both.
    return text;
}

std::string cleanQuotes(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    while (!out.empty() && isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
}

std::string quoteLine(const std::string& quotes, time_t now) {
    // The count is at least 1, so the modulo has no zero divisor even for empty text. For three
    // lines and now = 100 the remainder is 1, which picks the second line.
    long lines = std::count(quotes.begin(), quotes.end(), '\n') + 1;
    long wanted = static_cast<long>(now % lines);
    size_t start = 0;
    for (long i = 0; i < wanted; i++) start = quotes.find('\n', start) + 1;
    size_t end = quotes.find('\n', start);
    return quotes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
