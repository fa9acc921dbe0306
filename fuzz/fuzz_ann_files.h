// What the fuzz targets of the network's two files share: the bytes as the
// file of that name in the scratch folder, the network started on it as a
// database open starts it, asked for intervals, trained by gradings, its
// cases cleaned up and both files written back.
#pragma once
#include "engine/ann.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "fuzz_readers.h"
#include "fuzz_silence.h"

inline void fuzz_read_ann_file(const char* name, const uint8_t* data, size_t size) {
    fuzz_quietly([&] {
        engine_reset();
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", fuzz_scratch_dir().c_str());
        std::string path = fuzz_scratch_dir() + name;
        fuzz_write_file(path, data, size);
        vd_nn_init();
        for (u16 grade = 0; grade <= 5; grade++) {
            ann_interval(3, 5, 2, grade);
            feedback_to_ann(4, 4, 3, 3, 4, 5, grade);
        }
        is_it_bad_ucase();
        save_user_cases();
        save_weights();
        remove(path.c_str());
        engine_reset();
    });
}
