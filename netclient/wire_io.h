// Little-endian fields on the compressed channel and in raw buffers, written
// field by field so that no record layout or host byte order leaks out.
#pragma once
#include "engine/items.h"
#include "engine/le_bytes.h"
#include "netclient/channel.h"

inline void ccs_put8(ccs_stream* s, unsigned v) {
    unsigned char b = (unsigned char)v;
    ccs_sendData(s, &b, 1);
}
inline void ccs_put16(ccs_stream* s, u16 v) {
    unsigned char b[2];
    le_put16(b, v);
    ccs_sendData(s, b, 2);
}
inline void ccs_put32(ccs_stream* s, u32 v) {
    unsigned char b[4];
    le_put32(b, v);
    ccs_sendData(s, b, 4);
}
inline void ccs_putBytes(ccs_stream* s, const void* data, int n) {
    if (n > 0) ccs_sendData(s, data, n);
}

inline unsigned ccr_get8(ccr_stream* s) {
    unsigned char b;
    ccr_get(s, &b, 1);
    return b;
}
inline u16 ccr_get16(ccr_stream* s) {
    unsigned char b[2];
    ccr_get(s, b, 2);
    return le_get16(b);
}
inline u32 ccr_get32(ccr_stream* s) {
    unsigned char b[4];
    ccr_get(s, b, 4);
    return le_get32(b);
}
