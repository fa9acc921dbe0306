// The fuzz targets' driver where libFuzzer is not linked (the test build):
// runs the target's entry point once on every file of the folders named, as
// libFuzzer runs it on a corpus, so that the sanitizers see each input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

// Arguments that begin with '-' are libFuzzer's flags (a target's
// initialisation may add some) and are left to it. A folder that is not
// there holds no input; a run of no input at all fails, as it proves nothing.
int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-') continue;
        fs::path named(argv[i]);
        if (fs::is_regular_file(named)) inputs.push_back(named);
        if (!fs::is_directory(named)) continue;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(named))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    if (inputs.empty()) {
        fprintf(stderr, "%s: no input in the folders named\n", argv[0]);
        return 1;
    }
    for (const fs::path& path : inputs) {
        printf("Running: %s\n", path.c_str());
        fflush(stdout);
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A block of exactly the input's size, as libFuzzer passes it, so that a read past its end is caught.
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    printf("Replayed %zu inputs\n", inputs.size());
    return 0;
}
