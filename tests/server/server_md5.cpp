// A compact one-shot MD5: round constants derived from the sine, one loop over
// the 64 steps, the message padded in a string before hashing.
#include "server/server_md5.h"
#include <cmath>
#include <cstdint>

// The data is padded to whole 64-byte blocks, and each block is mixed into four running words,
// whose bytes are the digest. All state is local to the call.
std::string server_md5(const std::string& data) {
    static const int shifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    uint32_t k[64];
    // The first constant is |sin 1| times 2^32, cut to 0xd76aa478.
    for (int i = 0; i < 64; i++) k[i] = (uint32_t)(std::fabs(std::sin((double)(i + 1))) * 4294967296.0);

    std::string m = data;
    uint64_t bits = (uint64_t)data.size() * 8;
    // Padding leaves 8 bytes for the bit length: 3 bytes of data fill one block, while 56 bytes
    // need a second, since the 0x80 mark already takes the 57th place.
    m.push_back((char)0x80);
    while (m.size() % 64 != 56) m.push_back(0);
    for (int i = 0; i < 8; i++) m.push_back((char)(bits >> (8 * i)));

    uint32_t h[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    for (size_t block = 0; block < m.size(); block += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; i++) {
            w[i] = 0;
            // Words are little-endian: bytes 01 02 03 04 become 0x04030201.
            for (int b = 3; b >= 0; b--) w[i] = (w[i] << 8) | (uint8_t)m[block + 4 * i + b];
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
        for (int i = 0; i < 64; i++) {
            int round = i / 16;
            uint32_t f;
            int g;
            if (round == 0) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (round == 1) {
                f = (d & b) | (~d & c);
                // Each round takes the 16 words in another order; this one begins 1, 6, 11.
                g = (5 * i + 1) % 16;
            } else if (round == 2) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            uint32_t sum = a + f + k[i] + w[g];
            int s = shifts[round][i % 4];
            a = d;
            d = c;
            c = b;
            // A left rotation; s lies between 4 and 23, so neither shift reaches 32 bits.
            b = b + ((sum << s) | (sum >> (32 - s)));
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
    }
    std::string digest;
    for (uint32_t word : h)
        for (int i = 0; i < 4; i++) digest.push_back((char)(word >> (8 * i)));
    return digest;
}
