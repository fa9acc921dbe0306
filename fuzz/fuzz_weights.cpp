// Fuzz target: arbitrary bytes as weights.bin, the network's stored weights.
#include "fuzz_ann_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_read_ann_file("weights.bin", data, size);
    return 0;
}
