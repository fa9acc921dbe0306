// The server's side of the ready-made databases (request codes 20 and 21):
// the databases it offers, the files each download sends, and the breaks a
// test can script. Both requests are served with or without a login; the
// connection closes after the reply.
#pragma once
#include "server/test_server.h"
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct ReadyMadeFile {
    std::string name;   // as sent: relative to the database folder, backslashes allowed
    std::string data;
    int32_t size = INT32_MIN;   // the size field sent; INT32_MIN = the data's length
};

struct ReadyMadeDatabase {
    std::string name, description, information, author, licence;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;   // CRC-32 of question, of answer
    uint32_t size_kib = 0, files = 0;
    std::string url;
    uint8_t language = 0;
    std::vector<ReadyMadeFile> content;   // what a download of it sends
};

enum class DownloadBreak { none, after_name_length, after_name, mid_file };

struct ReadyMadeScript {
    size_t list_cut = 0;   // send only this many bytes of the framed list, then close; 0 = all
    ChunkPlan chunks;
    DownloadBreak download_break = DownloadBreak::none;
    std::string raw_download;   // when set, sent as the whole download reply
};

class ReadyMadeServer {
public:
    void attach(TestServer& server);

    std::vector<ReadyMadeDatabase>& databases() { return databases_; }
    ReadyMadeScript& script() { return script_; }
    std::mutex& lock() { return lock_; }
    // Language bytes of the list requests and names of the download requests.
    std::vector<int> languages();
    std::vector<std::string> names();

    // The file record of a download as it goes on the wire.
    static std::string file_record(const std::string& name, const std::string& data, int32_t size);

private:
    bool serve_list(Peer& peer, int timeout);
    bool serve_download(Peer& peer, int timeout);

    std::mutex lock_;
    std::vector<ReadyMadeDatabase> databases_;
    ReadyMadeScript script_;
    std::vector<int> languages_;
    std::vector<std::string> names_;
};
