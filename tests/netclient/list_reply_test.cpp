// List replies cut into chunks of every size the framing allows, and replies
// that break: corrupt zlib data, an entry without end, a reply cut short.
#include "netclient/login.h"
#include "netclient/online.h"
#include <sys/socket.h>
#include "net_fixture.h"
#include <cstdlib>

// Items of category 20 with answers of the given length, no terminator bytes.
static void fill_answers(OnlineStore& store, int count, size_t length, unsigned seed) {
    // The fixed seed gives each run the same texts, so a failure at one chunk size can be
    // repeated.
    srand(seed);
    for (int i = 0; i < count; i++) {
        std::string a;
        // Characters run from space (32) to 'y' (121), so a text holds neither the NUL that ends a
        // C string nor the 0x03 byte that ends an entry in the raw replies built further down.
        for (size_t k = 0; k < length; k++) a.push_back((char)(' ' + rand() % 90));
        store.items.push_back({(uint32_t)(100 + i), 20, 0, 0.0f, "q", a});
    }
}

// Compares a list entry by entry with the store, in store order. A failed ASSERT leaves only this
// helper, so the calling test still frees the list and goes on with its next case.
static void expect_answers(const OnlineStore& store, char** list, int n) {
    ASSERT_EQ(n, (int)store.items.size());
    for (int i = 0; i < n; i++) {
        EXPECT_EQ(net_entry_u32(list[i], 0), store.items[(size_t)i].id);
        EXPECT_EQ(std::string(list[i] + NET_ANSWER_ENTRY_TEXT), store.items[(size_t)i].answer) << i;
    }
    // The list is ended by a null pointer after its n entries, the mark a caller without the count
    // can stop at.
    EXPECT_EQ(list[n], nullptr);
}

TEST_F(NetTest, ListReplyInChunksOfEverySize) {
    // 40 entries of 30 characters make a small reply. 150 entries of 1000 characters make over
    // 150,000 bytes, more than two 64 KiB areas (131,072), so entries must be carried over from
    // one area to the next.
    struct Case {
        const char* what;
        int items;
        size_t length;
        ChunkPlan plan;
    } cases[] = {
        {"one-byte chunks", 40, 30, {{1}, false}},
        {"seven-byte chunks", 40, 30, {{7}, false}},
        {"65,535-byte chunks over several 64 KiB areas", 150, 1000, {{}, false}},
        {"uneven chunks", 150, 1000, {{1, 4096, 65535, 3}, false}},
    };
    for (const Case& c : cases) {
        // Without the clearing, entries of the case before would stay in the store with the same
        // ids, which start at 100 each time.
        server->store().items.clear();
        fill_answers(server->store(), c.items, c.length, 11);
        server->script().chunks = c.plan;
        char** list;
        int n = vd_net_list_answers(&list, 20);
        SCOPED_TRACE(c.what);
        expect_answers(server->store(), list, n);
        free_net_list((void**)list);
    }
    // All four lists came over one connection, so each reply was read exactly to its end: a byte
    // left over would have begun the next reply.
    EXPECT_EQ(server->connections(), 1);
}

TEST_F(NetTest, SingleAnswerAcrossManySmallChunks) {
    server->store().items = {{5, 1, 0, 0.0f, "q", "an answer that spans many one-byte chunks"}};
    server->script().chunks = {{1}, true};
    char* answer = nullptr;
    EXPECT_EQ(vd_net_get_answer(&answer, 5), 0);
    ASSERT_NE(answer, nullptr);
    EXPECT_STREQ(answer, "an answer that spans many one-byte chunks");
    free(answer);
}

TEST_F(NetTest, CorruptZlibData) {
    server->store().categories = {{1, 0, "A"}};
    fill_answers(server->store(), 3, 10, 1);
    server->script().corrupt_zlib = true;

    testing::internal::CaptureStderr();
    char** list;
    // A corrupt answer list counts as an empty one: the result is 0 and the list is still
    // allocated with its closing null, so the caller frees it as usual.
    EXPECT_EQ(vd_net_list_answers(&list, 20), 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0], nullptr);
    free_net_list((void**)list);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("vd_net_list_answers(),Z_DATA_ERROR,A1\n"), std::string::npos) << log;
    EXPECT_EQ(server_socket, 0) << "the rest of a broken reply would be read as the next one";

    // The category list logs and reads on to the end of the reply.
    testing::internal::CaptureStderr();
    void** cats;
    EXPECT_EQ(vd_net_list_categories(&cats, 0), 0);
    free_net_list(cats);
    log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("vd_net_list_categories(),Z_DATA_ERROR,A1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("vd_net_list_categories(),Z_DATA_ERROR,A0\n"), std::string::npos) << log;

    char* answer = nullptr;
    testing::internal::CaptureStderr();
    // The result is 0 here as it is for a good answer; only the pointer left null tells the caller
    // that nothing arrived.
    EXPECT_EQ(vd_net_get_answer(&answer, 100), 0);
    EXPECT_EQ(answer, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("vd_net_get_answer(),Z_DATA_ERROR,A1\n"), std::string::npos);
}

TEST_F(NetTest, EntryLongerThanTheWholeAreaBreaksTheReply) {
    // The entry needs 4 bytes of id, 70,000 of text and the closing 0x03, more than 65,536 bytes,
    // so its end can never lie in the same area as its start.
    server->script().canned[9] = list_reply(le32(1) + std::string(70000, 'x') + "\x03", {}, false);
    server->script().canned[8] = server->script().canned[9];
    char** list;
    EXPECT_EQ(vd_net_list_answers(&list, 20), 0);
    EXPECT_EQ(list[0], nullptr);
    free_net_list((void**)list);

    // 65,535 bytes of text still fit beside their header.
    server->script().canned[9] = list_reply(le32(1) + std::string(65531, 'y') + "\x03", {{1000}, false}, false);
    // 4 bytes of id, 65,531 of text and the closing 0x03 make 65,536, exactly 64 KiB. This is the
    // accepted side of the limit.
    EXPECT_EQ(vd_net_list_answers(&list, 20), 1);
    EXPECT_EQ(strlen(list[0] + 4), 65531u);
    free_net_list((void**)list);
}

TEST_F(NetTest, RepliesCutShort) {
    struct Case {
        const char* what;
        std::string reply;
    } cases[] = {
        {"no empty chunk at the end", list_reply(le32(1) + "A\n", {}, false).substr(0, 2 + 8)},
        {"a chunk shorter than announced", le16(500) + "abc"},
        {"half a chunk length", std::string(1, '\x05')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server->script().canned[7] = c.reply;
        server->script().close_after_code = -1;
        // A pointer that is not null beforehand shows that the call itself clears it on failure.
        void** cats = (void**)1;
        // A reply cut short gives -1, unlike corrupt zlib data, which gives a count of 0 and an
        // empty list.
        EXPECT_EQ(vd_net_list_categories(&cats, 0), -1);
        EXPECT_EQ(cats, nullptr);
        EXPECT_EQ(server_socket, 0);
    }
}

TEST_F(NetTest, CategoryRequestRetriedOnceOnAStaleConnection) {
    server->store().categories = {{1, 0, "A"}};
    ASSERT_EQ(connect_to_server(), 0);
    // The login has to be done before the socket is broken, so that the request finds a connection
    // it takes for ready.
    ASSERT_EQ(ensure_server_login(), 0);
    // The kept socket is broken on our side only: its send fails, so the
    // request goes once more over a new connection.
    shutdown(server_socket, SHUT_WR);
    void** cats;
    EXPECT_EQ(vd_net_list_categories(&cats, 0), 1);
    free_net_list(cats);
    // One connection made by the test and one made by the retry; a third would mean more than one
    // repeat.
    EXPECT_EQ(server->connections(), 2);
}
