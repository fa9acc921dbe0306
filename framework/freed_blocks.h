// Freeing many small blocks a step at a time without a long pause later.
#pragma once

// Merges the blocks freed since the last call, after a step that freed many:
// left to pile up, they are all merged at once by the next large allocation
// or release, which then holds the window for as long as they took to free.
void mergeFreedBlocks();
