// The server's side of database synchronisation (request codes 14 and 18):
// the user's database as the server keeps it, its media folder, the decision
// in automatic mode, the import and export exchanges, the media phase, and
// faults a test can script.
#pragma once
#include "server/test_server.h"
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct ServerItem {
    std::string q, a;
    uint16_t fields[8] = {0, 0, 0, 0, 0, 0, 0, 0};   // tmtrpt, stmtrpt, ctgr, livl, rllivl, ivl, rp, gr
    uint32_t sstick = 0, hstick = 0;
};

struct ServerQueued {
    uint16_t ctgr = 0;
    std::string q, a;
};

struct ServerCategory {
    std::string name;
    uint32_t colours[4] = {0, 0, 0, 0};   // qbgclr, abgclr, qfntclr, afntclr
    uint16_t parent = 0;
    std::string strings[4];               // qimg, aimg, qfont, afont; empty = unset
};

struct SyncDatabase {
    uint32_t start = 0;        // A: the database's start time
    uint32_t modified = 0;     // B: its last change, 0 = the server holds no database
    uint32_t correction = 0;   // C
    std::map<uint32_t, ServerItem> items;
    std::vector<ServerQueued> queue;
    std::vector<ServerCategory> categories;
    std::string weights;   // 640 bytes as received
    std::string cases;     // 20 bytes per training case
    int last_ann_flag = -1;
};

enum class SyncBreak {
    none,
    after_header,     // close once the header arrived
    in_import,        // close halfway through the import commands
    before_cases,     // send the weights, then close
    mid_download,     // close halfway through the first downloaded file
};

struct SyncScript {
    int decision = -1;   // automatic mode: -1 = decide from the two databases
    bool fixed_abc = false;
    uint32_t abc[3] = {0, 0, 0};
    SyncBreak break_at = SyncBreak::none;
    int breaks = 0;   // how many connections break there
    // Raw bytes put into the import command stream before its end (duplicates,
    // unknown commands ...), and a request byte put before the export's end.
    std::string extra_import;
    int extra_export_request = -1;
    int case_size_delta = 0;   // added to the stated size of the training cases
    // Files sent down besides those the client lacks: name as sent, content.
    std::vector<std::pair<std::string, std::string>> extra_downloads;
    int delay_ms = 0;   // before the decision or database header
    // The exchange's first reply (the decision, or the database header)
    // waits until the test lets it go (SyncServer::release); the exchange
    // ends there if the client goes, the server stops or the read time-out
    // passes first.
    bool held = false;
};

// Checksums as the client computes them, from the wire description.
uint32_t server_crc(const std::string& bytes);
uint32_t server_fields_crc(const ServerItem& item);
uint32_t server_categories_crc(const std::vector<ServerCategory>& categories);

class SyncServer {
public:
    // `media_folder` holds the server's copies of the user's media files.
    explicit SyncServer(const std::string& media_folder);
    // Serves codes 14 and 18 of `server` from now on.
    void attach(TestServer& server);

    SyncDatabase& db() { return db_; }
    SyncScript& script() { return script_; }
    std::mutex& lock() { return lock_; }
    const std::string& media_folder() const { return media_folder_; }
    // Exchanges served to the end, by the client's mode as sent.
    int completed() const { return completed_; }
    // Waits until `count` exchanges were served to the end (bounded).
    bool wait_completed(int count, int timeout_ms);
    // Lets one held exchange (script().held) go on; one let go before it
    // reaches its hold goes through it at once.
    void release();

    // The server's database kept in a file of its own (standalone program).
    bool save(const std::string& path);
    bool load(const std::string& path);

private:
    bool serve(Peer& peer, bool with_media, int timeout);
    bool serve_import(Peer& peer, const std::string& summary, bool with_rp, SyncScript& s);
    bool serve_export(Peer& peer, const std::string& summary, const std::string& header, int timeout, SyncScript& s);
    bool serve_media(Peer& peer, int timeout, SyncScript& s);
    bool breaks_here(SyncBreak at);
    bool take_release();

    std::string media_folder_;
    SyncDatabase db_;
    SyncScript script_;
    std::mutex lock_;
    std::atomic<int> completed_{0};
    int releases_ = 0;   // exchanges let go that have not yet passed their hold
};
