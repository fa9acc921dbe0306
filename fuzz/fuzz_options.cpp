// Fuzz target: arbitrary bytes as the options file ("-s"), loaded into the
// options as a start loads it and saved again as an exit saves it.
#include "framework/app.h"
#include "fuzz_readers.h"
#include "fuzz_silence.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = fuzz_scratch_dir() + "options.ini";
    fuzz_write_file(path, data, size);
    settingsFile = &path[0];
    fuzz_quietly([] {
        myApp* app = new myApp;
        app->loadSettings();
        app->saveSettings();
        delete app;
        free(startDataDir);
        startDataDir = nullptr;
    });
    return 0;
}
