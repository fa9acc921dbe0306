// The server's side of synchronisation, built from the wire description:
// it compares the client's summary with its own database, sends or asks for
// exactly the differences, and keeps media files in a folder of its own.
#include "server/sync_server.h"
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <zlib.h>

namespace {

// An exchange starts in serve, which reads a 14-byte header, settles the direction and hands over
// to serve_import or serve_export, and for the media request to serve_media afterwards. Texts are
// compared by CRC-32, so the client's summary is enough to find what differs. Received bytes are
// parsed through Reader, whose bad mark is checked before the results are used. The database, the
// script and the releases are shared with the test's thread under lock_, which is let go before
// the peer is read or written. The functions save and load carry the database between runs.
struct SummaryItem {
    uint32_t id;
    uint16_t rp;
    uint32_t qh, ah, fh;
};
// Queued items have no id: these three values together identify one, and two entries may be equal
// in all of them.
struct SummaryQueued {
    uint32_t qh, ah;
    uint16_t ctgr;
};
struct ClientSummary {
    std::vector<SummaryItem> items;
    std::vector<SummaryQueued> queue;
    uint32_t categories_crc = 0;
};

// A cursor over received bytes; reading past the end marks it bad.
struct Reader {
    // Only a reference is kept, so the string must outlive the reader.
    const std::string& s;
    size_t at = 0;
    bool bad = false;
    explicit Reader(const std::string& bytes) : s(bytes) {}
    // Once bad, the reader stays bad: every later read gives zero or an empty string and the
    // position stands still. Callers can thus read a whole record and check once at its end.
    bool need(size_t n) {
        if (at + n > s.size()) bad = true;
        return !bad;
    }
    uint8_t u8() { return need(1) ? (uint8_t)s[at++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        at += 2;
        return get_le16(s, at - 2);
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        at += 4;
        return get_le32(s, at - 4);
    }
    std::string bytes(size_t n) {
        if (!need(n)) return std::string();
        at += n;
        return s.substr(at - n, n);
    }
};

// With rp an item takes 18 bytes, without it 16, so a wrong with_rp shifts all that follows. The
// summary counts as good only when its bytes are used up exactly.
ClientSummary parse_summary(const std::string& content, bool with_rp, bool* ok) {
    ClientSummary sum;
    Reader r(content);
    uint32_t n = r.u32();
    // The test of bad ends the loop at the first short record, however large the stated count is.
    for (uint32_t i = 0; i < n && !r.bad; i++) {
        SummaryItem it{};
        it.id = r.u32();
        if (with_rp) it.rp = r.u16();
        it.qh = r.u32();
        it.ah = r.u32();
        it.fh = r.u32();
        sum.items.push_back(it);
    }
    uint32_t m = r.u32();
    for (uint32_t i = 0; i < m && !r.bad; i++) {
        SummaryQueued q{};
        q.qh = r.u32();
        q.ah = r.u32();
        q.ctgr = r.u16();
        sum.queue.push_back(q);
    }
    sum.categories_crc = r.u32();
    *ok = !r.bad && r.at == content.size();
    return sum;
}

// The same layout serves the wire and the saved file: both texts, then the id, the fields and the
// two sticks. A change here needs the same change in load.
std::string item_record(uint32_t id, const ServerItem& item) {
    std::string out = le16((uint16_t)item.q.size()) + item.q + le16((uint16_t)item.a.size()) + item.a + le32(id);
    for (uint16_t f : item.fields) out += le16(f);
    return out + le32(item.sstick) + le32(item.hstick);
}

// The length goes into a single byte, so the text may have at most 255 bytes.
std::string short_string(const std::string& s) { return std::string(1, (char)s.size()) + s; }

std::string category_table(const std::vector<ServerCategory>& cats) {
    std::string out = le16((uint16_t)cats.size());
    for (const ServerCategory& c : cats) {
        out += short_string(c.name);
        for (uint32_t colour : c.colours) out += le32(colour);
        out += le16(c.parent);
        for (const std::string& t : c.strings) out += short_string(t);
    }
    return out;
}

// Reads what category_table writes. The old content of cats is dropped first, and after a false
// return it may be partly filled.
bool read_category_table(Reader& r, std::vector<ServerCategory>& cats) {
    uint16_t n = r.u16();
    cats.clear();
    for (int i = 0; i < n && !r.bad; i++) {
        ServerCategory c;
        c.name = r.bytes(r.u8());
        for (uint32_t& colour : c.colours) colour = r.u32();
        c.parent = r.u16();
        for (std::string& t : c.strings) t = r.bytes(r.u8());
        cats.push_back(c);
    }
    return !r.bad;
}

std::string channel(const std::string& content) { return frame_chunks(zlib_compress(content), ChunkPlan()); }

// Relative names only: the server keeps files inside its own folder.
bool plain_relative(const std::string& name) {
    // "imgs/cat.png" passes; "/etc/x", "../x" and "a//b" do not.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

// Goes down into subfolders and keys each regular file by its path below root, as in
// "imgs/cat.png", with its whole content as the value. A folder that cannot be opened adds
// nothing.
void list_files(const std::string& root, const std::string& rel, std::map<std::string, std::string>& out) {
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        std::string r = rel.empty() ? name : rel + "/" + name;
        struct stat st;
        if (stat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            list_files(root, r, out);
        else if (S_ISREG(st.st_mode)) {
            std::ifstream f(root + "/" + r, std::ios::binary);
            out[r] = std::string(std::istreambuf_iterator<char>(f), {});
        }
    }
    closedir(d);
}

// Parent folders are made from the top down: for "imgs/a/x.png" first "imgs", then "imgs/a". One
// that exists already makes mkdir fail, which does no harm.
void write_file(const std::string& root, const std::string& rel, const std::string& data) {
    for (size_t at = rel.find('/'); at != std::string::npos; at = rel.find('/', at + 1))
        mkdir((root + "/" + rel.substr(0, at)).c_str(), 0777);
    std::ofstream(root + "/" + rel, std::ios::binary) << data;
}

}  // namespace

uint32_t server_crc(const std::string& bytes) {
    return (uint32_t)crc32(0, (const Bytef*)bytes.data(), (uInt)bytes.size());
}

// The values are packed in the order and byte order of item_record, without the id or the texts.
uint32_t server_fields_crc(const ServerItem& item) {
    std::string b;
    for (uint16_t f : item.fields) b += le16(f);
    return server_crc(b + le32(item.sstick) + le32(item.hstick));
}

uint32_t server_categories_crc(const std::vector<ServerCategory>& cats) {
    std::string b;
    // The checksum runs from the last category to the first, and its texts carry no length bytes,
    // unlike those in category_table. With two categories i takes the values 1 and 0; the test
    // comes before the decrement, so the unsigned index never wraps inside the loop.
    for (size_t i = cats.size(); i-- > 0;) {
        const ServerCategory& c = cats[i];
        b += c.name;
        for (uint32_t colour : c.colours) b += le32(colour);
        b += le16(c.parent);
        for (const std::string& t : c.strings) b += t;
    }
    return server_crc(b);
}

SyncServer::SyncServer(const std::string& media_folder) : media_folder_(media_folder) {
    // The weights travel as exactly 640 bytes with no length before them, so even an empty
    // database has that many.
    db_.weights.assign(640, '\0');
}

void SyncServer::attach(TestServer& server) {
    // Both codes share one handler; 18 adds the media exchange after the records.
    server.set_request_handler(14, [this](Peer& p, int timeout) { return serve(p, false, timeout); });
    server.set_request_handler(18, [this](Peer& p, int timeout) { return serve(p, true, timeout); });
}

// The count runs from the server's construction, not from this call, and includes imports as well
// as exports. After an export, an import and another export a test therefore waits for 3. A count
// already reached returns at once.
bool SyncServer::wait_completed(int count, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (completed_ < count) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A break is used up when it strikes: with breaks at 1 the first exchange to get here fails and
// the next one goes through.
bool SyncServer::breaks_here(SyncBreak at) {
    std::lock_guard<std::mutex> l(lock_);
    if (script_.break_at != at || script_.breaks <= 0) return false;
    script_.breaks--;
    return true;
}

// Releases are counted, so one given before the server reaches its hold is not lost.
void SyncServer::release() {
    std::lock_guard<std::mutex> l(lock_);
    releases_++;
}

bool SyncServer::take_release() {
    std::lock_guard<std::mutex> l(lock_);
    if (releases_ == 0) return false;
    releases_--;
    return true;
}

// False means that the exchange broke off or its bytes were wrong. True also covers an exchange
// that ended early by a rule, and such a one is not counted in completed_.
bool SyncServer::serve(Peer& peer, bool with_media, int timeout) {
    std::string header;
    if (!peer.read_exact(header, 14, timeout) || header[0] != 2) return false;
    if (breaks_here(SyncBreak::after_header)) return false;
    int mode = (uint8_t)header[1];
    uint32_t client_start = get_le32(header, 2), client_modified = get_le32(header, 6);
    SyncScript s;
    {
        std::lock_guard<std::mutex> l(lock_);
        // The copy keeps one exchange on the same settings throughout; breaks_here alone still
        // works on the shared script.
        s = script_;
    }
    bool held = s.held;
    // False when the exchange ends at its hold.
    auto pause = [&] {
        // The hold applies to the first pause only, as held is cleared afterwards; the delay
        // applies to each one.
        if (held && !peer.wait_until([this] { return take_release(); }, timeout)) return false;
        held = false;
        if (s.delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(s.delay_ms));
        return true;
    };
    std::string summary;
    int effective = mode;
    bool checks = true;
    if (mode == 0) {
        // In mode 0 the server decides the direction, so the summary comes before its answer. In
        // the other modes it comes after the three words sent below.
        if (!read_channel_stream(peer, summary, nullptr, timeout)) return false;
        bool ok;
        ClientSummary sum = parse_summary(summary, true, &ok);
        if (!ok) return false;
        int decision = s.decision;
        // A script may force the decision; a negative one leaves it to the comparison.
        if (decision < 0) {
            std::lock_guard<std::mutex> l(lock_);
            // The equal sizes checked here also keep the index into db_.queue below in range.
            // Items are looked up by id, so their order does not matter, while the queue must
            // agree place by place.
            bool same = sum.categories_crc == server_categories_crc(db_.categories) &&
                        sum.items.size() == db_.items.size() && sum.queue.size() == db_.queue.size();
            for (const SummaryItem& it : sum.items) {
                auto found = db_.items.find(it.id);
                same = same && found != db_.items.end() && server_crc(found->second.q) == it.qh &&
                       server_crc(found->second.a) == it.ah && server_fields_crc(found->second) == it.fh;
            }
            for (size_t i = 0; same && i < sum.queue.size(); i++)
                same = server_crc(db_.queue[i].q) == sum.queue[i].qh && server_crc(db_.queue[i].a) == sum.queue[i].ah &&
                       db_.queue[i].ctgr == sum.queue[i].ctgr;
            // The order of these tests matters. Two databases with different starts, both with
            // changes, give 101 even when their content agrees. With equal starts and different
            // content, a client at 700 against a server at 500 gives 2, an export; equal times
            // give 1, an import.
            if (db_.modified && client_modified && client_start != db_.start)
                decision = 101;
            else if (same && db_.modified)
                decision = 102;
            else if (!db_.modified || client_modified > db_.modified)
                decision = 2;
            else
                decision = 1;
        }
        if (!pause() || !peer.write_all(std::string(1, (char)decision))) return false;
        if (decision == 101 || decision == 103) return true;
        if (decision == 102) {
            // Equal records do not mean equal media, so the files are still exchanged.
            bool ok_media = !with_media || serve_media(peer, timeout, s);
            if (ok_media) completed_++;
            return ok_media;
        }
        effective = decision;
        // A scripted decision outside 1 to 4 skips the checks below and goes on as an export.
        checks = decision >= 1 && decision <= 4;
    }
    uint32_t A, B, C;
    {
        std::lock_guard<std::mutex> l(lock_);
        // Scripted values replace the stored ones both on the wire and in the checks below; the
        // database itself is not changed.
        A = s.fixed_abc ? s.abc[0] : db_.start;
        B = s.fixed_abc ? s.abc[1] : db_.modified;
        C = s.fixed_abc ? s.abc[2] : db_.correction;
    }
    if (!pause() || !peer.write_all(le32(A) + le32(B) + le32(C))) return false;
    bool import = effective == 1 || effective == 3;
    if (checks) {
        // An import needs a server database with a modification time, an export a client one.
        // Directions 1 and 2 also need equal starts unless the side to be overwritten has no
        // modification time; 3 and 4 leave the starts out. The client has its three words by then,
        // and the exchange ends without being counted.
        if ((import && B == 0) || (effective == 1 && A != client_start && client_modified != 0) ||
            (effective == 2 && A != client_start && B != 0) ||
            ((effective == 2 || effective == 4) && client_modified == 0))
            return true;
    }
    if (mode != 0) {
        if (!read_channel_stream(peer, summary, nullptr, timeout)) return false;
    }
    bool ok = import ? serve_import(peer, summary, mode == 0, s) : serve_export(peer, summary, header, timeout, s);
    if (!ok) return false;
    if (with_media && !serve_media(peer, timeout, s)) return false;
    // Counted only after the media, so a waiting test finds the files in place too.
    completed_++;
    return true;
}

// Turns the differences into commands that make the client's database like the server's; db_ is
// only read. If the client has items 1 and 2, the server 2 and 3, and item 2 agrees, the commands
// send item 3 whole and delete item 1.
bool SyncServer::serve_import(Peer& peer, const std::string& summary_bytes, bool with_rp, SyncScript& s) {
    bool ok;
    ClientSummary sum = parse_summary(summary_bytes, with_rp, &ok);
    if (!ok) return false;
    std::string commands, weights, cases;
    {
        std::lock_guard<std::mutex> l(lock_);
        std::map<uint32_t, const SummaryItem*> theirs;
        // The pointers lead into sum.items, which must not grow while the map is in use.
        for (const SummaryItem& it : sum.items) theirs[it.id] = &it;
        for (const auto& kv : db_.items) {
            auto found = theirs.find(kv.first);
            const ServerItem& item = kv.second;
            if (found == theirs.end() || found->second->qh != server_crc(item.q) ||
                found->second->ah != server_crc(item.a) || found->second->fh != server_fields_crc(item))
                commands += std::string(1, '\1') + item_record(kv.first, item);
        }
        for (const SummaryItem& it : sum.items)
            if (!db_.items.count(it.id)) commands += std::string(1, '\3') + le32(it.id);
        // Queued items: keep matches, delete what only the client has, add the rest.
        std::multimap<std::tuple<uint32_t, uint32_t, uint16_t>, size_t> mine;
        for (size_t i = 0; i < db_.queue.size(); i++)
            mine.emplace(std::make_tuple(server_crc(db_.queue[i].q), server_crc(db_.queue[i].a), db_.queue[i].ctgr), i);
        std::vector<bool> matched(db_.queue.size(), false);
        for (const SummaryQueued& q : sum.queue) {
            auto found = mine.find(std::make_tuple(q.qh, q.ah, q.ctgr));
            if (found != mine.end()) {
                matched[found->second] = true;
                // Each server entry can match once only. If the client has the same entry twice
                // and the server once, the second finds nothing and is deleted.
                mine.erase(found);
            } else {
                commands += std::string(1, '\4') + le16(q.ctgr) + le32(q.qh) + le32(q.ah);
            }
        }
        for (size_t i = 0; i < db_.queue.size(); i++)
            if (!matched[i]) {
                const ServerQueued& q = db_.queue[i];
                commands += std::string(1, '\2') + le16(q.ctgr) + le16((uint16_t)q.q.size()) + q.q +
                            le16((uint16_t)q.a.size()) + q.a;
            }
        // Scripted commands go before the table command, which is the last of the stream.
        commands += s.extra_import;
        // An empty server table is never sent, so the client keeps its own categories; command 6
        // then stands in the table's place.
        if (sum.categories_crc != server_categories_crc(db_.categories) && !db_.categories.empty())
            commands += std::string(1, '\5') + category_table(db_.categories);
        else
            commands += std::string(1, '\6');
        weights = db_.weights;
        weights.resize(640, '\0');
        cases = db_.cases;
    }
    std::string stream = channel(commands);
    if (breaks_here(SyncBreak::in_import)) {
        peer.write_all(stream.substr(0, stream.size() / 2));
        return false;
    }
    if (!peer.write_all(stream) || !peer.write_all(weights)) return false;
    if (breaks_here(SyncBreak::before_cases)) return false;
    // Even an empty string compresses to some bytes, so no cases are sent as size 0 with nothing
    // after it.
    std::string zcases = cases.empty() ? std::string() : zlib_compress(cases);
    // The stated size can be made wrong on purpose: 300 bytes with a delta of -10 are announced as
    // 290, yet all 300 are sent.
    uint32_t stated = (uint32_t)((int)zcases.size() + (zcases.empty() ? 0 : s.case_size_delta));
    return peer.write_all(le32(stated) + zcases);
}

// Asks the client for what differs and builds the new database beside the old one. Nothing in db_
// changes until the whole answer has been read and found complete, so a broken export leaves the
// old records.
bool SyncServer::serve_export(Peer& peer, const std::string& summary_bytes, const std::string& header, int timeout,
                              SyncScript& s) {
    bool ok;
    ClientSummary sum = parse_summary(summary_bytes, header[1] == 0, &ok);
    if (!ok) return false;
    // What is asked, in order: item ids with their flags, queue positions, the table.
    struct Ask {
        int kind;
        uint32_t id;
        uint8_t flags;
        size_t queue_pos;
    };
    // The answers carry no marks of their own, so this list, kept in the order of the requests, is
    // the only key to reading them.
    std::vector<Ask> asks;
    std::string requests;
    // One place for each entry of the client's queue, so the result takes the client's order and
    // length.
    std::vector<ServerQueued> new_queue(sum.queue.size());
    std::map<uint32_t, ServerItem> new_items;
    {
        std::lock_guard<std::mutex> l(lock_);
        for (const SummaryItem& it : sum.items) {
            auto found = db_.items.find(it.id);
            // Bit 1 asks for the fields, 2 for q and 4 for a. An unknown item needs all, 7; one
            // whose a alone differs gives 4.
            uint8_t flags = 7;
            if (found != db_.items.end()) {
                // The copy supplies the parts that are not asked for. Items the client does not
                // list are never copied, and so they vanish from the new database.
                new_items[it.id] = found->second;
                flags = (uint8_t)((server_fields_crc(found->second) != it.fh ? 1 : 0) |
                                  (server_crc(found->second.q) != it.qh ? 2 : 0) |
                                  (server_crc(found->second.a) != it.ah ? 4 : 0));
            }
            if (!flags) continue;
            asks.push_back({1, it.id, flags, 0});
            requests += std::string(1, '\1') + le32(it.id) + std::string(1, (char)flags);
        }
        std::multimap<std::tuple<uint32_t, uint32_t, uint16_t>, size_t> mine;
        for (size_t i = 0; i < db_.queue.size(); i++)
            mine.emplace(std::make_tuple(server_crc(db_.queue[i].q), server_crc(db_.queue[i].a), db_.queue[i].ctgr), i);
        for (size_t k = 0; k < sum.queue.size(); k++) {
            const SummaryQueued& q = sum.queue[k];
            auto found = mine.find(std::make_tuple(q.qh, q.ah, q.ctgr));
            if (found != mine.end()) {
                new_queue[k] = db_.queue[found->second];
                mine.erase(found);
            } else {
                asks.push_back({2, 0, 0, k});
                requests += std::string(1, '\2') + le16(q.ctgr) + le32(q.qh) + le32(q.ah);
            }
        }
        if (sum.categories_crc != server_categories_crc(db_.categories)) {
            asks.push_back({5, 0, 0, 0});
            requests += "\5";
        }
    }
    // A scripted request gets no entry in asks, so no answer to it is read below.
    if (s.extra_export_request >= 0) requests += std::string(1, (char)s.extra_export_request);
    requests += "\6";
    if (!peer.write_all(channel(requests))) return false;

    std::string answers, weights;
    if (!read_channel_stream(peer, answers, nullptr, timeout)) return false;
    if (!peer.read_exact(weights, 640, timeout)) return false;
    Reader r(answers);
    std::vector<ServerCategory> cats;
    bool new_cats = false;
    for (const Ask& ask : asks) {
        if (ask.kind == 1) {
            // For an item unknown until now this creates an empty one, which its flags of 7 then
            // fill completely.
            ServerItem& item = new_items[ask.id];
            if (ask.flags & 1) {
                for (uint16_t& f : item.fields) f = r.u16();
                item.sstick = r.u32();
                item.hstick = r.u32();
            }
            if (ask.flags & 2) item.q = r.bytes(r.u16());
            if (ask.flags & 4) item.a = r.bytes(r.u16());
        } else if (ask.kind == 2) {
            ServerQueued& q = new_queue[ask.queue_pos];
            // Here ctgr comes after the texts, whereas in the saved file and in import commands it
            // comes first.
            q.q = r.bytes(r.u16());
            q.a = r.bytes(r.u16());
            q.ctgr = r.u16();
        } else {
            new_cats = read_category_table(r, cats);
        }
    }
    uint32_t n = r.u32();
    // A case takes 20 bytes, so two cases make 40.
    std::string cases = r.bytes((size_t)n * 20);
    int flag = r.u8();
    // Both a short answer and bytes left over reject the export.
    if (r.bad || r.at != answers.size()) return false;
    std::lock_guard<std::mutex> l(lock_);
    db_.items = std::move(new_items);
    db_.queue = std::move(new_queue);
    // Without a request for the table the two already agreed, and the old one stays.
    if (new_cats) db_.categories = std::move(cats);
    db_.cases = cases;
    db_.weights = weights;
    db_.last_ann_flag = flag;
    // Taking over the client's start and modification time lets the next exchange see both sides
    // as one database.
    db_.start = get_le32(header, 2);
    db_.modified = get_le32(header, 6);
    return true;
}

// Works in two halves: first the server fetches listed files it lacks, then it offers the client
// those the client did not list.
bool SyncServer::serve_media(Peer& peer, int timeout, SyncScript& s) {
    std::string list;
    if (!read_channel_stream(peer, list, nullptr, timeout)) return false;
    Reader r(list);
    uint32_t n = r.u32();
    // Read only to move on to the limit behind it.
    r.u32();
    uint32_t limit = r.u32();
    struct Listed {
        std::string name;
        uint32_t size;
    };
    std::vector<Listed> listed;
    for (uint32_t i = 0; i < n && !r.bad; i++) {
        uint16_t len = r.u16();
        uint32_t size = r.u32();
        r.u32();
        listed.push_back({r.bytes(len), size});
    }
    if (r.bad) return false;
    std::map<std::string, std::string> have;
    list_files(media_folder_, "", have);
    for (size_t k = 0; k < listed.size(); k++) {
        auto found = have.find(listed[k].name);
        // Name and size decide, not content: a listed cat.png of 3000 bytes is skipped when the
        // folder has one of 3000 bytes.
        if (found != have.end() && found->second.size() == listed[k].size) continue;
        std::string data;
        // A file is asked for by its place in the list. Its bytes come without a length, as the
        // list has already given it.
        if (!peer.write_all(le32((uint32_t)k)) || !peer.read_exact(data, listed[k].size, timeout)) return false;
        // The data is read even when the name is refused, because the next answer follows directly
        // behind it in the stream.
        if (plain_relative(listed[k].name)) {
            write_file(media_folder_, listed[k].name, data);
            have[listed[k].name] = data;
        }
    }
    std::map<std::string, bool> theirs;
    for (const Listed& l : listed) theirs[l.name] = true;
    std::vector<std::pair<std::string, std::string>> down;
    // The limit itself is excluded: with a limit of 1000 a file of 999 bytes is sent and one of
    // 1000 is not.
    for (const auto& kv : have)
        if (!theirs.count(kv.first) && kv.second.size() < limit) down.push_back(kv);
    // Scripted files are offered whatever their names and sizes.
    for (const auto& extra : s.extra_downloads) down.push_back(extra);
    std::string entries;
    for (const auto& d : down) entries += le16((uint16_t)d.first.size()) + d.first + le32((uint32_t)d.second.size());
    // A name length of zero ends the list.
    entries += le16(0);
    // The value 0xFFFFFFFF in place of an index tells the client that no more files are wanted.
    if (!peer.write_all(le32(0xFFFFFFFFu)) || !peer.write_all(channel(entries))) return false;
    for (size_t i = 0; i < down.size(); i++) {
        // With nothing to send this is not reached, and the break stays unused for a later
        // exchange.
        if (i == 0 && breaks_here(SyncBreak::mid_download)) {
            peer.write_all(down[0].second.substr(0, down[0].second.size() / 2));
            return false;
        }
        if (!peer.write_all(down[i].second)) return false;
    }
    return true;
}

// Items are written in the order of their ids, so saving, loading and saving again gives the same
// bytes.
bool SyncServer::save(const std::string& path) {
    std::lock_guard<std::mutex> l(lock_);
    std::string out = le32(db_.start) + le32(db_.modified) + le32(db_.correction) + le32((uint32_t)db_.items.size());
    for (const auto& kv : db_.items) out += item_record(kv.first, kv.second);
    out += le32((uint32_t)db_.queue.size());
    for (const ServerQueued& q : db_.queue)
        out += le16(q.ctgr) + le16((uint16_t)q.q.size()) + q.q + le16((uint16_t)q.a.size()) + q.a;
    out += category_table(db_.categories);
    std::string w = db_.weights;
    // load takes exactly 640 bytes here, so any other length would shift the cases behind them.
    w.resize(640, '\0');
    out += w + le32((uint32_t)db_.cases.size()) + db_.cases;
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << out;
    return (bool)f;
}

bool SyncServer::load(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::string data((std::istreambuf_iterator<char>(f)), {});
    Reader r(data);
    // The file is read into a separate database, so a missing or short one leaves db_ as it was.
    SyncDatabase db;
    db.start = r.u32();
    db.modified = r.u32();
    db.correction = r.u32();
    for (uint32_t n = r.u32(); n > 0 && !r.bad; n--) {
        ServerItem item;
        item.q = r.bytes(r.u16());
        item.a = r.bytes(r.u16());
        uint32_t id = r.u32();
        for (uint16_t& field : item.fields) field = r.u16();
        item.sstick = r.u32();
        item.hstick = r.u32();
        db.items[id] = item;
    }
    for (uint32_t n = r.u32(); n > 0 && !r.bad; n--) {
        ServerQueued q;
        q.ctgr = r.u16();
        q.q = r.bytes(r.u16());
        q.a = r.bytes(r.u16());
        db.queue.push_back(q);
    }
    // The result can be ignored, since a short table also sets the reader's bad mark, checked
    // below.
    read_category_table(r, db.categories);
    db.weights = r.bytes(640);
    db.cases = r.bytes(r.u32());
    if (r.bad) return false;
    std::lock_guard<std::mutex> l(lock_);
    db_ = std::move(db);
    return true;
}
