// Preparing the C library's heap for a load that allocates a great many
// small records at once.
#pragma once
#include <atomic>
#include <cstddef>
#include <thread>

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
// A large one is mapped from the kernel directly, with huge pages advised:
// its pages cost nothing until first written, and then one fault per two
// megabytes. Asking the C library for it instead would clear it whole when
// the heap's top could hold it, or first sweep every small block the heap
// holds freed (millions, after a large queue is emptied). Short of memory,
// it is xcalloc's.
void* heap_block(size_t bytes, bool* mapped);
void heap_block_free(void* block, size_t bytes, bool mapped);

// Makes the pages of a block from heap_block present on a thread of its
// own, a little ahead of a loader that fills the block from its start. The
// kernel clears every fresh page before its first write, and at a million
// items that clearing costs more than the loading itself: done beside the
// loader it is out of its way. A small or unmapped block is left alone.
class PageAhead {
public:
    PageAhead(void* block, size_t bytes, bool mapped);
    // Stops the threads; pages they made present past what was filled are given back.
    ~PageAhead();
    PageAhead(const PageAhead&) = delete;
    PageAhead& operator=(const PageAhead&) = delete;
    // The loader has filled the block's first `bytes`.
    void filled(size_t bytes) { filled_.store(bytes, std::memory_order_relaxed); }

private:
    void run();
    char* block_;                        // the block's start
    size_t bytes_;                       // its size
    std::atomic<size_t> filled_{0};      // bytes the loader has filled
    std::atomic<bool> stop_{false};      // the loader is done
    std::atomic<size_t> claimed_{0};     // bytes from the start that threads have taken on
    std::thread threads_[2];             // the threads, or none: a fresh page costs about
                                         // as much to clear as the loader takes to fill it
};
