// The training-case stream: the server's cases arrive as one zlib stream
// behind its compressed size and are cut into whole cases as they inflate.
#include "netclient/sync_cases.h"
#include "engine/log.h"
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "netclient/wire_io.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <zlib.h>

namespace {

// Received cases are bounded so that a hostile count cannot exhaust memory.
const int kMaxReceivedCases = 4 * 1024 * 1024;

}  // namespace

// Frees what the holder still has: the cases read so far when a raise cut the stream short,
// nothing after a hand-over, which leaves count at 0 and the array null.
received_cases::~received_cases() {
    for (int i = 0; i < count; i++) free(cases[i]);
    free(cases);
}

ucase** netsync_receiveUcases(int socket, int* count) {
    *count = 0;
    unsigned char size_bytes[4];
    if (read_netdata(socket, size_bytes, 4) != 4) net_raise(11129);
    u32 remaining = le_get32(size_bytes);
    if (remaining == 0) return nullptr;

    z_stream z;
    memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) net_raise(11127);
    struct inflate_owner {
        z_stream* z;
        ~inflate_owner() { inflateEnd(z); }
    } owner{&z};
    received_cases got;
    int capacity = 0;
    unsigned char in[1024], out[4096];
    int held = 0;   // bytes of an incomplete case at the start of `out`
    bool ended = false;
    while (!ended) {
        // Input that inflate left unread moves to the front, then the buffer is topped up. Reading
        // stops at the stated size, so whatever follows on the socket is left for the next reader.
        if (z.avail_in) memmove(in, z.next_in, z.avail_in);
        z.next_in = in;
        u32 room = (u32)sizeof in - z.avail_in;
        u32 want = std::min(room, remaining);
        if (want > 0) {
            if (read_netdata(socket, in + z.avail_in, (int)want) != (int)want) net_raise(11153);
            z.avail_in += want;
            remaining -= want;
        }
        z.next_out = out + held;
        z.avail_out = (uInt)(sizeof out - held);
        int r = inflate(&z, Z_SYNC_FLUSH);
        switch (r) {
        case Z_NEED_DICT: net_raise(11171);
        case Z_DATA_ERROR: net_raise(11173);
        case Z_MEM_ERROR: net_raise(11175);
        case Z_STREAM_ERROR: net_raise(11165);
        case Z_BUF_ERROR:
            // Running out of input is an error only when nothing was read this round and nothing
            // remains; otherwise the next round brings more.
            if (remaining == 0 && want == 0) net_raise(11153);   // the stated size ended before the stream
            break;
        case Z_STREAM_END: ended = true; break;
        }
        int have = (int)(sizeof out - z.avail_out);
        // A full buffer of 4096 bytes holds 204 cases of 20 bytes; the 16 bytes left over move to
        // the front and the next inflate writes behind them.
        int whole = have / UCASE_BYTES;
        for (int k = 0; k < whole; k++) {
            if (got.count >= kMaxReceivedCases) {
                log_error("netsync: more training cases than %d arrived\n", kMaxReceivedCases);
                net_raise(11198);
            }
            if (got.count == capacity) {
                capacity += 4097;
                ucase** grown = (ucase**)realloc(got.cases, (size_t)capacity * sizeof(ucase*));
                if (!grown) {
                    log_error("FATAL ERROR: cannot allocate memory\n");
                    exit(1);
                }
                got.cases = grown;
            }
            ucase* c = (ucase*)xmalloc(sizeof(ucase));
            ann_get_floats_le(c->v, out + k * UCASE_BYTES, 5);
            got.cases[got.count++] = c;
        }
        held = have - whole * UCASE_BYTES;
        memmove(out, out + whole * UCASE_BYTES, (size_t)held);
    }
    // The stream ended inside a case, so its length was no multiple of 20.
    if (held) net_raise(11197);
    // Both counts must be zero: bytes not yet read from the socket and bytes read but not used by
    // inflate. Otherwise the reader's place in the socket would not match the stated size.
    if (remaining || z.avail_in) {
        log_error("netsync: the training cases ended %u bytes before their stated size\n", remaining + z.avail_in);
        net_raise(11196);
    }
    *count = got.count;
    // Emptying the holder passes ownership to the caller; its destructor then finds nothing to
    // free.
    ucase** result = got.cases;
    got.cases = nullptr;
    got.count = 0;
    return result;
}
