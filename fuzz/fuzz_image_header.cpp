// Fuzz target: arbitrary bytes as an image file, read the ways the program
// reads one (the header checks, then the toolkit's reader; and the file
// lists' preview decoder) under every name of a type it reads and under a
// name of none (by its first bytes). No
// reading may take more memory than the limits allow the one image: the
// largest block is capped through libFuzzer's malloc limit, and the most held
// at once while a file is read is watched through the allocator's hooks, so
// that a header the checks let through with a larger size is reported; what
// a read leaves behind is counted too.
#include "framework/image_files.h"
#include "framework/image_previews.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// The sanitizers' allocator counts (declared here: GCC's runtime has them
// but not their header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

FXApp* app;                               // the readers' application; no display is opened
std::string folder;                       // the file read and its names of every type
const char* const names[] = {"image.bmp", "image.ico", "image.gif", "image.jpg", "image.png", "image"};
std::atomic<size_t> peak{0};              // the most allocated at once since the last reset
// The most a read may leave behind: the row pointers the toolkit's PNG reader
// drops (see the suppression below), one per row of the tallest image.
const long rowPointersDropped = maxImageSide * long(sizeof(void*));

void onAllocation(const volatile void*, size_t) {
    size_t now = __sanitizer_get_current_allocated_bytes();
    size_t seen = peak.load(std::memory_order_relaxed);
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void*) {}

// libFuzzer's flags as given, with a malloc limit just above the most one
// image may take unless one was given.
void addMallocLimit(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    static std::string limit = "-malloc_limit_mb=" + std::to_string((maxImageBytes >> 20) + 16);
    for (char* a : args)
        if (strncmp(a, "-malloc_limit_mb=", 17) == 0) return;
    args.insert(args.begin() + 1, &limit[0]);
    args.push_back(nullptr);
    *argc = int(args.size()) - 1;
    *argv = args.data();
}

void removeFolder() {
    for (const char* name : names) unlink((folder + name).c_str());
    rmdir(folder.c_str());
}

}  // namespace

// When libpng gives up on a PNG's image data halfway (data cut short or
// damaged), the toolkit's reader returns from its error handler without
// freeing its row pointers, one per row, which nothing outside the reader can
// reach: its own leak, known by its name. The toolkit is built without frame
// pointers, so the fast stack walk stops at its allocator, before the name;
// the full walk finds it. (The pixels it also drops reach the program, which
// frees them: what a read may leave behind is the row pointers alone.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:FX::fxloadPNG\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    addMallocLimit(argc, argv);
    app = new FXApp("fuzz_image_header", "tessavoran");
    char dir[] = "/tmp/fuzz-image-XXXXXX";
    if (!mkdtemp(dir)) abort();
    folder = std::string(dir) + "/";
    for (const char* name : names)
        if (strcmp(name, "image") != 0 && symlink("image", (folder + name).c_str()) != 0) abort();
    atexit(removeFolder);
    __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = fopen((folder + "image").c_str(), "wb");
    if (!f || fwrite(data, 1, size, f) != size || fclose(f) != 0) abort();
    for (const char* name : names) {
        size_t before = __sanitizer_get_current_allocated_bytes();
        peak = before;
        FXImage* image = loadImageFile(app, (folder + name).c_str(), FXRGB(255, 255, 255));
        delete image;
        previewImage preview;
        decodePreview((folder + name).c_str(), 64, preview);
        preview.pixels = std::vector<FXColor>();
        size_t held = peak - before;
        if (held > size_t(maxImageBytes) + (16u << 20)) {
            fprintf(stderr, "reading %s held %zu bytes at once, beyond the limit of %ld\n", name, held, maxImageBytes);
            abort();
        }
        long left = long(__sanitizer_get_current_allocated_bytes() - before);
        if (left > rowPointersDropped) {
            fprintf(stderr, "reading %s left %ld bytes behind\n", name, left);
            abort();
        }
    }
    // The header checks alone, of every type, whatever the first bytes say.
    int fd = open((folder + "image").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) abort();
    for (imageFileType type : {IMAGE_FILE_NONE, IMAGE_FILE_BMP, IMAGE_FILE_ICO, IMAGE_FILE_GIF, IMAGE_FILE_JPEG,
                               IMAGE_FILE_PNG})
        declaredImageSizeFits(type, fd, long(size));
    close(fd);
    return 0;
}
