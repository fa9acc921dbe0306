// MD5 against the RFC 1321 test suite, for the client's digest and for the
// test server's own, so the login check stands on two independent codes.
#include "netclient/md5.h"
#include "server/server_md5.h"
#include <gtest/gtest.h>
#include <string>

// Writes two lower-case digits for each byte, the high half first, so 0xD4 becomes "d4" and
// compares directly with the table.
static std::string hex(const unsigned char* d, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; i++) {
        s.push_back(digits[d[i] >> 4]);
        s.push_back(digits[d[i] & 15]);
    }
    return s;
}

static const struct {
    const char* input;
    const char* digest;
} rfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321VectorsOneShotAndByteByByte) {
    for (const auto& v : rfc1321) {
        std::string in = v.input;
        md5_state s;
        unsigned char d[16];
        md5_init(&s);
        md5_append(&s, in.data(), in.size());
        md5_finish(&s, d);
        EXPECT_EQ(hex(d, 16), v.digest) << "one shot: \"" << in << "\"";

        // The same state is used again after the finish, so the init has to reset all of it.
        md5_init(&s);
        // Single bytes make the digest collect a partial block between calls. For the empty input
        // nothing is appended at all.
        for (char c : in) md5_append(&s, &c, 1);
        md5_finish(&s, d);
        EXPECT_EQ(hex(d, 16), v.digest) << "byte by byte: \"" << in << "\"";

        std::string server = server_md5(in);
        EXPECT_EQ(hex((const unsigned char*)server.data(), 16), v.digest) << "test server: \"" << in << "\"";
    }
}

// Padding adds one marker byte and an 8-byte length. 55 + 9 = 64 still fits one block, while 56
// spills into a second; 119 and 120 are the same edge one block later.
TEST(Md5, BlockBoundariesAgreeWithIndependentDigest) {
    // Lengths around the 56- and 64-byte padding edges, fed in uneven pieces.
    for (size_t n : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::string in;
        // Steps of 7 wrap round through all 256 byte values in the longest input, NUL and bytes
        // above 127 among them.
        for (size_t i = 0; i < n; i++) in.push_back((char)(i * 7 + 3));
        md5_state s;
        unsigned char d[16];
        md5_init(&s);
        for (size_t pos = 0; pos < n;) {
            // Pieces vary from 1 to 13 bytes and the last is cut to what is left. For n = 55 they
            // are 1, 2, 4, 8, 3, 6, 12, 11 and 8, where the last would have been 9.
            size_t piece = (pos % 13) + 1 < n - pos ? (pos % 13) + 1 : n - pos;
            md5_append(&s, in.data() + pos, piece);
            pos += piece;
        }
        md5_finish(&s, d);
        EXPECT_EQ(std::string((const char*)d, 16), server_md5(in)) << n;
    }
}
