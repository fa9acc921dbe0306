// Image files read for display: the image formats the toolkit reads (BMP,
// ICO and CUR, GIF, JPEG, PNG), recognised by the file's extension or, when
// that does not name one or does not load, by the file's first bytes.
#pragma once
#include <fx.h>

// The image views ask their owner for images; the main window answers,
// making database-relative paths absolute first.
class imageLoader {
public:
    // A loaded image the caller owns and creates, or null when the file does
    // not exist or cannot be read as an image.
    virtual FXImage* loadImage(const FXString& path) = 0;

protected:
    ~imageLoader() {}
};

enum imageFileType {
    IMAGE_FILE_NONE,  // not an image format the toolkit reads
    IMAGE_FILE_BMP,
    IMAGE_FILE_ICO,  // also cursors
    IMAGE_FILE_GIF,
    IMAGE_FILE_JPEG,
    IMAGE_FILE_PNG,
};

// By the extension, compared without regard to case.
imageFileType imageTypeOfName(const FXString& path);
// By the first two bytes of the file.
imageFileType imageTypeOfSignature(const unsigned char* bytes, int count);

// The most pixels an image may have: a quarter of a gigapixel, a gigabyte in
// memory. The toolkit's readers multiply the declared width and height in 32
// bits, and a file declaring more overruns their buffers.
const long maxImagePixels = 1L << 28;
// Whether the width and height a file's first bytes declare are both
// positive and within maxImagePixels; head holds the file's first count
// bytes. Files too short to declare a size pass (the reader refuses them),
// but an icon whose first image lies beyond head does not. JPEG readers check
// their own sizes.
bool declaredImageSizeFits(imageFileType type, const unsigned char* head, int count);

// Reads the file at this absolute path, by its extension and then by its
// first bytes; pixels that are not opaque are blended onto background. Null
// when it cannot be read. The image is not created on the display yet.
FXImage* loadImageFile(FXApp* app, const FXString& path, FXColor background);
