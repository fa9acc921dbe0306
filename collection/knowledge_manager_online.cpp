// The knowledge manager and the shared online database: entries released
// over a server category of the online manager are published there (after
// the user accepted the terms), and entries of the online manager dropped
// on this tree are downloaded into the queue.
//
// Publishing pairs every publish request with its reply on the one
// connection: replies still unread are read before each category is
// created and before each box that waits for the user, and the rest after
// the last item. The first request the server does not take ends the run,
// and the user is told how far it got.
#include <deque>
#include <map>
#include <set>
#include <string>

#include "collection/knowledge_manager.h"
#include "collection/manager_dialogs.h"
#include "collection/net_wait.h"
#include "collection/online_manager.h"
#include "collection/publish_texts.h"
#include "collection/tree_label.h"
#include "engine/categories.h"
#include "engine/textsim.h"
#include "framework/app.h"
#include "framework/language.h"
#include "framework/main_window_services.h"
#include "framework/message_box.h"
#include "netclient/connection.h"
#include "netclient/online.h"

namespace {

// Results of the publishing requests: above 1 a new server id; 1 (no
// connection, login refused) and -100 (no reply) mean the connection failed.
bool connectionFailed(int result) { return result == 1 || result == -100; }

}  // namespace

// ---- Publishing ------------------------------------------------------------------------

bool knowledge_manager::releaseOverOnlineManager(FXint rootX, FXint rootY) {
    online_manager* om = openOnlineManager;
    if (!om || !om->shown() || !containsRootPoint(om, rootX, rootY)) return false;
    if (!finishFill()) return true;
    FXint x, y;
    om->getTree()->translateCoordinatesFrom(x, y, getRoot(), rootX, rootY);
    FXTreeItem* target = om->getTree()->getItemAt(x, y);
    if (!online_manager::isCategoryEntry(target)) return true;
    int targetId = online_manager::entryServerId(target);
    if (selectedEntries.size() == 1) {
        FXTreeItem* only = *selectedEntries.begin();
        if (isCategoryEntry(only) && !only->getFirst()) {
            category* c = get_cat(cat_index_by_id((u16)entryCategoryId(only)));
            if (c) createOnlineCategory(targetId, c->name);
            return true;
        }
    }
    if (publishingTermsAccepted(this)) publishItems(targetId);
    return true;
}

void knowledge_manager::createOnlineCategory(int serverParentId, const char* name) {
    int newId;
    {
        netWait wait(this);
        newId = vd_net_create_category(serverParentId, name);
    }
    if (newId <= 1) {
        myMessageBox::warning(this, MBOX_OK, langText("Network I/O Error", "Błąd we/wy"), "%s",
                              langText("I/O error, cannot finish the operation.",
                                       "Błąd we/wy, nie można wykonać operacji."));
        return;
    }
    if (openOnlineManager) openOnlineManager->addCategory(serverParentId, name, newId);
}

FXTreeItem* knowledge_manager::topSelectedAncestor(FXTreeItem* entry, std::vector<FXTreeItem*>& chain) {
    std::vector<FXTreeItem*> up;
    for (FXTreeItem* a = entry->getParent(); a; a = a->getParent()) up.push_back(a);
    chain.clear();
    for (size_t i = up.size(); i-- > 0;) {
        if (!selectedEntries.count(up[i])) continue;
        chain.assign(up.rbegin() + (up.size() - i), up.rend());
        return up[i];
    }
    return nullptr;
}

// What a publishing keeps between its parts.
struct knowledge_manager::publishRun {
    // An item whose request went out, its reply still to read.
    struct sentItem {
        FXTreeItem* entry;   // its entry
        int serverCategory;  // the server category it went into
    };
    std::vector<sentItem> sent;    // the items whose requests went out, in order
    std::deque<int> earlyReplies;  // replies read before a box, in order
    int unread = 0;                // requests whose replies are still on the connection
    bool execWarned = false;       // whether the box about exec tags was shown
    bool failed = false;           // whether the connection broke
    int mediaDecision = 0;         // 0 undecided, 1 leave items with media out, 2 strip the media
    // Server categories made by this command, by the local category entry
    // they stand for: every item below that entry goes into the one made.
    std::map<FXTreeItem*, int> made;

    void readUnread() {
        for (; unread > 0 && !failed; unread--) {
            int reply = vd_net_get_reply();
            earlyReplies.push_back(reply);
            if (connectionFailed(reply)) failed = true;
        }
    }
    // A box may stay open longer than the server keeps an idle connection:
    // the replies due are read before it, so that the next request finds
    // none due and opens a new connection when the server closed this one.
    bool beforeBox() {
        readUnread();
        return !failed;
    }
};

int knowledge_manager::publishItems(int serverCategoryId) {
    std::vector<FXTreeItem*> entries;
    if (!collectSelectedItems(entries)) return 0;
    publishRun run;
    netWait wait(this, langText("Publishing items, please wait.", "Publikowanie elementów, proszę czekać."));
    for (FXTreeItem* entry : entries) {
        if (run.failed) break;
        int srv = serverCategoryId;
        if (!makeServerCategories(run, entry, srv)) break;
        std::string q, a;
        bool skip = false;
        if (!textsToPublish(run, entry, q, a, skip)) break;
        if (skip) continue;
        if (vd_net_publish_item(q.c_str(), a.c_str(), srv) != 0) {
            run.failed = true;
            break;
        }
        run.unread++;
        run.sent.push_back({entry, srv});
    }
    const int published = takePublishReplies(run);
    if (run.failed) {
        FXString text;
        text.format(langText("I/O error, cannot finish the operation.\n%d items were published before the error.",
                             "Błąd we/wy, nie można wykonać operacji.\nPrzed błędem opublikowano elementów: %d."),
                    published);
        myMessageBox::warning(this, MBOX_OK, langText("Network I/O Error", "Błąd we/wy"), "%s", text.text());
    }
    return published;
}

// The chosen categories above the entry are made on the server, under srv,
// once each; srv becomes the one the entry goes into. False when the
// connection broke.
bool knowledge_manager::makeServerCategories(publishRun& run, FXTreeItem* entry, int& srv) {
    std::vector<FXTreeItem*> chain;
    FXTreeItem* top = topSelectedAncestor(entry, chain);
    if (!top) return true;
    chain.insert(chain.begin(), top);
    for (FXTreeItem* c : chain) {
        auto known = run.made.find(c);
        if (known != run.made.end()) {
            srv = known->second;
            continue;
        }
        run.readUnread();
        if (run.failed) return false;
        category* record = get_cat(cat_index_by_id((u16)entryCategoryId(c)));
        if (!record) continue;
        int newId = vd_net_create_category(srv, record->name);
        if (newId <= 1) {
            run.failed = true;
            return false;
        }
        if (openOnlineManager) openOnlineManager->addCategory(srv, record->name, newId);
        run.made[c] = newId;
        srv = newId;
    }
    return true;
}

// The entry's texts as they are published: exec tags dropped (told once),
// media left out or the item skipped as the user chooses once; an empty
// text skips the item. False when the connection broke before a box.
bool knowledge_manager::textsToPublish(publishRun& run, FXTreeItem* entry, std::string& q, std::string& a, bool& skip) {
    elem* item = entryItem(entry);
    elem_queue* queued = entryQueued(entry);
    q = item ? item->q : queued ? queued->q : "";
    a = item ? item->a : queued ? queued->a : "";
    if (q.find("<exec>") != std::string::npos || a.find("<exec>") != std::string::npos) {
        strip_exec_tags(&q[0]);
        strip_exec_tags(&a[0]);
        q.resize(strlen(q.c_str()));
        a.resize(strlen(a.c_str()));
        if (!run.execWarned) {
            run.execWarned = true;
            if (!run.beforeBox()) return false;
            myMessageBox::warning(this, MBOX_OK, langText("Exec Tags", "Tagi exec"), "%s",
                                  langText("At least one of the item you're publishing contains exec tags.\nAll "
                                           "exec tags will be discarded in the published database.",
                                           "Przynajmniej jeden element, który publikujesz, zawiera tag exec.\n"
                                           "Wszystkie tagi exec zostaną pominięte w opublikowanej bazie nauki."));
        }
    }
    bool media = hasMediaTags(q) || hasMediaTags(a);
    if (media && run.mediaDecision == 0) {
        if (!run.beforeBox()) return false;
        run.mediaDecision = skipItemsWithMedia(this) ? 1 : 2;
    }
    if (media && run.mediaDecision == 1) {
        skip = true;
        return true;
    }
    if (media) {
        q = stripMediaBlocks(q);
        a = stripMediaBlocks(a);
    }
    skip = q.empty() || a.empty();
    return true;
}

// Replies of requests that went out are still on the connection, unless it
// broke: each item published shows in the online manager. The number
// published.
int knowledge_manager::takePublishReplies(publishRun& run) {
    int published = 0;
    std::set<int> touched;
    for (const publishRun::sentItem& s : run.sent) {
        int reply;
        if (!run.earlyReplies.empty()) {
            reply = run.earlyReplies.front();
            run.earlyReplies.pop_front();
        } else {
            if (run.failed && server_socket <= 0) break;
            reply = vd_net_get_reply();
            if (connectionFailed(reply)) run.failed = true;
        }
        if (reply <= 1) continue;
        published++;
        elem* item = entryItem(s.entry);
        elem_queue* queued = entryQueued(s.entry);
        if (openOnlineManager && (item || queued))
            openOnlineManager->addPublishedItem(item ? item->q : queued->q, item ? item->a : queued->a, reply,
                                                s.serverCategory);
        touched.insert(s.serverCategory);
    }
    for (int c : touched)
        if (openOnlineManager) openOnlineManager->sortCategory(c);
    return published;
}

// ---- Downloading -----------------------------------------------------------------------

int knowledge_manager::downloadOnlineEntry(FXTreeItem* destination, FXTreeItem* onlineEntry, bool wholeCategory) {
    if (!finishFill()) return 0;
    int index = isCategoryEntry(destination) ? cat_index_by_id((u16)entryCategoryId(destination)) : -1;
    return downloadOnlineInto(destination, index, onlineEntry, wholeCategory);
}

int knowledge_manager::downloadOnlineInto(FXTreeItem* destination, int categoryIndex, FXTreeItem* onlineEntry,
                                          bool wholeCategory) {
    online_manager* om = openOnlineManager;
    if (!om) return 0;
    mainWindow->requestAutosave(SAVE_QUEUE);
    if (online_manager::isCategoryEntry(onlineEntry)) {
        om->loadCategory(onlineEntry, -1);
        int count = get_cat_count();
        int index = find_or_add_cat(onlineEntry->getText().text(), categoryIndex);
        if (index < 0) return 0;
        u16 id = cat_id_by_index(index);
        FXTreeItem* node;
        if (get_cat_count() == count) {
            node = findCategoryEntry(id);
        } else {
            FXTreeItem* parent = destination && isCategoryEntry(destination) ? destination : nullptr;
            node = appendEntry(parent, treeLabel(get_cat(index)->name), emptyCategoryIcon, (void*)(FXival)id, false);
        }
        int duplicates = 0;
        for (FXTreeItem* child = onlineEntry->getFirst(); child; child = child->getNext()) {
            int here = cat_index_by_id(id);
            if (here < 0) break;
            duplicates += downloadOnlineInto(node, here, child, true);
        }
        return duplicates;
    }
    FXTreeItem* serverParent = onlineEntry->getParent();
    int wholeCategoryId =
        wholeCategory && online_manager::isCategoryEntry(serverParent) ? online_manager::entryServerId(serverParent) : 0;
    elem_queue* queued;
    int refused = queueServerItem(online_manager::entryServerId(onlineEntry), categoryIndex, wholeCategoryId, &queued);
    if (!queued) return refused;
    FXTreeItem* parent = destination && isCategoryEntry(destination) ? destination : findCategoryEntryByIndex(categoryIndex);
    if (parent) {
        appendRecordEntry(parent, queued, KM_QUEUED, false, otherEntries);
        markPathFilled(parent);
    }
    return 0;
}

void knowledge_manager::dropOnlineEntries(FXTreeItem* target, const std::vector<FXTreeItem*>& entries) {
    if (!finishFill()) return;
    // Items need a category: a drop on an item goes into the item's category.
    while (target && !isCategoryEntry(target)) target = target->getParent();
    if (!target || entries.empty() || mainWindow->isNetBusy()) return;
    int before = get_elq_count();
    int duplicates = 0;
    resetUnansweredCount();
    {
        netWait wait(this, langText("Downloading items, please wait.", "Pobieranie elementów, proszę czekać."));
        for (FXTreeItem* e : entries) duplicates += downloadOnlineEntry(target, e, false);
    }
    int added = get_elq_count() - before;
    if (added) {
        mark_db_modified();
        getApp()->addChore(mainWindow, mainWindowIds::ID_REFRESH_COUNTERS);
    }
    downloadReport report = downloadReportOf(DOWNLOAD_KM_DROP, duplicates, added, unansweredCount());
    myMessageBox::information(this, MBOX_OK, report.title.text(), "%s", report.text.text());
}

long knowledge_manager::onDNDDrop(FXObject*, FXSelector, void* ptr) {
    FXEvent* event = (FXEvent*)ptr;
    // A drop carries the pointer's root position only.
    FXint x, y;
    tree->translateCoordinatesFrom(x, y, getRoot(), event->root_x, event->root_y);
    FXTreeItem* target = tree->getItemAt(x, y);
    FXDragType type = static_cast<myApp*>(getApp())->dragTypeTree;
    FXuchar* data = nullptr;
    FXuint size = 0;
    // This window's own drags hand over no data; theirs end in onEndDrag.
    if (!target || !type || !tree->getDNDData(FROM_DRAGNDROP, type, data, size)) return 1;
    std::vector<int> ids;
    bool valid = decodeOnlineDrag(data, size, ids);
    FXFREE(&data);
    if (!valid || !openOnlineManager) return 1;
    dropOnlineEntries(target, openOnlineManager->entriesOfDrag(ids));
    return 1;
}
