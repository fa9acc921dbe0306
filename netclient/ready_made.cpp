// Listing and downloading the server's ready-made databases. Both requests
// work without an account: with no login name or password the challenge is
// read and dropped instead of logging in.
#include "netclient/ready_made.h"
#include "netclient/connection.h"
#include "netclient/login.h"
#include "netclient/media_sync.h"
#include "netclient/reply_limits.h"
#include "netclient/server_names.h"
#include "netclient/sync_summary.h"
#include "netclient/wire_io.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "engine/textsim.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// File names longer than this are never sent by the server.
const int kMaxNameLength = 4096;

enum { EXC_TOO_MANY_PAIRS = 20701, EXC_LIST_TOO_LARGE = 20702 };

typedef std::pair<u32, u32> hash_pair;

// Connects, logs in or drops the anonymous challenge, and sends the request
// code. A send that fails on a kept connection is tried once more on a new one.
int start_request(unsigned char code) {
    for (int attempt = 0;; attempt++) {
        int r = probing_connect();
        if (r < 0) return r;
        if (net_credentials_missing()) {
            if (skip_server_challenge(server_socket) != 0) {
                close_server_connection();
                return 1;
            }
        } else {
            int login = ensure_server_login();
            if (login == -1) return -100;
            if (login) return -4;
        }
        if (send_netdata(server_socket, &code, 1) == 1) return 0;
        close_server_connection();
        if (attempt || net_abort) return -3;
    }
}

int send_all(const void* data, int length) {
    if (send_netdata(server_socket, data, length) == length) return 0;
    close_server_connection();
    return -3;
}

// (question, answer) checksums of every learning and queued item, sorted.
std::vector<hash_pair> local_hash_pairs() {
    std::vector<hash_pair> pairs;
    pairs.reserve((size_t)get_total_count());
    for (elem* e = elem_list; e; e = e->next) pairs.emplace_back(crc_text(e->q), crc_text(e->a));
    for (elem_queue* q = queue_list; q; q = q->next) pairs.emplace_back(crc_text(q->q), crc_text(q->a));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

void free_record(ready_made_db* db) {
    for (char* text : {db->name, db->description, db->info, db->author, db->licence, db->url}) free(text);
    free(db->hashes);
}

size_t text_size(const char* text) { return strlen(text) + 1; }

// One record after its name length; the parts read stay in *db, so the
// caller frees them when the stream breaks. The list's memory is counted in
// `budget` before the item checksums are read.
void read_record(ccr_stream* s, unsigned name_length, const std::vector<hash_pair>& local, reply_budget& budget,
                 ready_made_db* db) {
    db->name = (char*)xmalloc(name_length + 1);
    ccr_get(s, db->name, (int)name_length);
    db->name[name_length] = 0;
    ccr_getString(s, &db->description);
    ccr_getString(s, &db->info);
    ccr_getString(s, &db->author);
    ccr_getString(s, &db->licence);
    budget.add(sizeof(ready_made_db) + text_size(db->name) + text_size(db->description) + text_size(db->info) +
               text_size(db->author) + text_size(db->licence));
    u32 n = ccr_get32(s);
    // One database holds no more items than any database can.
    reply_budget("vd_net_list_databases(), item checksums of one database", EXC_TOO_MANY_PAIRS).expect(n, 0);
    budget.add(2 * sizeof(u32) * (size_t)n, 0);
    // Grown as the pairs arrive, so a false count costs no memory up front.
    std::vector<u32> hashes;
    hashes.reserve(std::min<size_t>(2 * (size_t)n, 1 << 16));
    for (u32 i = 0; i < n; i++) {
        u32 q = ccr_get32(s), a = ccr_get32(s);
        hashes.push_back(q);
        hashes.push_back(a);
        if (std::binary_search(local.begin(), local.end(), hash_pair(q, a))) db->itemsPresent++;
    }
    db->items = (int)n;
    db->hashes = (u32*)xmalloc(hashes.size() * sizeof(u32) + 1);
    if (!hashes.empty()) memcpy(db->hashes, hashes.data(), hashes.size() * sizeof(u32));
    db->sizeKiB = (int)ccr_get32(s);
    db->files = (int)ccr_get32(s);
    ccr_getString(s, &db->url);
    budget.add(text_size(db->url), 0);
    db->language = (unsigned char)ccr_get8(s);
}

// The raw file records of a download, written into the database folder until
// the end mark; 0 or the download's failure code.
int receive_database_files() {
    name_refusals refused;
    int result = 0;
    unsigned char b[4];
    while (result == 0) {
        if (read_netdata(server_socket, b, 4) != 4) {
            result = -5;
            break;
        }
        int name_length = (int)le_get32(b);
        if (name_length == -1) break;
        if (name_length < 0 || name_length > kMaxNameLength) {
            log_error("vd_net_get_database(): impossible file name length %d\n", name_length);
            result = -6;
            break;
        }
        std::string name((size_t)name_length, '\0');
        if (name_length && read_netdata(server_socket, &name[0], name_length) != name_length) result = -6;
        else if (read_netdata(server_socket, b, 4) != 4) result = -7;
        int size = (int)le_get32(b);
        if (result || size <= 0) continue;
        char* path = server_file_path(path_to_data_dir, name.data(), name.size(), &refused);
        if (receiveFile(server_socket, path, size, 0) > 1) result = -8;
        free(path);
    }
    log_name_refusals(refused, "the ready-made database download");
    return result;
}

// Appends the staging file's items to the queue; commands written by someone
// else must not run on this computer, so their <exec> blocks are removed.
void append_downloaded_items(const char* staging, const char* database) {
    int before = elq_count;
    elem_queue* last = queue_list;
    while (last && last->next) last = last->next;
    append_queue(staging, 0);
    int removed = 0;
    for (elem_queue* q = last ? last->next : queue_list; q; q = q->next)
        removed += strip_exec_tags(q->q) + strip_exec_tags(q->a);
    if (removed)
        log_error("INFO: %d <exec> command(s) removed from the items of the ready-made database \"%s\".\n", removed,
                  database);
    // Recording the change also drops the queue's look-up index, which still
    // holds the texts as they were before their commands were removed.
    if (elq_count != before) mark_db_modified();
}

}  // namespace

int vd_net_list_databases(ready_made_db** list, unsigned char language, int* count) {
    *list = nullptr;
    *count = 0;
    int r = start_request(REQ_LIST_DATABASES);
    if (r == 0) r = send_all(&language, 1);
    if (r) return r;

    std::vector<hash_pair> local = local_hash_pairs();
    int capacity = 32;
    ready_made_db* dbs = (ready_made_db*)xcalloc((size_t)capacity, sizeof(ready_made_db));
    int n = 0;
    try {
        ccr_stream s;
        reply_budget budget("vd_net_list_databases()", EXC_LIST_TOO_LARGE);
        ccr_init(&s, server_socket);
        for (unsigned name_length; (name_length = ccr_get8(&s)) != 0;) {
            ready_made_db db;
            memset(&db, 0, sizeof db);
            try {
                read_record(&s, name_length, local, budget, &db);
            } catch (...) {
                free_record(&db);
                throw;
            }
            if (n == capacity) {
                ready_made_db* bigger = (ready_made_db*)xcalloc((size_t)capacity * 2, sizeof(ready_made_db));
                memcpy(bigger, dbs, (size_t)capacity * sizeof(ready_made_db));
                free(dbs);
                dbs = bigger;
                capacity *= 2;
            }
            dbs[n++] = db;
        }
        ccr_deinit(&s);
    } catch (const net_exception& e) {
        log_error("network exception nr=%d\n", e.nr);
        // The rest of the reply is still on its way: the connection cannot carry another request.
        close_server_connection();
        r = 1;
        // A reply beyond the bounds is refused whole, not shown in part.
        if (e.nr == EXC_TOO_MANY_PAIRS || e.nr == EXC_LIST_TOO_LARGE) {
            free_ready_made_dbs(dbs, n);
            dbs = nullptr;
            n = 0;
        }
    }
    *list = dbs;
    *count = n;
    return r;
}

void free_ready_made_dbs(ready_made_db* list, int count) {
    if (!list) return;
    for (int i = 0; i < count; i++) free_record(&list[i]);
    free(list);
}

int vd_net_get_database(const char* name) {
    int r = start_request(REQ_GET_DATABASE);
    if (r) return r;
    size_t length = strlen(name);
    std::string request(1, (char)(length % 256));
    request.append(name, length);
    if ((r = send_all(request.data(), (int)request.size()))) return r;

    char* staging = data_dir_path(READY_MADE_STAGING_FILE);
    unlink(staging);
    r = receive_database_files();
    if (r == 0) {
        append_downloaded_items(staging, name);
        unlink(staging);
    } else {
        // The stream stopped part-way: what follows cannot be told from a reply.
        close_server_connection();
    }
    free(staging);
    return r;
}
