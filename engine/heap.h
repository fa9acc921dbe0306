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
