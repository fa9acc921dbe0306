// Ready-made databases on the test server: the list as one channel stream of
// records, the download as raw file records ended by -1.
#include "server/ready_made_server.h"

// Each handler reads its request from the peer, builds the reply from the databases and the
// script, writes it and returns false, so one connection carries one request. The list goes out
// compressed and chunked, a download as plain file records. Both handlers note what was asked and
// build their reply under lock_, then write after letting it go, so a slow client never holds up a
// test that reads the notes.
void ReadyMadeServer::attach(TestServer& server) {
    server.set_request_handler(20, [this](Peer& p, int timeout) { return serve_list(p, timeout); }, true);
    server.set_request_handler(21, [this](Peer& p, int timeout) { return serve_download(p, timeout); }, true);
}

std::vector<int> ReadyMadeServer::languages() {
    std::lock_guard<std::mutex> l(lock_);
    return languages_;
}

std::vector<std::string> ReadyMadeServer::names() {
    std::lock_guard<std::mutex> l(lock_);
    return names_;
}

static std::string with_u16(const std::string& s) { return le16((uint16_t)s.size()) + s; }

// The size field can be scripted apart from the data: INT32_MIN takes the data's length, and zero
// or a negative size sends no data. A 5-letter name with 3 bytes of data gives 4 + 5 + 4 + 3 = 16
// bytes.
std::string ReadyMadeServer::file_record(const std::string& name, const std::string& data, int32_t size) {
    int32_t sent = size == INT32_MIN ? (int32_t)data.size() : size;
    return le32((uint32_t)name.size()) + name + le32((uint32_t)sent) + (sent > 0 ? data : std::string());
}

bool ReadyMadeServer::serve_list(Peer& peer, int timeout) {
    std::string language;
    if (!peer.read_exact(language, 1, timeout)) return false;
    std::string content;
    ReadyMadeScript s;
    {
        std::lock_guard<std::mutex> l(lock_);
        languages_.push_back((uint8_t)language[0]);
        s = script_;
        for (const ReadyMadeDatabase& db : databases_) {
            content += std::string(1, (char)db.name.size()) + db.name;
            for (const std::string* t : {&db.description, &db.information, &db.author, &db.licence})
                content += with_u16(*t);
            content += le32((uint32_t)db.pairs.size());
            for (const auto& p : db.pairs) content += le32(p.first) + le32(p.second);
            content += le32(db.size_kib) + le32(db.files) + with_u16(db.url) + std::string(1, (char)db.language);
        }
    }
    // Each record begins with its name's length, so a zero there ends the list.
    content += std::string(1, '\0');
    std::string framed = frame_chunks(zlib_compress(content), s.chunks);
    // The cut counts bytes after compression and framing; a cut past the end leaves the list
    // whole.
    if (s.list_cut && s.list_cut < framed.size()) framed.resize(s.list_cut);
    peer.write_all(framed);
    return false;
}

bool ReadyMadeServer::serve_download(Peer& peer, int timeout) {
    std::string length, name;
    if (!peer.read_exact(length, 1, timeout)) return false;
    if (!peer.read_exact(name, (uint8_t)length[0], timeout)) return false;
    std::string out;
    {
        std::lock_guard<std::mutex> l(lock_);
        names_.push_back(name);
        if (!script_.raw_download.empty()) {
            out = script_.raw_download;
        } else {
            for (const ReadyMadeDatabase& db : databases_) {
                if (db.name != name) continue;
                for (const ReadyMadeFile& f : db.content) {
                    std::string record = file_record(f.name, f.data, f.size);
                    // Each break keeps the record's start: 4 bytes for the name's length, then the
                    // name, or all but half of the data.
                    switch (script_.download_break) {
                    case DownloadBreak::after_name_length: record.resize(4); break;
                    case DownloadBreak::after_name: record.resize(4 + f.name.size()); break;
                    case DownloadBreak::mid_file: record.resize(record.size() - f.data.size() / 2); break;
                    case DownloadBreak::none: break;
                    }
                    out += record;
                    // The breaks above leave only the switch; this one ends the files after the
                    // first, broken one.
                    if (script_.download_break != DownloadBreak::none) break;
                }
            }
            // An unknown name gets this end mark alone.
            if (script_.download_break == DownloadBreak::none) out += le32(0xFFFFFFFFu);
        }
    }
    peer.write_all(out);
    return false;
}
