// The compressed channel: one zlib stream cut into u16-length chunks, sent by
// ccs_* and read on demand by ccr_*; failures unwind as net_exception.
#pragma once
#include <zlib.h>

// Thrown by the channel and the protocol steps, caught at the entry of the
// operation that opened the stream; the number names the failing step.
struct net_exception {
    int nr;
};
[[noreturn]] inline void net_raise(int nr) { throw net_exception{nr}; }

#define CCS_BUFFER_SIZE 16384
#define CCS_MIN_CHUNK 1460

struct ccs_stream {
    z_stream z;
    int socket;
    unsigned char* buffer;   // 2 length bytes, then CCS_BUFFER_SIZE bytes of chunk data
    int buffer_size;
    int finished;
    int pending;
    unsigned long input_counter;
    ccs_stream();
    ~ccs_stream();           // releases a stream abandoned by a net_exception
};

struct ccr_stream {
    z_stream z;
    int socket;
    unsigned char* chunk;
    int chunk_size;
    unsigned char* out;
    int out_size;
    int read_pos;
    int uncompressedSize;
    int stream_end;
    int active;
    ccr_stream();
    ~ccr_stream();
};

void ccs_init(ccs_stream* s, int socket, int strategy);
void ccs_sendData(ccs_stream* s, const void* data, int length);
void ccs_finish(ccs_stream* s);

void ccr_init(ccr_stream* s, int socket);
void ccr_get(ccr_stream* s, void* destination, int n);
void ccr_getString(ccr_stream* s, char** out);
void ccr_deinit(ccr_stream* s);
