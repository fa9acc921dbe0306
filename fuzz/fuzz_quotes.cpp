// Fuzz target: arbitrary bytes as quotes.txt, read as the idle screen reads
// it (converted to UTF-8 when in another encoding), cleaned and a line picked.
#include "engine/paths.h"
#include "fuzz_readers.h"
#include "mainwin/lifecycle_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz_scratch_dir() + "quotes.txt";
    fuzz_write_file(path, data, size);
    bool recognised;
    std::string quotes = cleanQuotes(readQuotesText(fuzz_scratch_dir(), &recognised));
    if (!quotes.empty())
        for (time_t now : {time_t(0), time_t(1), time_t(1700000000), time_t(size)}) quoteLine(quotes, now);
    return 0;
}
