// Fuzz target: arbitrary bytes as a text dropped or pasted from another
// program: its first address, the file path behind it, and what an image view
// makes of it.
#include "editor/image_drop.h"
#include "framework/file_uri.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FXString text(reinterpret_cast<const FXchar*>(data), FXint(size));
    FXString first = firstUriOf(text), path, payload;
    percentDecoded(first);
    fileUriToPath(first, path);
    imageDropOf(first, payload);
    imageDropOf(text, payload);
    return 0;
}
