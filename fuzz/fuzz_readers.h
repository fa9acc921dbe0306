// What the file-reader fuzz targets and their regression test share: one
// scratch folder per process, and for each format the reader followed by the
// writers over whatever state the reader left, then a reset of the engine.
#pragma once
#include "engine/bin_format.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "engine/xml_format.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// In memory where the system offers it: the writers sync every file they close.
inline const std::string& fuzz_scratch_dir() {
    static std::string dir = [] {
        static char made[64];
        for (const char* base : {"/dev/shm", "/tmp"}) {
            snprintf(made, sizeof made, "%s/tessavoran-fuzz-XXXXXX", base);
            if (mkdtemp(made)) break;
            made[0] = 0;
        }
        if (!made[0]) abort();
        atexit([] { std::filesystem::remove_all(made); });
        return std::string(made) + "/";
    }();
    return dir;
}

inline void fuzz_write_file(const std::string& path, const uint8_t* data, size_t size) {
    if (FILE* f = fopen(path.c_str(), "wb")) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
}

inline std::string fuzz_write_input(const uint8_t* data, size_t size) {
    std::string path = fuzz_scratch_dir() + "input";
    fuzz_write_file(path, data, size);
    return path;
}

inline void fuzz_start() {
    engine_reset();
    free_categories();
}

// The writers run over what the reader left; their bytes are not kept.
inline void fuzz_save_loaded() {
    save_bin("/dev/null");
    save_xml("/dev/null");
}

inline void fuzz_read_bin(const std::string& path) {
    fuzz_start();
    if (load_bin(path.c_str()) == 0) fuzz_save_loaded();
    engine_reset();
}

inline void fuzz_read_xml(const std::string& path) {
    fuzz_start();
    if (load_xml(path.c_str()) == 0) fuzz_save_loaded();
    engine_reset();
}

inline void fuzz_read_queue(const std::string& path) {
    engine_reset();
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", fuzz_scratch_dir().c_str());
    append_queue(path.c_str(), 0);
    save_queue();
    std::string out = fuzz_scratch_dir() + "export.txt";
    remove(out.c_str());
    tn_export_tn(out.c_str(), nullptr);
    engine_reset();
}
