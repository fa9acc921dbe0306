// Little-endian numbers in byte buffers. The item files, the network's files
// and the server's wire all store numbers this way whatever the host's byte
// order, so every reader and writer goes through these.
#pragma once
#include <cstdint>
#include <cstring>

inline void le_put16(unsigned char* p, uint16_t v) {
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}
inline void le_put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (unsigned char)(v >> (8 * i));
}
inline uint16_t le_get16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }
inline uint32_t le_get32(const unsigned char* p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// IEEE single-precision floats travel as the little-endian u32 of their bits.
inline void le_put_float(unsigned char* p, float v) {
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    le_put32(p, bits);
}
inline float le_get_float(const unsigned char* p) {
    uint32_t bits = le_get32(p);
    float v;
    memcpy(&v, &bits, sizeof v);
    return v;
}
