// Fuzz target: arbitrary bytes as the first bytes of an image file, whose
// declared size is checked in each format before a reader sees the file. The
// check reads nothing beyond the bytes given (the address sanitizer watches a
// copy exactly as long as the input).
#include "editor/image_files.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> head(data, data + size);
    int count = int(size);
    imageTypeOfSignature(head.data(), count);
    for (imageFileType type : {IMAGE_FILE_NONE, IMAGE_FILE_BMP, IMAGE_FILE_ICO, IMAGE_FILE_GIF, IMAGE_FILE_JPEG,
                               IMAGE_FILE_PNG})
        declaredImageSizeFits(type, head.data(), count);
    return 0;
}
