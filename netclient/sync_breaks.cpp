// Breaks for the windows in a synchronisation's long steps.
#include "netclient/sync_breaks.h"
#include "netclient/connection.h"

namespace {
// A part's length: well inside what a window may take to answer, counted in
// wall time, which a busy machine only lengthens beside the processor time.
const auto kPart = std::chrono::milliseconds(8);
// A part of a step that frees.
const auto kFreeingPart = std::chrono::milliseconds(3);
// Records between two readings of the clock: each costs far less than a
// reading.
const unsigned kAskedPerReading = 32;
// Records a part holds when a test set it; 0 = parts by time.
unsigned part_records = 0;
// When the running part began: at the last break, whichever step took it,
// so that a step begun right after another's last part does not add a
// whole part of its own to it.
std::chrono::steady_clock::time_point part_start;
}  // namespace

void set_sync_part_records(unsigned records) { part_records = records; }

sync_breaks::sync_breaks(sync_part kind) : part(kind == sync_part::freeing ? kFreeingPart : kPart) {}

bool sync_breaks::due() {
    if (part_records) return ++asked % part_records == 0;
    if (++asked % kAskedPerReading) return false;
    return std::chrono::steady_clock::now() - part_start >= part;
}

void sync_breaks::take() {
    if (net_idle_callback) net_idle_callback();
    part_start = std::chrono::steady_clock::now();
}
