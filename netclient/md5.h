// MD5 message digest (RFC 1321), used by the server login.
#pragma once
#include <cstddef>
#include <cstdint>

struct md5_state {
    uint64_t count;      // bits fed so far
    uint32_t abcd[4];
    uint8_t buf[64];     // partial block
};

void md5_init(md5_state* state);
void md5_append(md5_state* state, const void* data, size_t length);
void md5_finish(md5_state* state, uint8_t digest[16]);
