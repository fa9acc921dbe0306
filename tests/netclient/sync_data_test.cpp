// Checksums, the id index and the training-case stream, without a server:
// checked against values built by hand and against the test server's own
// independent checksums.
#include "sync_fixture.h"
#include <sys/socket.h>
#include <thread>

namespace {

TEST_F(SyncTest, ChecksumsMatchHandBuiltBytes) {
    // 0xCBF43926 is the standard check value of CRC-32 for these nine digits, so it pins the
    // polynomial, the initial value and the final inversion.
    EXPECT_EQ(crc_text("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc_text(""), 0u);
    elem* e = add_elem("q", "a", 0x0102, 7, 3);
    // Nearly every field gets a value of its own, and the wider ones differ in each byte, so a
    // swapped field or byte order changes the checksum.
    e->stmtrpt = 0x0304;
    e->livl = 5;
    e->rllivl = 6;
    e->ivl = 0x0708;
    e->rp = 9;
    e->gr = 4;
    e->sstick = 0x0A0B0C0D;
    e->hstick = 0x11223344;
    // Eight 16-bit fields, then the two 32-bit sticks, low byte first: 8 * 2 + 2 * 4 = 24 bytes,
    // with 0x0102 stored as 02 01. The id 7 and the texts are not among them.
    const unsigned char bytes[24] = {0x02, 0x01, 0x04, 0x03, 3, 0, 5, 0, 6, 0, 0x08, 0x07,
                                     9,    0,    4,    0,    0x0D, 0x0C, 0x0B, 0x0A, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(crc_elem_fields(e), server_crc(std::string((const char*)bytes, sizeof bytes)));
    ServerItem same{"q", "a", {0x0102, 0x0304, 3, 5, 6, 0x0708, 9, 4}, 0x0A0B0C0D, 0x11223344};
    EXPECT_EQ(crc_elem_fields(e), server_fields_crc(same));
}

TEST_F(SyncTest, CategoryChecksumRunsFromTheLastCategoryAndSkipsIds) {
    int words = find_or_add_cat("Words", 0);
    find_or_add_cat("Verbs", words);
    categories[words]->abgclr = 0xFF00FF;
    categories[words]->aimg = xstrdup("imgs/a.png");
    categories[words]->afont = xstrdup("Sans,100");
    std::vector<ServerCategory> mirror;
    for (int i = 0; i < categories_count; i++) {
        ServerCategory c;
        c.name = categories[i]->name;
        // Only the slots set above are filled; the array positions must match the order in which
        // the server's checksum reads them.
        c.colours[1] = categories[i]->abgclr;
        c.parent = categories[i]->parent;
        c.strings[1] = categories[i]->aimg ? categories[i]->aimg : "";
        c.strings[3] = categories[i]->afont ? categories[i]->afont : "";
        mirror.push_back(c);
    }
    u32 crc = crc_categories();
    EXPECT_EQ(crc, server_categories_crc(mirror));
    // An id is local numbering, so changing it must leave the checksum alone, while the order of
    // the categories counts.
    categories[1]->id = 99;
    EXPECT_EQ(crc_categories(), crc);
    swap_cats(1, 2);
    EXPECT_NE(crc_categories(), crc);
}

// Writes `bytes` from a thread into one end of a socket pair and reads the
// training cases from the other.
std::vector<std::vector<float>> receive_cases(const std::string& bytes, int* count, int* exception) {
    int pair[2];
    socketpair(AF_UNIX, SOCK_STREAM, 0, pair);
    // Writing needs its own thread: a stream larger than the socket buffer would block here before
    // the reading began.
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(pair[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += (size_t)n;
        }
        // Ends the stream, so a reader that expects more bytes than were sent gets an end of file
        // instead of waiting.
        shutdown(pair[1], SHUT_WR);
    });
    std::vector<std::vector<float>> out;
    *exception = 0;
    try {
        ucase** cases = netsync_receiveUcases(pair[0], count);
        for (int i = 0; i < *count; i++) {
            out.emplace_back(cases[i]->v, cases[i]->v + 5);
            free(cases[i]);
        }
        free(cases);
    } catch (const net_exception& e) {
        *exception = e.nr;
    }
    // The thread still uses `bytes` and pair[1], so it must end before the sockets are closed.
    writer.join();
    close(pair[0]);
    close(pair[1]);
    return out;
}

TEST_F(SyncTest, TrainingCaseStreamAcrossManyBlocks) {
    std::string raw;
    // 5000 cases of five 4-byte floats make 100000 bytes; the last value is 24999 % 1000 / 1000 =
    // 0.999.
    for (int i = 0; i < 5000; i++)
        for (int v = 0; v < 5; v++) raw += lef32((float)((i * 5 + v) % 1000) / 1000.0f);
    int count, exception;
    auto got = receive_cases(le32((u32)zlib_compress(raw, 0).size()) + zlib_compress(raw, 0), &count, &exception);
    ASSERT_EQ(exception, 0);
    ASSERT_EQ(count, 5000);
    EXPECT_EQ(got[4999][4], (float)((4999 * 5 + 4) % 1000) / 1000.0f);

    got = receive_cases(le32(0), &count, &exception);
    EXPECT_EQ(exception, 0);
    EXPECT_EQ(count, 0);

    // A stream that ends inside a case, and one shorter than its stated size.
    std::string partial = zlib_compress(raw.substr(0, 30));
    // 30 bytes hold one case of 20 and half of a second.
    receive_cases(le32((u32)partial.size()) + partial, &count, &exception);
    EXPECT_EQ(exception, 11197);
    std::string whole = zlib_compress(raw.substr(0, 40));
    // 40 bytes are two whole cases, so only the stated size, 10 too large, can cause the error.
    receive_cases(le32((u32)whole.size() + 10) + whole, &count, &exception);
    EXPECT_EQ(exception, 11153);
}

}  // namespace
