// Fuzz target: arbitrary bytes as elements.xml, read and written back.
#include "fuzz_readers.h"
#include "fuzz_silence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz_write_input(data, size);
    fuzz_quietly([&] { fuzz_read_xml(path); });
    return 0;
}
