// The command-line mode: opens the database folder, deletes, re-queues and
// re-categorises the requested items, synchronises with the server when asked,
// then saves and releases the folder and tells the outcome by the exit status.
#include "mainwin/cli_mode.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/items.h"
#include "engine/log.h"
#include "netclient/netsync.h"
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Only 1 .. 4294967295 can be an item's id.
bool names_item(CommandLineId id) { return id > 0 && id <= 0xFFFFFFFFll; }

// The ids the command line names items by.
std::vector<u32> requested_ids(const CommandLine& cl) {
    std::vector<u32> ids;
    auto add = [&](CommandLineId id) {
        if (names_item(id)) ids.push_back((u32)id);
    };
    for (CommandLineId id : cl.deleteIds) add(id);
    for (CommandLineId id : cl.resetIds) add(id);
    for (auto& change : cl.categoryChanges) add(change.first);
    return ids;
}

// The learning items of the requested ids: as the load met them where it
// was asked to watch for them, else found in one walk of the list. Where ids
// repeat, the item met first in the list is the one an id names.
class ItemsById {
public:
    explicit ItemsById(const CommandLine& cl) {
        std::vector<u32> ids = requested_ids(cl);
        for (u32 id : ids) items.emplace(id, std::vector<elem*>());
        if (items.empty()) return;
        std::vector<elem*> met;
        if (watched_loaded_items(ids, &met)) {
            for (elem* e : met) items[e->id].push_back(e);
            return;
        }
        // Most items lie outside the range of the wanted ids: two comparisons
        // rather than a look-up each.
        u32 lowest = *std::min_element(ids.begin(), ids.end()), highest = *std::max_element(ids.begin(), ids.end());
        for (elem* e = elem_list; e; e = e->next) {
            // A loaded list lies in list order in one array: the records a
            // little ahead are fetched while this one is looked at (a hint
            // only, harmless where the list runs elsewhere).
            __builtin_prefetch((const char*)e + 2048);
            if (e->id < lowest || e->id > highest) continue;
            auto it = items.find(e->id);
            if (it != items.end()) it->second.push_back(e);
        }
    }
    elem* find(CommandLineId id) const {
        auto it = names_item(id) ? items.find((u32)id) : items.end();
        return it == items.end() || it->second.empty() ? nullptr : it->second.front();
    }
    // Takes the item out of the index; the caller deletes it.
    elem* take(CommandLineId id) {
        elem* e = find(id);
        if (e) {
            std::vector<elem*>& same = items[(u32)id];
            same.erase(same.begin());
        }
        return e;
    }

private:
    std::unordered_map<u32, std::vector<elem*>> items;
};

// The loads while it lives note the requested items as they read them.
struct LoadWatchFor {
    explicit LoadWatchFor(const CommandLine& cl) { watch_loaded_ids(requested_ids(cl)); }
    ~LoadWatchFor() { watch_loaded_ids({}); }
    LoadWatchFor(const LoadWatchFor&) = delete;
    LoadWatchFor& operator=(const LoadWatchFor&) = delete;
};

void not_found(CommandLineId id) { log_error("Element with id=%lld cannot be found.\n", id); }

bool is_doomed(const elem* e, void* doomed) { return static_cast<std::unordered_set<const elem*>*>(doomed)->count(e); }

// Deletes each id's item, or with to_queue turns it back into a queued item
// (same texts, category and stick partners; in id order). The items leave
// the list in one pass, since unlinking them one by one would walk the list
// once per item. Returns 1 when an id was not found.
int remove_items(ItemsById& items, const std::set<CommandLineId>& ids, bool to_queue) {
    std::unordered_set<const elem*> doomed;
    int failed = 0;
    for (CommandLineId id : ids) {
        elem* e = items.take(id);
        if (!e) {
            not_found(id);
            failed = 1;
            continue;
        }
        if (to_queue) new_elq_of(e);
        doomed.insert(e);
    }
    if (!doomed.empty()) delete_elems_if(is_doomed, &doomed);
    return failed;
}

// Moves each item to its named category. Returns 1 when an item was not
// found; *stopped is set when a name denotes no single category.
int change_categories(const ItemsById& items, const std::map<CommandLineId, std::string>& changes, bool* stopped) {
    std::unordered_map<std::string, int> resolved;
    int failed = 0;
    bool changed = false;
    for (auto& change : changes) {
        const std::string& name = change.second;
        auto known = resolved.find(name);
        if (known == resolved.end()) known = resolved.emplace(name, find_category_by_name_or_path(name.c_str())).first;
        int target = known->second;
        if (target == CATEGORY_AMBIGUOUS) {
            log_error("Category \"%s\" is ambigous (i.e., more than one (sub)category has this name), please specify "
                      "the full category tree, e.g.: \"/rootCategory/aSubCategory/%s\"\n",
                      name.c_str(), name.c_str());
            *stopped = true;
            break;
        }
        if (target == CATEGORY_NOT_FOUND) {
            log_error("Category \"%s\" not found.\n", name.c_str());
            *stopped = true;
            break;
        }
        elem* e = items.find(change.first);
        if (!e) {
            not_found(change.first);
            failed = 1;
            continue;
        }
        set_elem_category(e, target);
        changed = true;
    }
    if (changed) mark_db_modified();
    return failed;
}

}  // namespace

int run_item_operations(const CommandLine& cl, bool* stopped) {
    ItemsById items(cl);
    int failed = remove_items(items, cl.deleteIds, false);
    failed |= remove_items(items, cl.resetIds, true);
    failed |= change_categories(items, cl.categoryChanges, stopped);
    return failed;
}

NetworkOutcome network_outcome(int result) {
    switch (result) {
    case NET_OK:
    case NET_IMPORTED:
    case NET_EXPORTED: return {"OK, done\n", 0};
    case NET_ALREADY_SYNCED: return {"OK, done (database is already synced)\n", 0};
    case NET_DNS_ERROR: return {"DNS Error\n", 1};
    case NET_CONNECTION_PROBLEM: return {"Connection problem\n", 1};
    case NET_AUTHORIZATION_PROBLEM: return {"Authorization problem\n", 1};
    case NET_DIRECTION_UNCERTAIN:
        return {"Cannot conclude sync-direction with certainty, please use explicit network-import or network-export\n",
                1};
    case NET_CONNECTION_TERMINATED: return {"Connection terminated\n", 1};
    case NET_NO_DB_ON_SERVER: return {"No DB on server\n", 1};
    case NET_NO_LOCAL_DB: return {"No local DB, cannot copy empty database to the server\n", 1};
    case NET_CLOCK_MISSET: return {"DB is not synced due to mis-set clock on this device\n", 1};
    }
    return {"Unknown error (" + std::to_string(result) + ")\n", 1};
}

int run_command_line_mode(const char* folder, const CommandLine& cl) {
    LoadWatchFor watch(cl);
    int flags = vd_init(folder, false);
    if (flags & VD_NOT_ACCESSIBLE) {
        log_error("DIR_NOT_ACCESSIBLE\n");
        return 1;
    }
    if (flags & VD_LOCKED) {
        log_error("Tessavoran is already running\n");
        return 1;
    }
    if ((flags & VD_NEW_DATABASE) == VD_NEW_DATABASE) {
        // Nothing was loaded or changed: release the lock only, so the folder
        // is left as it was found.
        vd_deinit(1);
        // The folder as the user gave it, without the '/' added for joining.
        log_error("Database in this path (%s) doesn't exist.\n", cl.dataDirGiven ? cl.dataDir.c_str() : folder);
        return 1;
    }

    bool stopped = false;
    int failed = run_item_operations(cl, &stopped);
    if (stopped) {
        failed = 1;
    } else if (cl.networkMode >= 0) {
        // The weights and the training cases travel with the database: an
        // export must send the folder's own, and only a network that exists
        // has what an import received written back when the folder closes.
        vd_nn_init();
        NetworkOutcome outcome = network_outcome(netsync_without_media((unsigned char)cl.networkMode, 3));
        fputs(outcome.line.c_str(), stdout);
        fflush(stdout);
        failed = outcome.status;
    }

    if (vd_deinit(0, true) == 2) {
        if (last_save_result == 1)
            log_error("ERROR: the database could not be saved; the changes made now are lost.\n");
        else
            log_error("ERROR: the changes were saved, but not every file of the database could be written (see the "
                      "messages above).\n");
        remove_lockfile();
        return 1;
    }
    return failed;
}
