// Preparing the C library's heap for a load that allocates a great many
// small records at once.
#pragma once
#include <cstddef>

// A load about to allocate about `bytes` in small blocks: the heap grows
// once by that much, and the kernel is asked to back the new stretch with
// huge pages. Small loads are left to the ordinary growth.
void heap_expect(size_t bytes);
// The load is over: later growth is ordinary again, and what it left
// unused may be given back.
void heap_expect_end();
// A zeroed block of `bytes` for a load's bulk (an array of records, the
// texts of a file) or for a table looked up anywhere in it, *mapped telling
// how it was made; freed with heap_block_free with the same size and flag.
// A large one is mapped from the kernel directly, from the start of a huge
// page and with huge pages advised: its pages cost nothing until first
// written, and then one fault per two megabytes. Asking the C library for it instead would clear it whole when
// the heap's top could hold it, or first sweep every small block the heap
// holds freed (millions, after a large queue is emptied). Short of memory,
// it is xcalloc's. With `huge` false the kernel's ordinary pages back it,
// each given (and cleared) at its first touch: for a table whose first
// touches come scattered over many short steps, where each huge page's
// clearing would fall whole on the step that touches it first.
void* heap_block(size_t bytes, bool* mapped, bool huge = true);
void heap_block_free(void* block, size_t bytes, bool mapped);
// `bytes` rounded up to whole huge pages: a stretch that far into a block
// from heap_block starts on a huge page, as the block does.
size_t heap_huge_pages(size_t bytes);

// Readies the pages of large blocks that one thread fills front to back
// (a load's records and texts) on a thread of its own, a few megabytes
// ahead of the filling: the kernel clears every fresh page before it is
// first written, and that clearing is otherwise the filling thread's. No
// byte is written: a page the filler reaches first is left to it. No page
// is readied past what the filler expects to fill, and those readied past
// what it filled in the end are given back. Small blocks are left alone.
class heap_ahead {
public:
    static const int kBlocks = 2;  // blocks followed at once
    // The blocks from heap_block, `bytes` long each; null for none (one
    // xcalloc made is not followed either).
    heap_ahead(void* const blocks[kBlocks], const size_t bytes[kBlocks]);
    ~heap_ahead();
    heap_ahead(const heap_ahead&) = delete;
    heap_ahead& operator=(const heap_ahead&) = delete;
    // The filler has filled used[i] bytes of block i from its start and
    // expects to fill about more[i] bytes more.
    void filled(const size_t used[kBlocks], const size_t more[kBlocks]);

private:
    struct state;
    state* s_;  // the readying thread and what it is told; null when none runs
};
