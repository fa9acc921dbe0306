// What one server reply may make the client hold. The server is outside
// input: a few kilobytes of compressed stream can announce millions of
// records, so every list a reply builds is counted against these bounds and a
// reply beyond them is refused whole, before any of it reaches the database.
#pragma once
#include <cstddef>
#include <cstdint>

// Records: synchronisation commands of one import, databases of the
// ready-made list and item checksums of one of them, media names of one
// download. More than any real database holds (its items and queue together).
#define NET_MAX_REPLY_RECORDS (1u << 24)

// The bytes of the records a reply builds (texts, names and a fixed cost per
// record): a quarter of the physical memory, at most 1 GiB.
size_t default_reply_bytes();

// Bounds other than these (0 bytes: the default). A seam kept on purpose:
// tests and fuzz targets meet the bounds without replies of gigabytes.
void set_net_reply_limits(uint32_t records, size_t bytes);

// Counts one reply's records and their memory; `add` raises net_exception
// `nr`, after one log line naming `what`, once either bound is passed.
struct reply_budget {
    const char* what;
    int nr;
    uint32_t records = 0;
    size_t bytes = 0;
    reply_budget(const char* what_, int nr_) : what(what_), nr(nr_) {}
    // `records` more records holding `record_bytes` (0 records: more memory
    // for the last one).
    void add(size_t record_bytes, uint32_t records = 1);
    // Checks that `count` more records of `each` bytes would still fit, before
    // any of them is read.
    void expect(uint64_t count, size_t each) const;
};
