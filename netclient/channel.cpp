// Compressed channel over the shared connection: deflate with sync flushes into
// chunks of at least 1460 bytes; inflate chunk by chunk as the reader asks.
#include "netclient/channel.h"
#include "netclient/connection.h"
#include "engine/le_bytes.h"
#include "engine/log.h"
#include <cstdlib>
#include <cstring>

// Failures leave the channel as a net_exception; its number tells the step that failed.
[[noreturn]] static void raise(int nr) { throw net_exception{nr}; }

// Zeroing gives a null buffer, which ccs_init can free, and finished = 1 keeps the destructor and
// ccs_finish away from a deflate state that does not exist yet.
ccs_stream::ccs_stream() { memset(this, 0, sizeof *this); finished = 1; }

ccs_stream::~ccs_stream() {
    if (!finished) deflateEnd(&z);
    free(buffer);
}

void ccs_init(ccs_stream* s, int socket, int strategy) {
    memset(&s->z, 0, sizeof s->z);
    int r = deflateInit2(&s->z, 9, Z_DEFLATED, 15, 9, strategy);
    if (r != Z_OK) log_error("%s(),deflateInit() returned %d\n", "ccs_init", r);
    s->socket = socket;
    free(s->buffer);
    // The two extra bytes in front hold the chunk length, so length and data go out in one send.
    s->buffer = (unsigned char*)xmalloc(2 + CCS_BUFFER_SIZE);
    s->buffer_size = CCS_BUFFER_SIZE;
    s->finished = 0;
    s->pending = 0;
    s->input_counter = 0;
}

// Sends the buffered chunk: its length in the two bytes in front, then the data.
static int send_chunk(ccs_stream* s, int ready) {
    le_put16(s->buffer, (uint16_t)ready);
    return send_netdata(s->socket, s->buffer, ready + 2) == ready + 2;
}

// Compresses behind the bytes still pending and sends a chunk once CCS_MIN_CHUNK bytes are ready.
// Less than that stays in the buffer for the next call or ccs_finish, even after a sync flush.
void ccs_sendData(ccs_stream* s, const void* data, int length) {
    s->z.next_in = (Bytef*)data;
    s->z.avail_in = (uInt)length;
    unsigned long c = s->input_counter;
    int flush = Z_NO_FLUSH;
    // input_counter holds the input since the last flush, and equals total_in until the first one.
    // The first flush therefore comes after 16384 bytes, later ones after 65536. With calls of
    // 10000 bytes, the third sees 20000 and flushes; the counter restarts at 0, and the eleventh
    // sees 70000 and flushes again. The flushing call's own bytes are not counted.
    if (c <= 16384 || (c != s->z.total_in && c <= 65536)) {
        s->input_counter = c + (unsigned long)length;
    } else {
        s->input_counter = 0;
        flush = Z_SYNC_FLUSH;
    }
    do {
        s->z.next_out = s->buffer + 2 + s->pending;
        s->z.avail_out = (uInt)(s->buffer_size - s->pending);
        int r = deflate(&s->z, flush);
        // Z_BUF_ERROR only says that no progress was possible, as when the previous round filled
        // the buffer exactly and nothing was left over.
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
            log_error("%s(),deflate() returned %d\n", "ccs_sendData", r);
            raise(10570);
        }
        int ready = s->buffer_size - (int)s->z.avail_out;
        if (ready < CCS_MIN_CHUNK) {
            s->pending = ready;
            return;
        }
        if (!send_chunk(s, ready)) raise(10579);
        s->pending = 0;
    } while (s->z.avail_out == 0);
}

// Ends the zlib stream and sends what is left, here also in chunks below CCS_MIN_CHUNK. Z_OK means
// the buffer filled up before the end, so another round follows. A second call returns at once.
void ccs_finish(ccs_stream* s) {
    if (s->finished) return;
    int r;
    do {
        s->z.next_out = s->buffer + 2 + s->pending;
        s->z.avail_out = (uInt)(s->buffer_size - s->pending);
        r = deflate(&s->z, Z_FINISH);
        if (r != Z_OK && r != Z_STREAM_END) raise(10507);
        int ready = s->buffer_size - (int)s->z.avail_out;
        if (ready > 0 && !send_chunk(s, ready)) raise(10513);
        s->pending = 0;
    } while (r != Z_STREAM_END);
    // Set before the cleanup so that the destructor does not end the deflate state again.
    s->finished = 1;
    deflateEnd(&s->z);
    free(s->buffer);
    s->buffer = nullptr;
}

ccr_stream::ccr_stream() { memset(this, 0, sizeof *this); }

// active is set from ccr_init until ccr_deinit reaches its cleanup, so a stream abandoned by an
// exception is still released here.
ccr_stream::~ccr_stream() {
    if (active) inflateEnd(&z);
    free(chunk);
    free(out);
}

// Grows a receiver buffer (contents kept); running out of memory breaks the stream.
static void grow(unsigned char** buffer, int* size, int wanted, int nr) {
    void* p = realloc(*buffer, (size_t)wanted);
    if (!p) raise(nr);
    *buffer = (unsigned char*)p;
    *size = wanted;
}

void ccr_init(ccr_stream* s, int socket) {
    memset(&s->z, 0, sizeof s->z);
    inflateInit(&s->z);
    s->socket = socket;
    free(s->chunk);
    free(s->out);
    s->chunk = (unsigned char*)xmalloc(4096);
    s->chunk_size = 4096;
    s->out = (unsigned char*)xmalloc(8192);
    s->out_size = 8192;
    s->read_pos = 0;
    s->uncompressedSize = 0;
    s->stream_end = 0;
    s->active = 1;
}

// The exception numbers of one place where inflate runs.
struct inflate_codes {
    int stream_error, need_dict, data_error, mem_error, other;
};
// Each set belongs to one origin of the input: left over from an earlier call, freshly read, or an
// empty chunk. raise_inflate also compares their addresses to choose what it logs.
static const inflate_codes held_input_codes = {10671, 10673, 10675, 10677, 10684};
static const inflate_codes new_chunk_codes = {10751, 10753, 10756, 10761, 10768};
static const inflate_codes empty_chunk_codes = {10725, 10709, 10711, 10714, 10725};

// Inflates the pending input into the free room behind the held bytes.
static int inflate_held(ccr_stream* s, int flush) {
    // Counts from the start of out, not from read_pos, so compact must have run before; otherwise
    // the new bytes would land on held ones.
    s->z.next_out = s->out + s->uncompressedSize;
    s->z.avail_out = (uInt)(s->out_size - s->uncompressedSize);
    int r = inflate(&s->z, flush);
    s->uncompressedSize = s->out_size - (int)s->z.avail_out;
    if (r == Z_STREAM_END) s->stream_end = 1;
    return r;
}

[[noreturn]] static void raise_inflate(const inflate_codes& codes, int r, int chunk_length) {
    switch (r) {
    case Z_STREAM_ERROR: raise(codes.stream_error);
    case Z_NEED_DICT: raise(codes.need_dict);
    case Z_DATA_ERROR:
        if (&codes == &new_chunk_codes) log_error("Z_DATA_ERROR in ccr_get(), chunkSize=%d\n", chunk_length);
        raise(codes.data_error);
    case Z_MEM_ERROR:
        if (&codes == &new_chunk_codes) log_error("Z_MEM_ERROR in ccr_get()\n");
        if (&codes == &empty_chunk_codes) log_error("Out of memory\n");
        raise(codes.mem_error);
    default: raise(codes.other);
    }
}

// The caller must make sure that n bytes are held; nothing is checked against uncompressedSize
// here.
static void hand_out(ccr_stream* s, void* destination, int n) {
    if (!s->out) raise(10784);
    memcpy(destination, s->out + s->read_pos, (size_t)n);
    s->read_pos += n;
    s->uncompressedSize -= n;
}

// Moves the bytes not yet handed out to the start of the output buffer.
static void compact(ccr_stream* s) {
    // The ranges may overlap, hence memmove. With 192 bytes held at read_pos 8000 of 8192, they
    // move to 0 and 8000 bytes become free behind them.
    if (s->uncompressedSize && s->read_pos) memmove(s->out, s->out + s->read_pos, (size_t)s->uncompressedSize);
    s->read_pos = 0;
}

// Returns 0 on a short read and leaves the exception number to the caller.
static int read_chunk_length(ccr_stream* s, int* length) {
    unsigned char b[2];
    if (read_netdata(s->socket, b, 2) != 2) return 0;
    *length = le_get16(b);
    return 1;
}

// Overwrites the previous chunk, so its input must be used up before.
static void read_chunk(ccr_stream* s, int length, int nr) {
    if (length > s->chunk_size) grow(&s->chunk, &s->chunk_size, length, nr);
    if (length && read_netdata(s->socket, s->chunk, length) != length) raise(nr);
    s->z.next_in = s->chunk;
    s->z.avail_in = (uInt)length;
}

// Serves n bytes from the held output if it can; otherwise inflates input, reading chunks as
// needed, until n are held. Bytes beyond n and unused input stay for the next call.
void ccr_get(ccr_stream* s, void* destination, int n) {
    if (n <= 0) return;
    if (n <= s->uncompressedSize) {
        hand_out(s, destination, n);
        return;
    }
    compact(s);
    if (n > s->out_size) grow(&s->out, &s->out_size, n, 10677);

    const inflate_codes* codes = &held_input_codes;
    int chunk_length = 0;
    int have_input = s->z.avail_in > 0;
    for (;;) {
        if (have_input) {
            int r = inflate_held(s, Z_SYNC_FLUSH);
            // There is room for output here, since out_size is at least n and fewer than n bytes
            // are held. Z_BUF_ERROR thus means the input is used up, and the next chunk is read.
            if (r == Z_BUF_ERROR) {
                have_input = 0;
                continue;
            }
            if (r != Z_OK && r != Z_STREAM_END) raise_inflate(*codes, r, chunk_length);
            if (s->uncompressedSize >= n) break;
            // The zlib stream is over but the caller wants more than it held.
            if (s->stream_end) raise(10734);
            continue;
        }
        if (!read_chunk_length(s, &chunk_length)) raise(10699);
        if (chunk_length > 0) {
            read_chunk(s, chunk_length, 10739);
            codes = &new_chunk_codes;
            have_input = 1;
            continue;
        }
        // An empty chunk: inflate finishes what the input so far allows.
        if (s->stream_end) raise(10703);
        for (;;) {
            int r = inflate_held(s, Z_FINISH);
            if (r == Z_STREAM_END) break;
            if (r != Z_OK && r != Z_BUF_ERROR) raise_inflate(empty_chunk_codes, r, 0);
            // With the output full instead, the buffer is doubled and inflate runs again, since
            // more may be waiting.
            if (s->z.avail_out != 0) break;   // input used up: no more output now
            grow(&s->out, &s->out_size, s->out_size * 2, 10714);
        }
        if (s->uncompressedSize >= n) break;
        if (s->stream_end) raise(10734);
    }
    hand_out(s, destination, n);
}

// Reads a two-byte little-endian length and then that many bytes. Length 0 gives an empty string.
// The caller owns the result, and *out is set only on success.
void ccr_getString(ccr_stream* s, char** out) {
    unsigned char b[2];
    ccr_get(s, b, 2);
    int length = le_get16(b);
    char* text = (char*)xmalloc((size_t)length + 1);
    try {
        ccr_get(s, text, length);
    } catch (...) {
        free(text);
        throw;
    }
    text[length] = 0;
    *out = text;
}

// Expects every byte to have been handed out and reads on to the end of the zlib stream, so that
// the connection is left behind its last chunk. Data turning up on the way raises an exception.
void ccr_deinit(ccr_stream* s) {
    // The end of the zlib stream may still sit in input already read, or come
    // in further chunks that carry no data (the sender's last flush).
    if (!s->stream_end && s->z.avail_in > 0) {
        compact(s);
        int before = s->uncompressedSize;
        int r = inflate_held(s, Z_SYNC_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) {
            log_error("ccr_deinit(), inflate() returned %d.\n", r);
            raise(10625);
        }
        if (s->uncompressedSize != before) {
            log_error("ccr_deinit(), 0==done. %d bytes left.\n", s->uncompressedSize - before);
            raise(10629);
        }
    }
    while (!s->stream_end) {
        int length;
        if (!read_chunk_length(s, &length)) {
            log_error("ccr_deinit(), cannot get chunkSize\n");
            raise(10611);
        }
        if (length > s->chunk_size) grow(&s->chunk, &s->chunk_size, length, 10615);
        if (length && read_netdata(s->socket, s->chunk, length) != length) {
            log_error("ccr_deinit(), cannot get chunk (chunkSize=%d)\n", length);
            raise(10615);
        }
        s->z.next_in = s->chunk;
        s->z.avail_in = (uInt)length;
        // Output goes to the start of the buffer because any byte of it is an error.
        // uncompressedSize stays untouched, so bytes held from before are still noticed after the
        // loop.
        s->z.next_out = s->out;
        s->z.avail_out = (uInt)s->out_size;
        int r = inflate(&s->z, Z_FINISH);
        int produced = s->out_size - (int)s->z.avail_out;
        if (produced) {
            log_error("ccr_deinit(), 0==done. %d bytes left.\n", produced);
            raise(10629);
        }
        if (r == Z_STREAM_END) {
            // Under Z_FINISH, Z_BUF_ERROR means the end has not been reached yet, so the next
            // chunk is read. After an empty chunk it is an error.
            s->stream_end = 1;
        } else if (length == 0 || r != Z_BUF_ERROR) {
            log_error("ccr_deinit(), inflate() returned %d.\n", r);
            raise(10625);
        }
    }
    if (s->uncompressedSize != 0) {
        log_error("ccr_deinit(): 0!=ccr->uncompressedSize\n");
        raise(10634);
    }
    // Cleared first, so that the destructor does not call inflateEnd again if the check below
    // raises.
    s->active = 0;
    if (inflateEnd(&s->z) != Z_OK) {
        log_error("ccr_deinit(): Z_OK!=inflateEnd()\n");
        raise(10638);
    }
    free(s->chunk);
    free(s->out);
    s->chunk = nullptr;
    s->out = nullptr;
}
