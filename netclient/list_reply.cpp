// List replies: u16-length chunks of one zlib stream ended by an empty chunk;
// the inflated bytes are cut into entries at their terminator byte.
#include "netclient/list_reply.h"
#include "netclient/connection.h"
#include "netclient/online.h"
#include "netclient/wire_io.h"
#include "engine/log.h"
#include <cstdlib>
#include <cstring>
#include <zlib.h>

// Turns chunked replies into separate allocations by way of one fixed area. For lists,
// read_list_reply passes each data chunk to inflate_chunk and each empty one to flush_stream; both
// then let take_entries move whole entries into an entry_list and leave the unfinished tail at the
// front of the area. The tail's length, kept, and the stream_end flag carry over from chunk to
// chunk. read_answer_reply reads the same kind of chunks but gathers one text without cutting it.
#define LIST_AREA 65536
// The largest value a u16 length can hold, so a chunk of any announced length fits the buffer.
#define MAX_CHUNK 65535

// header counts the leading bytes of an entry that are not searched for the terminator;
// goes_on_after_error keeps the reading going past a zlib failure.
struct list_format {
    const char* function;
    int header;
    char terminator;
    int first_capacity;
    int goes_on_after_error;
};

// Indexed by net_list_kind, so the rows must stay in the order of that enum.
static const list_format formats[] = {
    {"vd_net_list_categories", NET_CAT_ENTRY_TEXT, 0x0A, 8, 1},
    {"vd_net_list_questions", NET_QUESTION_ENTRY_TEXT, 0x03, 32, 0},
    {"vd_net_list_answers", NET_ANSWER_ENTRY_TEXT, 0x03, 16, 0},
};

static const char* zlib_error_name(int r) {
    switch (r) {
    case Z_DATA_ERROR: return "Z_DATA_ERROR";
    case Z_NEED_DICT: return "Z_NEED_DICT";
    case Z_MEM_ERROR: return "Z_MEM_ERROR";
    default: return "Z_STREAM_ERROR";
    }
}

// Z_BUF_ERROR means no progress for want of input or room, which is normal between chunks.
// Z_NEED_DICT is positive, so a test for negative results would miss it.
static int is_zlib_failure(int r) { return r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR; }

// A failed questions chunk logs vd_net_list_questions(),Z_DATA_ERROR,A1; the last digit is 0 when
// the failure came at an empty chunk.
static void log_list_error(const char* function, int r, int data_chunk) {
    const char* blank = (r == Z_MEM_ERROR && data_chunk && !strcmp(function, "vd_net_list_answers")) ? " " : "";
    log_error("%s(),%s%s,A%d\n", function, zlib_error_name(r), blank, data_chunk);
}

static int read_u16(int socket, int* value) {
    unsigned char b[2];
    if (read_netdata(socket, b, 2) != 2) return 0;
    *value = le_get16(b);
    return 1;
}

// Growing null-terminated array of entry pointers.
struct entry_list {
    void** items = nullptr;
    int count = 0;
    int capacity = 0;

    // Keeps one slot free for the closing null: with capacity 8, the eighth entry finds count 7
    // and doubles the array to 16 first. The capacity must start above zero, or doubling would not
    // enlarge it.
    void append(void* entry) {
        if (count >= capacity - 1) {
            void** bigger = (void**)xmalloc(sizeof(void*) * (size_t)capacity * 2);
            memcpy(bigger, items, sizeof(void*) * (size_t)capacity);
            free(items);
            items = bigger;
            capacity *= 2;
        }
        items[count++] = entry;
        items[count] = nullptr;
    }
    void drop_entries() {
        for (int i = 0; i < count; i++) free(items[i]);
        count = 0;
        items[0] = nullptr;
    }
};

// Cuts the complete entries out of area[0..filled) and moves the unfinished
// tail to the start; returns the tail's length.
static int take_entries(const list_format& f, char* area, int filled, entry_list& list) {
    area[filled] = 0;
    int pos = 0;
    while (filled - pos > f.header) {
        // The search starts behind the header, so a header byte equal to the terminator does not
        // cut the entry. With a header of 4 and the text ab, the terminator is at offset 6 and
        // size is 7, closing zero included.
        char* end = (char*)memchr(area + pos + f.header, f.terminator, (size_t)(filled - pos - f.header));
        if (!end) break;
        *end = 0;
        size_t size = (size_t)(end - (area + pos)) + 1;
        void* entry = xmalloc(size);
        memcpy(entry, area + pos, size);
        list.append(entry);
        pos = (int)(end - area) + 1;
    }
    if (pos) memmove(area, area + pos, (size_t)(filled - pos));
    return filled - pos;
}

namespace {
struct list_reader {
    z_stream z;
    char* area = (char*)xmalloc(LIST_AREA + 1);
    unsigned char* chunk = (unsigned char*)xmalloc(MAX_CHUNK);
    list_reader() {
        // Null allocator fields make zlib use its default allocation functions.
        memset(&z, 0, sizeof z);
        inflateInit(&z);
    }
    ~list_reader() {
        inflateEnd(&z);
        free(area);
        free(chunk);
    }
};
}  // namespace

// What a part of the reply leaves the reading to do.
enum reply_part { REPLY_GOES_ON, REPLY_ENDED, REPLY_BROKEN };

// The empty chunk: what zlib still holds goes into the area, finished, and
// its whole entries are taken; the reply ends once nothing more comes out.
static reply_part flush_stream(const list_format& f, list_reader& r, entry_list& list, int& kept, int& stream_end) {
    if (stream_end) return REPLY_ENDED;
    r.z.next_out = (Bytef*)r.area + kept;
    r.z.avail_out = (uInt)(LIST_AREA - kept);
    int z = inflate(&r.z, Z_FINISH);
    if (z == Z_STREAM_END) stream_end = 1;
    int produced = LIST_AREA - kept - (int)r.z.avail_out;
    if (is_zlib_failure(z)) {
        log_list_error(f.function, z, 0);
        if (!f.goes_on_after_error) return REPLY_BROKEN;
    }
    if (!produced && !kept) return REPLY_ENDED;
    kept = take_entries(f, r.area, kept + produced, list);
    return REPLY_GOES_ON;
}

// A chunk of `length` bytes read into r.chunk, inflated into the area as
// long as it fills it, its whole entries taken each time.
static reply_part inflate_chunk(const list_format& f, list_reader& r, entry_list& list, int length, int& kept,
                                int& stream_end) {
    r.z.next_in = r.chunk;
    r.z.avail_in = (uInt)length;
    int filled;
    do {
        // An entry that does not end within the whole area cannot be held.
        if (kept == LIST_AREA) return REPLY_BROKEN;
        r.z.next_out = (Bytef*)r.area + kept;
        r.z.avail_out = (uInt)(LIST_AREA - kept);
        int z = inflate(&r.z, Z_NO_FLUSH);
        if (z == Z_STREAM_END) stream_end = 1;
        // A full area can mean that zlib holds more output. A chunk inflating to 100000 bytes
        // fills the 65536 first; if a tail of 20 is kept, the second pass has room for 65516 and
        // gets the remaining 34464.
        filled = r.z.avail_out == 0;
        int produced = LIST_AREA - kept - (int)r.z.avail_out;
        if (is_zlib_failure(z)) {
            log_list_error(f.function, z, 1);
            // For categories the rest of this chunk is given up, with what this call produced,
            // while entries taken earlier stay in the list.
            return f.goes_on_after_error ? REPLY_GOES_ON : REPLY_BROKEN;
        }
        kept = take_entries(f, r.area, kept + produced, list);
    } while (filled);
    return REPLY_GOES_ON;
}

int read_list_reply(int socket, net_list_kind kind, void*** list_out, int questions_parent) {
    const list_format& f = formats[kind];
    list_reader r;
    entry_list list;
    list.capacity = f.first_capacity;
    list.items = (void**)xmalloc(sizeof(void*) * (size_t)list.capacity);
    list.items[0] = nullptr;
    int kept = 0, stream_end = 0, questions_sent = 0;
    reply_part part = REPLY_GOES_ON;
    while (part == REPLY_GOES_ON) {
        int length;
        if (!read_u16(socket, &length)) {
            part = REPLY_BROKEN;
        } else if (length == 0) {
            part = flush_stream(f, r, list, kept, stream_end);
        } else {
            // Sent between the length and the bytes of the first data chunk; a category reply
            // without data chunks sends no request.
            if (questions_parent && !questions_sent) {
                unsigned char request[5] = {REQ_LIST_QUESTIONS};
                le_put32(request + 1, (u32)questions_parent);
                questions_sent = 1;
                if (send_netdata(socket, request, 5) != 5) {
                    part = REPLY_BROKEN;
                    break;
                }
            }
            part = read_netdata(socket, r.chunk, length) != length
                       ? REPLY_BROKEN
                       : inflate_chunk(f, r, list, length, kept, stream_end);
        }
    }
    if (part == REPLY_BROKEN) {
        list.drop_entries();
        // Categories give a null list on failure; the other kinds give the emptied array, still
        // allocated and null-terminated.
        if (kind == NET_LIST_CATEGORIES) {
            free(list.items);
            *list_out = nullptr;
            return -1;
        }
        *list_out = list.items;
        return -1;
    }
    *list_out = list.items;
    return list.count;
}

int read_answer_reply(int socket, char** answer) {
    z_stream z;
    memset(&z, 0, sizeof z);
    inflateInit(&z);
    unsigned char* chunk = (unsigned char*)xmalloc(MAX_CHUNK);
    char* text = (char*)xmalloc(LIST_AREA + 1);
    int held = 0, stream_end = 0, result = 0;

    for (;;) {
        int length;
        if (!read_u16(socket, &length) || (length && read_netdata(socket, chunk, length) != length)) {
            result = -1;
            break;
        }
        if (length == 0 && stream_end) break;
        z.next_in = chunk;
        z.avail_in = (uInt)length;
        z.next_out = (Bytef*)text + held;
        z.avail_out = (uInt)(LIST_AREA - held);
        int r = inflate(&z, Z_FINISH);
        if (r == Z_STREAM_END) stream_end = 1;
        held = LIST_AREA - (int)z.avail_out;
        if (is_zlib_failure(r)) {
            log_error("vd_net_get_answer(),%s,A%d\n", zlib_error_name(r), length ? 1 : 0);
            result = -1;
            break;
        }
        // An answer longer than the whole area is not an item text.
        if (z.avail_out == 0 && !stream_end) {
            result = -1;
            break;
        }
    }
    // An empty answer leaves the caller's pointer untouched, so it needs a value beforehand. A
    // zero byte inside the text ends the copy there.
    if (result == 0 && held) {
        text[held] = 0;
        *answer = xstrdup(text);
    }
    inflateEnd(&z);
    free(chunk);
    free(text);
    return result;
}
