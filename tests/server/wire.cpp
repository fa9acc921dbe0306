// Byte-level helpers of the test server: deadlines on a plain socket and the
// server side of the chunk framings, independent of the client's code.
#include "server/wire.h"
#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

// Turns numbers into little-endian bytes and back, moves bytes over one accepted socket under
// deadlines, and packs or unpacks the zlib framings on top of that. Peer's loops poll in slices of
// at most 50 ms, so the shared stop flag ends a wait soon after it is set. A list reply is
// compressed, cut into length-prefixed chunks and closed with an empty one, while the two stream
// readers take their bytes through read_exact, which also records them.
std::string le16(uint16_t v) { return std::string{(char)(v & 0xFF), (char)(v >> 8)}; }

std::string le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; i++) s.push_back((char)(v >> (8 * i)));
    return s;
}

// The float travels as its bit pattern: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
std::string lef32(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return le32(bits);
}

// Starts at the highest byte, so 78 56 34 12 gives 0x12345678. The cast to uint8_t keeps bytes
// from 0x80 up from being sign-extended. The caller must have o + 4 bytes in s.
uint32_t get_le32(const std::string& s, size_t o) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = (v << 8) | (uint8_t)s[o + i];
    return v;
}

uint16_t get_le16(const std::string& s, size_t o) { return (uint16_t)((uint8_t)s[o] | (uint8_t)s[o + 1] << 8); }

Peer::Peer(int fd, const std::atomic<bool>* stop, std::string* record, std::mutex* record_lock)
    : fd_(fd), stop_(stop), record_(record), record_lock_(record_lock) {}

Peer::~Peer() {
    if (fd_ >= 0) close(fd_);
}

// The deadline covers the whole call, not each piece. On failure out holds what had arrived so
// far; n = 0 succeeds without touching the socket.
bool Peer::read_exact(std::string& out, size_t n, int timeout_ms) {
    out.clear();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (out.size() < n) {
        if (*stop_ || std::chrono::steady_clock::now() > deadline) return false;
        pollfd p = {fd_, POLLIN, 0};
        int r = poll(&p, 1, 50);
        if (r < 0 && errno != EINTR) return false;
        if (r <= 0) continue;
        char buf[65536];
        // Never asks for more than is missing, so the bytes of the next field stay in the socket
        // for the next call.
        size_t want = n - out.size() < sizeof buf ? n - out.size() : sizeof buf;
        ssize_t got = recv(fd_, buf, want, 0);
        if (got <= 0) return false;
        out.append(buf, (size_t)got);
        std::lock_guard<std::mutex> lock(*record_lock_);
        record_->append(buf, (size_t)got);
    }
    return true;
}

bool Peer::write_all(const std::string& bytes) {
    // A client that stops reading must not hold the server thread (and the
    // test that stops it) for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t done = 0;
    while (done < bytes.size()) {
        if (*stop_ || std::chrono::steady_clock::now() > deadline) return false;
        pollfd p = {fd_, POLLOUT, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        // MSG_NOSIGNAL turns a write to a departed client into an error instead of a SIGPIPE that
        // would end the process. MSG_DONTWAIT makes send take only what fits, and done carries the
        // rest into the next round.
        ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        done += (size_t)n;
    }
    return true;
}

bool Peer::wait_until(const std::function<bool()>& ready, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!ready()) {
        if (*stop_ || std::chrono::steady_clock::now() > deadline) return false;
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, 5) <= 0) continue;
        // Readable with nothing to read: the client has gone. Bytes it sent
        // meanwhile stay for the reads after the wait.
        char byte;
        ssize_t n = recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        // Unread bytes make poll return at once, so without this pause the loop would spin until
        // ready() holds.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void Peer::drain_and_close(int timeout_ms) {
    if (fd_ < 0) return;
    // Ends only the sending side: the client still gets the whole reply and then end of stream.
    // Closing at once with unread input could reset the connection and lose the reply. What is
    // read below is thrown away and not recorded.
    shutdown(fd_, SHUT_WR);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!*stop_ && std::chrono::steady_clock::now() < deadline) {
        pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        if (recv(fd_, buf, sizeof buf, 0) <= 0) break;
    }
    close(fd_);
    // Makes a second call and the destructor leave the descriptor alone.
    fd_ = -1;
}

std::string zlib_compress(const std::string& data, int level) {
    // The worst-case size gives compress2 room enough; it then sets size to the real length, to
    // which out is cut.
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2((Bytef*)&out[0], &size, (const Bytef*)data.data(), data.size(), level);
    out.resize(size);
    return out;
}

std::string frame_chunks(const std::string& zbytes, const ChunkPlan& plan) {
    std::vector<std::string> chunks;
    size_t pos = 0, turn = 0;
    while (pos < zbytes.size()) {
        // Sizes {3, 5} cut 12 bytes into 3, 5 and 4: the last size repeats, limited to what is
        // left. A 0 gives an empty chunk, but the last size must not be 0, or pos would stop
        // advancing.
        size_t size = plan.sizes.empty() ? 65535 : plan.sizes[turn < plan.sizes.size() ? turn : plan.sizes.size() - 1];
        if (size > 65535) size = 65535;
        if (size > zbytes.size() - pos) size = zbytes.size() - pos;
        chunks.push_back(zbytes.substr(pos, size));
        pos += size;
        turn++;
    }
    std::string out;
    for (size_t i = 0; i < chunks.size(); i++) {
        if (plan.empty_before_last && i + 1 == chunks.size()) out += le16(0);
        out += le16((uint16_t)chunks[i].size()) + chunks[i];
    }
    return out;
}

std::string list_reply(const std::string& content, const ChunkPlan& plan, bool corrupt) {
    std::string z = zlib_compress(content);
    // 0xFF as the first block header: final block of the reserved type.
    if (corrupt && z.size() > 2) z[2] = (char)0xFF;
    return frame_chunks(z, plan) + le16(0);
}

// The end is known from the zlib stream itself, not from an empty chunk, so nothing behind the
// stream's last chunk is read.
bool read_channel_stream(Peer& peer, std::string& content, std::vector<size_t>* sizes, int timeout_ms) {
    z_stream z;
    memset(&z, 0, sizeof z);
    inflateInit(&z);
    content.clear();
    int r = Z_OK;
    bool ok = true;
    while (r != Z_STREAM_END) {
        std::string head, chunk;
        if (!peer.read_exact(head, 2, timeout_ms)) {
            ok = false;
            break;
        }
        size_t n = get_le16(head, 0);
        if (sizes) sizes->push_back(n);
        if (n && !peer.read_exact(chunk, n, timeout_ms)) {
            ok = false;
            break;
        }
        z.next_in = (Bytef*)chunk.data();
        z.avail_in = (uInt)chunk.size();
        do {
            char out[16384];
            z.next_out = (Bytef*)out;
            z.avail_out = sizeof out;
            r = inflate(&z, Z_NO_FLUSH);
            content.append(out, sizeof out - z.avail_out);
        } while (r == Z_OK && z.avail_out == 0);
        // Z_BUF_ERROR only says that inflate could do nothing without more input, as after an
        // empty chunk, so the next chunk is read.
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
            ok = false;
            break;
        }
    }
    inflateEnd(&z);
    return ok;
}

bool read_compressed_text(Peer& peer, std::string& text, int timeout_ms) {
    std::string head, z;
    if (!peer.read_exact(head, 4, timeout_ms)) return false;
    uint32_t n = get_le32(head, 0);
    // Lengths above 1048576 are refused before any of the body is awaited.
    if (n > 1 << 20 || !peer.read_exact(z, n, timeout_ms)) return false;
    // The inflated text must fit into 65536 bytes; a longer one makes uncompress fail, and text
    // then keeps its old value.
    std::string out(1 << 16, '\0');
    uLongf size = out.size();
    if (uncompress((Bytef*)&out[0], &size, (const Bytef*)z.data(), z.size()) != Z_OK) return false;
    out.resize(size);
    text = out;
    return true;
}
