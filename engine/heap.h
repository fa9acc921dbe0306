// Preparing the C library's heap for a load that allocates a great many
// small records at once.
#pragma once
#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <thread>
#include <vector>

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

// Makes the pages of blocks from heap_block present on threads of their
// own, a little ahead of a loader that fills each block from its start. The
// kernel clears every fresh page before its first write, and at a million
// items that clearing costs more than the loading itself: done beside the
// loader, by a few processors at once, it is out of its way. Small or
// unmapped blocks are left alone.
class PageAhead {
public:
    // A block as heap_block gave it.
    struct Block {
        void* start;
        size_t bytes;
        bool mapped;
    };
    explicit PageAhead(std::initializer_list<Block> blocks);
    // Stops the threads; pages they made present past what was filled are given back.
    ~PageAhead();
    PageAhead(const PageAhead&) = delete;
    PageAhead& operator=(const PageAhead&) = delete;
    // The loader has filled the first `bytes` of the block at `index` (in the order given).
    void filled(size_t index, size_t bytes) { streams_[index].filled.store(bytes, std::memory_order_relaxed); }

private:
    struct Stream {
        char* start = nullptr;             // the block's start
        size_t bytes = 0;                  // its size; 0 for a block left alone
        std::atomic<size_t> filled{0};     // bytes the loader has filled
        std::atomic<size_t> claimed{0};    // bytes from the start that threads have taken on
    };
    void run();
    static const int kMostBlocks = 2;  // blocks one loader fills at once
    Stream streams_[kMostBlocks];      // the blocks, in the order given
    std::atomic<bool> stop_{false};    // the loader is done
    std::vector<std::thread> threads_; // the threads, none when no block is worth them
};
