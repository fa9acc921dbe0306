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
// A block of `bytes` from the C library for a load's bulk (a whole file,
// an array of records), zeroed when asked; with huge pages advised over it
// when it is large, so that filling it faults once per two megabytes rather
// than once per page. Freed with free(); short of memory, it is xcalloc's.
void* heap_bulk_block(size_t bytes, bool zeroed);
// A zeroed block of `bytes` for a table that is looked up anywhere in it,
// *mapped telling how it was made; freed with heap_table_free with the same
// size and flag. A large one is mapped from the kernel directly, with huge
// pages: asking the C library for it would first sweep every small block it
// holds freed (millions, after a large queue is emptied).
void* heap_table_block(size_t bytes, bool* mapped);
void heap_table_free(void* block, size_t bytes, bool mapped);
