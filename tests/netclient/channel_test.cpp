// The compressed channel over a socket pair, against the test server's own
// framing: chunks of 1 and 65,535 bytes, empty chunks, reads of every size,
// the clean-end checks and the sender's chunking and flushes.
#include "patience.h"
#include "engine/engine.h"
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "server/wire.h"
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <zlib.h>

// Each test puts the compressed channel on one end of a socket pair and a Peer on the other.
// Receiving tests compress and frame some content, have the writer thread send it, and read it
// back through ccr_init, ccr_get and ccr_deinit. Sending tests feed ccs_sendData and ccs_finish,
// and read_channel_stream decodes what arrived. Errors come as net_exception, which caught turns
// into a number to compare. The Peer holds pointers to stop, record and record_lock, so it must go
// before they do.
class ChannelTest : public ::testing::Test {
protected:
    int client = -1, server_fd = -1;
    std::atomic<bool> stop{false};
    std::string record;
    std::mutex record_lock;
    std::unique_ptr<Peer> peer;
    std::thread writer;

    void SetUp() override {
        engine_reset();
        netclient_reset();
        // A loopback peer meets these however busy the machine; a test of a
        // time-out sets the limits it needs.
        set_net_time_limits(patienceMs / 1000, 200, patienceMs);
        int fds[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        client = fds[0];
        server_fd = fds[1];
        fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
        peer.reset(new Peer(server_fd, &stop, &record, &record_lock));
    }
    void TearDown() override {
        // The writer's lambda uses peer, so the thread must end before peer is reset; destroying a
        // std::thread that is still joinable would also end the process.
        if (writer.joinable()) writer.join();
        peer.reset();
        close(client);
        netclient_reset();
    }
    // Writes from a thread, so replies larger than the socket buffer do not block the test.
    void send_from_peer(const std::string& bytes) {
        // bytes is captured by value, as the caller's string may be a temporary. Assigning to
        // writer while it is still joinable calls std::terminate, so a test that sends again joins
        // it first.
        writer = std::thread([this, bytes] { peer->write_all(bytes); });
    }
    static std::string sample(size_t n, unsigned seed) {
        srand(seed);
        std::string s;
        // One byte in three is a letter (index 0 gives a, index 3 gives d) and the rest are
        // pseudo-random, so compression shrinks the data only a little.
        for (size_t i = 0; i < n; i++) s.push_back(i % 3 ? (char)(rand() % 256) : (char)('a' + i % 26));
        return s;
    }
    // 0 stands for no exception. A throw leaves the rest of f unrun, and exceptions of other types
    // pass through to the test.
    static int caught(const std::function<void()>& f) {
        try {
            f();
        } catch (const net_exception& e) {
            return e.nr;
        }
        return 0;
    }
};

TEST_F(ChannelTest, ReceiverDeliversTheSameBytesWhateverTheChunksAndReadSizes) {
    struct Case {
        const char* what;
        size_t size;
        ChunkPlan plan;
        int read_size;
    } cases[] = {
        {"one-byte chunks, one byte at a time", 3000, {{1}, false}, 1},
        {"an empty chunk before the last", 5000, {{300}, true}, 777},
        {"65,535-byte chunks, large reads", 200000, {{}, false}, 70000},
        {"65,535-byte chunks, one byte at a time", 140000, {{65535}, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string content = sample(c.size, 3);
        std::string framed = frame_chunks(zlib_compress(content), c.plan);
        // A raw byte follows the stream: the receiver must not read into it.
        send_from_peer(framed + "\x42");
        ccr_stream r;
        ccr_init(&r, client);
        std::string got(content.size(), '\0');
        int code = caught([&] {
            for (size_t pos = 0; pos < content.size(); pos += (size_t)c.read_size) {
                int n = (int)std::min((size_t)c.read_size, content.size() - pos);
                ccr_get(&r, &got[pos], n);
            }
            ccr_deinit(&r);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(got == content);
        char after = 0;
        // This reads the socket directly, past the channel: the extra byte is still there only if
        // the receiver took no more than its own chunks.
        EXPECT_EQ(read_netdata(client, &after, 1), 1);
        EXPECT_EQ(after, 0x42);
        writer.join();
    }
}

TEST_F(ChannelTest, LargeRequestGrowsTheOutputBufferToItsSize) {
    std::string content = sample(20000, 5);
    send_from_peer(frame_chunks(zlib_compress(content), {}));
    ccr_stream r;
    ccr_init(&r, client);
    std::string got(20000, '\0');
    EXPECT_EQ(caught([&] { ccr_get(&r, &got[0], 20000); }), 0);
    EXPECT_EQ(r.out_size, 20000);
    EXPECT_TRUE(got == content);
    EXPECT_EQ(caught([&] { ccr_deinit(&r); }), 0);
}

TEST_F(ChannelTest, StringsAreLengthPrefixed) {
    send_from_peer(frame_chunks(zlib_compress(le16(5) + "hello" + le16(0)), {{2}, false}));
    ccr_stream r;
    ccr_init(&r, client);
    char *a = nullptr, *b = nullptr;
    EXPECT_EQ(caught([&] {
                  ccr_getString(&r, &a);
                  ccr_getString(&r, &b);
                  ccr_deinit(&r);
              }),
              0);
    EXPECT_STREQ(a, "hello");
    EXPECT_STREQ(b, "");
    free(a);
    free(b);
}

TEST_F(ChannelTest, ReceiverFailures) {
    std::string z = zlib_compress("abcdefgh");
    std::string corrupt = z;
    // Bytes 0 and 1 are the zlib header, so this hits the first deflate byte. Its low bits then
    // announce block type 3, which is reserved, and inflate reports a data error.
    corrupt[2] = (char)0xFF;
    struct Case {
        const char* what;
        std::string wire;
        // -2 asks for nine bytes in one call, while -1 takes the eight that exist and then asks
        // for one more. Both meet the same wire data but expect different numbers, 10734 and
        // 10703.
        int take;   // bytes read before ccr_deinit (-1: ask for one more than the stream holds)
        int nr;
    } cases[] = {
        {"bytes held but not read", frame_chunks(z, {}), 4, 10634},
        {"bytes left in the stream", frame_chunks(z.substr(0, 6), {}) + frame_chunks(z.substr(6), {}), 0, 10629},
        {"an empty chunk after the end", frame_chunks(z, {}) + le16(0), -1, 10703},
        {"the stream ends short of the request", frame_chunks(z, {}) + le16(0), -2, 10734},
        {"corrupt data", frame_chunks(corrupt, {}), 8, 10756},
        {"a chunk shorter than announced", le16(100) + "abc", 8, 10739},
        {"no chunk length", std::string(1, '\x01'), 8, 10699},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        send_from_peer(c.wire);
        writer.join();
        if (c.nr == 10739 || c.nr == 10699) shutdown(server_fd, SHUT_WR);
        ccr_stream r;
        ccr_init(&r, client);
        char buf[16];
        int nr = caught([&] {
            if (c.take == -1) {
                ccr_get(&r, buf, 8);
                ccr_get(&r, buf, 1);
            } else if (c.take == -2) {
                ccr_get(&r, buf, 9);
            } else {
                ccr_get(&r, buf, c.take);
            }
            ccr_deinit(&r);
        });
        EXPECT_EQ(nr, c.nr);
        if (c.nr == 10739 || c.nr == 10699) break;   // the pair is shut now
        // Drop whatever the case left unread.
        char junk[256];
        // The cases share one socket pair, so leftovers would be read as the next case's chunk
        // length. On an empty socket MSG_DONTWAIT makes recv return -1, which ends the loop.
        while (recv(client, junk, sizeof junk, MSG_DONTWAIT) > 0) {
        }
    }
}

TEST_F(ChannelTest, SmallSendLeavesOnlyAtFinishInNonEmptyChunks) {
    ccs_stream s;
    ccs_init(&s, client, Z_DEFAULT_STRATEGY);
    std::string content = "a short summary, far below one chunk";
    EXPECT_EQ(caught([&] { ccs_sendData(&s, content.data(), (int)content.size()); }), 0);
    pollfd p = {server_fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 50), 0) << "nothing is on the wire before the finish";
    EXPECT_EQ(caught([&] { ccs_finish(&s); }), 0);
    std::string got;
    std::vector<size_t> sizes;
    ASSERT_TRUE(read_channel_stream(*peer, got, &sizes, 2000));
    EXPECT_EQ(got, content);
    for (size_t n : sizes) EXPECT_GT(n, 0u);
}

TEST_F(ChannelTest, LongSendFlushesEarlyInChunksOfAtLeast1460Bytes) {
    std::string content = sample(300000, 9);
    std::string got;
    std::vector<size_t> sizes;
    // Reading starts before the sends, since 300,000 bytes that hardly compress could fill the
    // socket buffer and stall the sender.
    std::thread reader([&] { read_channel_stream(*peer, got, &sizes, 5000); });
    ccs_stream s;
    ccs_init(&s, client, Z_HUFFMAN_ONLY);
    size_t fed = 0;
    int before_finish = 0;
    EXPECT_EQ(caught([&] {
                  for (; fed < content.size(); fed += 1000) ccs_sendData(&s, content.data() + fed, 1000);
              }),
              0);
    {
        std::lock_guard<std::mutex> lock(record_lock);
        before_finish = (int)record.size();
    }
    EXPECT_EQ(caught([&] { ccs_finish(&s); }), 0);
    // Joined before the ASSERT below, because a fatal assertion returns from the test and would
    // destroy a joinable thread. From here on no other thread writes got or sizes.
    reader.join();
    EXPECT_TRUE(got == content);
    ASSERT_GE(sizes.size(), 2u);
    EXPECT_GT(before_finish, 0) << "chunks leave before the finish once enough input has been fed";
    // The last chunk is exempt, as the finish sends whatever remains. Comparing i + 1 with size()
    // avoids the unsigned wrap of size() - 1 on an empty list.
    for (size_t i = 0; i + 1 < sizes.size(); i++) EXPECT_GE(sizes[i], 1460u) << i;
    for (size_t n : sizes) EXPECT_GT(n, 0u);
}

TEST_F(ChannelTest, SendFailureRaisesWithItsNumber) {
    ccs_stream s;
    ccs_init(&s, client, Z_DEFAULT_STRATEGY);
    peer.reset();   // the other end is gone
    std::string content = sample(100000, 4);
    EXPECT_EQ(caught([&] {
                  // One small send could stay inside the compressor and never touch the socket;
                  // twenty sends of 5,000 hardly compressible bytes force a write, which then
                  // fails.
                  for (size_t i = 0; i < content.size(); i += 5000) ccs_sendData(&s, content.data() + i, 5000);
              }),
              10579);
}
