// Fuzz target: arbitrary bytes as user_cases.bin, the network's own training cases.
#include "fuzz_ann_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_read_ann_file("user_cases.bin", data, size);
    return 0;
}
