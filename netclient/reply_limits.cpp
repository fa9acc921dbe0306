// The bounds on one reply and the counter that enforces them.
#include "netclient/reply_limits.h"
#include "engine/log.h"
#include "netclient/channel.h"
#include <unistd.h>

namespace {

// Bookkeeping of one record beside its texts: the record, its list entry,
// allocator overhead.
const size_t kRecordCost = 64;

uint32_t max_records = NET_MAX_REPLY_RECORDS;
size_t max_bytes = 0;   // 0 = the default, computed on first use

size_t bytes_limit() {
    if (!max_bytes) max_bytes = default_reply_bytes();
    return max_bytes;
}

[[noreturn]] void refuse(const reply_budget& b, uint64_t records, uint64_t bytes) {
    log_error("%s: the server's reply holds more than a database can (%llu records, %llu bytes; at most %u and "
              "%zu); it is refused.\n",
              b.what, (unsigned long long)records, (unsigned long long)bytes, max_records, bytes_limit());
    net_raise(b.nr);
}

}  // namespace

// The product is formed in unsigned long long before the division. With 2 GiB of memory the
// quarter, 512 MiB, is returned; with 8 GiB the quarter would be 2 GiB, so the cap wins. When
// sysconf gives no usable figure, the cap stands alone.
size_t default_reply_bytes() {
    const size_t cap = (size_t)1 << 30;
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return cap;
    unsigned long long quarter = (unsigned long long)pages * (unsigned long long)page / 4;
    return quarter < cap ? (size_t)quarter : cap;
}

void set_net_reply_limits(uint32_t records, size_t bytes) {
    max_records = records;
    max_bytes = bytes;
}

void reply_budget::add(size_t record_bytes, uint32_t count) {
    // The record total is summed in 64 bits, so it cannot wrap below the bound. One record of 100
    // bytes adds 164; a count of 0 adds its bytes alone. Reaching a bound exactly still passes.
    uint64_t r = (uint64_t)records + count, b = (uint64_t)bytes + count * kRecordCost + record_bytes;
    if (r > max_records || b > bytes_limit()) refuse(*this, r, b);
    records = (uint32_t)r;
    bytes = (size_t)b;
}

void reply_budget::expect(uint64_t count, size_t each) const {
    // The totals stay as they are, so records that pass here must still be counted through add.
    uint64_t r = (uint64_t)records + count, b = (uint64_t)bytes + count * each;
    if (r > max_records || b > bytes_limit()) refuse(*this, r, b);
}
