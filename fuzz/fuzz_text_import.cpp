// Arbitrary bytes as an import file: encoding guess and the reading as
// UTF-8, format guess, then every importer; and the bounded edit test against the full
// distance on the same bytes taken as two texts.
#include "engine/categories.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/qa_formats.h"
#include "engine/queue_import.h"
#include "engine/tagged_text.h"
#include "engine/textsim.h"
#include "fuzz_silence.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// Each run empties the engine, writes the input to one file and lets the encoding guess, the
// format guess and four importers read it in turn, with no reset between importers, so each adds
// to what the earlier ones left. The edit-distance check then works on the raw bytes alone.
static std::string folder;

static void remove_folder() {
    if (system(("rm -rf '" + folder + "'").c_str()) != 0) fprintf(stderr, "cannot remove %s\n", folder.c_str());
}

static const std::string& temp_folder() {
    if (folder.empty()) {
        char tmpl[] = "/tmp/fuzz_text_import_XXXXXX";
        folder = std::string(mkdtemp(tmpl)) + "/";
        // Registered once, after the folder string was constructed, so at exit the handler runs
        // before that string is destroyed.
        atexit(remove_folder);
    }
    return folder;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine_reset();
    create_root_cat();
    std::string in = temp_folder() + "in.txt";
    FILE* f = fopen(in.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    fuzz_quietly([&] {
        text_file text(in.c_str());
        text.detect_encoding(SIZE_MAX);
        if (FILE* stream = text.open_stream()) {
            import_format_guess(stream).step(SIZE_MAX);
            close_read_stream(stream, in.c_str());
            for (int format : {IMPORT_FORMAT_QA, IMPORT_FORMAT_TAB, IMPORT_FORMAT_CSV, IMPORT_FORMAT_TAGGED}) {
                queue_import job(text, format, 0);
                job.step(SIZE_MAX);
            }
        }
    });

    // Two equal texts of at most 64 symbols: 9 bytes give 4 and 4, the last unused.
    size_t half = size / 2 > 64 ? 64 : size / 2;
    std::vector<uint32_t> a(data, data + half), b(data + half, data + 2 * half);
    // Four symbols make matches frequent, so small distances occur.
    for (auto& c : a) c &= 3;
    for (auto& c : b) c &= 3;
    int d = edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size());
    // With d = 3, bounds 0 to 2 must fail and 3 and 4 pass.
    for (int k = 0; k <= 4; k++)
        if (within_edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size(), k) != (d <= k)) abort();
    return 0;
}
