// The allocator's small freed blocks merged a step at a time.
#include "framework/freed_blocks.h"

#include <cstdlib>

void mergeFreedBlocks() {
    // Asking for a large block makes the allocator merge the small ones
    // freed before.
    void* volatile block = malloc(4096);
    free(block);
}
