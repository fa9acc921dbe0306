// The test server's own byte handling: little-endian fields, a socket with
// deadlines, and the three framings the protocol uses (channel stream, list
// reply, compressed text), built on zlib directly.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

std::string le16(uint16_t v);
std::string le32(uint32_t v);
std::string lef32(float v);
uint32_t get_le32(const std::string& s, size_t offset);
uint16_t get_le16(const std::string& s, size_t offset);

// One accepted connection. Every byte read is appended to the record.
class Peer {
public:
    Peer(int fd, const std::atomic<bool>* stop, std::string* record, std::mutex* record_lock);
    ~Peer();
    // False on end of stream, error, time-out or server stop.
    bool read_exact(std::string& out, size_t n, int timeout_ms);
    bool write_all(const std::string& bytes);
    // Waits until ready() holds (asked every few milliseconds): false once
    // the client has closed the connection, the server stops, or timeout_ms
    // have passed.
    bool wait_until(const std::function<bool()>& ready, int timeout_ms);
    // Closes without losing a reply: shut the sending side, read until the
    // client closes (at most timeout_ms), then close.
    void drain_and_close(int timeout_ms);
    int fd() const { return fd_; }

private:
    int fd_;
    const std::atomic<bool>* stop_;
    std::string* record_;
    std::mutex* record_lock_;
};

// How a zlib stream is cut into chunks: sizes used in turn (the last one
// repeats), optionally an empty chunk before the last data chunk.
struct ChunkPlan {
    std::vector<size_t> sizes;   // empty = one chunk (split at 65535)
    bool empty_before_last = false;
};

std::string zlib_compress(const std::string& data, int level = 6);
std::string frame_chunks(const std::string& zbytes, const ChunkPlan& plan);
// A list reply: the framed stream, then the empty chunk that ends it.
std::string list_reply(const std::string& content, const ChunkPlan& plan, bool corrupt);

// Reads one channel stream (chunks until the zlib stream ends, nothing more);
// the chunk sizes seen go to *sizes when given.
bool read_channel_stream(Peer& peer, std::string& content, std::vector<size_t>* sizes, int timeout_ms);
// Reads u32 length + zlib bytes and inflates them.
bool read_compressed_text(Peer& peer, std::string& text, int timeout_ms);
