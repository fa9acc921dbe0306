// MD5 as RFC 1321 defines it: four rounds of sixteen steps over 64-byte blocks,
// little-endian words, the bit count in the final block.
#include "netclient/md5.h"
#include "engine/le_bytes.h"
#include <cstring>

// Computes a digest of data fed in pieces of any size. md5_init sets the start values, md5_append
// runs transform on each full 64-byte block and holds the rest in buf, and md5_finish pads that
// rest and writes the 16 bytes. The calls must come in that order on one md5_state, whose bit
// count also tells how many bytes wait in buf. md5_finish zeroes the state, so it needs md5_init
// before another use.
#define F(x, y, z) (((x) & (y)) | (~(x) & (z)))
#define G(x, y, z) (((x) & (z)) | ((y) & ~(z)))
#define H(x, y, z) ((x) ^ (y) ^ (z))
#define I(x, y, z) ((y) ^ ((x) | ~(z)))
// n must lie between 1 and 31, as a shift by 32 is undefined; the steps use 4 to 23.
#define ROTL(x, n) (((x) << (n)) | ((x) >> (32 - (n))))
// Changes just the first variable; transform shifts the roles of the four by one place per step,
// so each is rewritten every fourth step.
#define STEP(f, a, b, c, d, x, s, ac) \
    do { (a) += f((b), (c), (d)) + (x) + (uint32_t)(ac); (a) = ROTL((a), (s)) + (b); } while (0)

static void transform(uint32_t abcd[4], const uint8_t block[64]) {
    uint32_t a = abcd[0], b = abcd[1], c = abcd[2], d = abcd[3];
    uint32_t x[16];
    for (int i = 0; i < 16; i++)
        x[i] = le_get32(block + 4 * i);

    STEP(F, a, b, c, d, x[0], 7, 0xd76aa478);
    STEP(F, d, a, b, c, x[1], 12, 0xe8c7b756);
    STEP(F, c, d, a, b, x[2], 17, 0x242070db);
    STEP(F, b, c, d, a, x[3], 22, 0xc1bdceee);
    STEP(F, a, b, c, d, x[4], 7, 0xf57c0faf);
    STEP(F, d, a, b, c, x[5], 12, 0x4787c62a);
    STEP(F, c, d, a, b, x[6], 17, 0xa8304613);
    STEP(F, b, c, d, a, x[7], 22, 0xfd469501);
    STEP(F, a, b, c, d, x[8], 7, 0x698098d8);
    STEP(F, d, a, b, c, x[9], 12, 0x8b44f7af);
    STEP(F, c, d, a, b, x[10], 17, 0xffff5bb1);
    STEP(F, b, c, d, a, x[11], 22, 0x895cd7be);
    STEP(F, a, b, c, d, x[12], 7, 0x6b901122);
    STEP(F, d, a, b, c, x[13], 12, 0xfd987193);
    STEP(F, c, d, a, b, x[14], 17, 0xa679438e);
    STEP(F, b, c, d, a, x[15], 22, 0x49b40821);

    // Words are taken five apart from 1, modulo 16: 1, 6, 11, 0.
    STEP(G, a, b, c, d, x[1], 5, 0xf61e2562);
    STEP(G, d, a, b, c, x[6], 9, 0xc040b340);
    STEP(G, c, d, a, b, x[11], 14, 0x265e5a51);
    STEP(G, b, c, d, a, x[0], 20, 0xe9b6c7aa);
    STEP(G, a, b, c, d, x[5], 5, 0xd62f105d);
    STEP(G, d, a, b, c, x[10], 9, 0x02441453);
    STEP(G, c, d, a, b, x[15], 14, 0xd8a1e681);
    STEP(G, b, c, d, a, x[4], 20, 0xe7d3fbc8);
    STEP(G, a, b, c, d, x[9], 5, 0x21e1cde6);
    STEP(G, d, a, b, c, x[14], 9, 0xc33707d6);
    STEP(G, c, d, a, b, x[3], 14, 0xf4d50d87);
    STEP(G, b, c, d, a, x[8], 20, 0x455a14ed);
    STEP(G, a, b, c, d, x[13], 5, 0xa9e3e905);
    STEP(G, d, a, b, c, x[2], 9, 0xfcefa3f8);
    STEP(G, c, d, a, b, x[7], 14, 0x676f02d9);
    STEP(G, b, c, d, a, x[12], 20, 0x8d2a4c8a);

    // Words are taken three apart from 5: 5, 8, 11, 14, 1.
    STEP(H, a, b, c, d, x[5], 4, 0xfffa3942);
    STEP(H, d, a, b, c, x[8], 11, 0x8771f681);
    STEP(H, c, d, a, b, x[11], 16, 0x6d9d6122);
    STEP(H, b, c, d, a, x[14], 23, 0xfde5380c);
    STEP(H, a, b, c, d, x[1], 4, 0xa4beea44);
    STEP(H, d, a, b, c, x[4], 11, 0x4bdecfa9);
    STEP(H, c, d, a, b, x[7], 16, 0xf6bb4b60);
    STEP(H, b, c, d, a, x[10], 23, 0xbebfbc70);
    STEP(H, a, b, c, d, x[13], 4, 0x289b7ec6);
    STEP(H, d, a, b, c, x[0], 11, 0xeaa127fa);
    STEP(H, c, d, a, b, x[3], 16, 0xd4ef3085);
    STEP(H, b, c, d, a, x[6], 23, 0x04881d05);
    STEP(H, a, b, c, d, x[9], 4, 0xd9d4d039);
    STEP(H, d, a, b, c, x[12], 11, 0xe6db99e5);
    STEP(H, c, d, a, b, x[15], 16, 0x1fa27cf8);
    STEP(H, b, c, d, a, x[2], 23, 0xc4ac5665);

    // Words are taken seven apart from 0: 0, 7, 14, 5.
    STEP(I, a, b, c, d, x[0], 6, 0xf4292244);
    STEP(I, d, a, b, c, x[7], 10, 0x432aff97);
    STEP(I, c, d, a, b, x[14], 15, 0xab9423a7);
    STEP(I, b, c, d, a, x[5], 21, 0xfc93a039);
    STEP(I, a, b, c, d, x[12], 6, 0x655b59c3);
    STEP(I, d, a, b, c, x[3], 10, 0x8f0ccc92);
    STEP(I, c, d, a, b, x[10], 15, 0xffeff47d);
    STEP(I, b, c, d, a, x[1], 21, 0x85845dd1);
    STEP(I, a, b, c, d, x[8], 6, 0x6fa87e4f);
    STEP(I, d, a, b, c, x[15], 10, 0xfe2ce6e0);
    STEP(I, c, d, a, b, x[6], 15, 0xa3014314);
    STEP(I, b, c, d, a, x[13], 21, 0x4e0811a1);
    STEP(I, a, b, c, d, x[4], 6, 0xf7537e82);
    STEP(I, d, a, b, c, x[11], 10, 0xbd3af235);
    STEP(I, c, d, a, b, x[2], 15, 0x2ad7d2bb);
    STEP(I, b, c, d, a, x[9], 21, 0xeb86d391);

    // Added to the earlier state rather than replacing it, so the result depends on the blocks
    // before this one too.
    abcd[0] += a;
    abcd[1] += b;
    abcd[2] += c;
    abcd[3] += d;
    // The words are a copy of the input, which for a login includes the password.
    memset(x, 0, sizeof x);
}

void md5_init(md5_state* state) {
    state->count = 0;
    state->abcd[0] = 0x67452301;
    state->abcd[1] = 0xefcdab89;
    state->abcd[2] = 0x98badcfe;
    state->abcd[3] = 0x10325476;
}

void md5_append(md5_state* state, const void* data, size_t length) {
    const uint8_t* p = (const uint8_t*)data;
    // count is in bits; divided by 8 and taken modulo 64 it gives the bytes waiting in buf.
    size_t used = (size_t)(state->count >> 3) & 63;
    state->count += (uint64_t)length << 3;
    // With 60 bytes waiting and 10 added, 4 complete the block and 6 go to the start of buf.
    if (used) {
        size_t take = 64 - used < length ? 64 - used : length;
        memcpy(state->buf + used, p, take);
        p += take;
        length -= take;
        if (used + take < 64) return;
        transform(state->abcd, state->buf);
    }
    for (; length >= 64; p += 64, length -= 64) transform(state->abcd, p);
    if (length) memcpy(state->buf, p, length);
}

void md5_finish(md5_state* state, uint8_t digest[16]) {
    static const uint8_t pad[64] = {0x80};
    uint8_t bits[8];
    // Taken before the padding, because md5_append adds the padding to count as well.
    for (int i = 0; i < 8; i++) bits[i] = (uint8_t)(state->count >> (8 * i));
    size_t used = (size_t)(state->count >> 3) & 63;
    // Leaves exactly 8 bytes free in the last block: 20 waiting bytes get 36 of padding, while 60
    // get 60 and run into a further block.
    md5_append(state, pad, used < 56 ? 56 - used : 120 - used);
    md5_append(state, bits, 8);
    for (int i = 0; i < 4; i++) le_put32(digest + 4 * i, state->abcd[i]);
    memset(state, 0, sizeof *state);
}
