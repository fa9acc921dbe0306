// The memory of the knowledge manager's tree entries: a million entries of
// one size, made a step at a time and freed a step at a time, lie in pages
// of their own, many to a page, instead of one heap block each with its
// header. Making an entry takes the next free place of a partly used run of
// pages; a run whose entries are all freed goes back to the system at once.
#pragma once
#include <cstddef>

namespace kmEntryPool {

// A place for one entry of `bytes` bytes (always the size of an entry).
void* take(size_t bytes);
// Gives back a place take() gave.
void give(void* place);
// The bytes the pool holds from the system now. A seam kept on purpose:
// tests and benchmarks read in it that freed runs go back to the system.
size_t mappedBytes();

}  // namespace kmEntryPool
