// Fuzz target: arbitrary bytes as the lock file of a folder: the process id
// read from it, then the folder opened (taking the lock over the stale file)
// and closed again.
#include "engine/dbfolder.h"
#include "fuzz_readers.h"
#include "fuzz_silence.h"
#include <sys/stat.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_quietly([&] {
        engine_reset();
        std::string folder = fuzz_scratch_dir() + "db/";
        mkdir(folder.c_str(), 0777);
        fuzz_write_file(folder + "lockfile", data, size);
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.c_str());
        read_lockfile_pid();
        if (!(vd_init(folder.c_str()) & (VD_LOCKED | VD_NOT_ACCESSIBLE))) vd_deinit(1);
        engine_reset();
    });
    return 0;
}
