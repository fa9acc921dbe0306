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

// The largest image read: the views show at most a screenful (the full-size
// window fits the screen and scales larger images down), so 32 megapixels,
// four 4K screens and 128 MB in memory, is beyond any use they have, and no
// side may pass 16384 pixels (the display's limit is 32767). Larger headers
// are refused before a reader allocates for them: a few hundred bytes of
// JPEG can declare 65500 x 65500 pixels, 16 GB.
const long maxImagePixels = 1L << 25;
const long maxImageSide = 16384;
// Whether the width and height a file's first bytes declare are both
// positive and within maxImageSide and maxImagePixels; head holds the file's
// first count bytes. PNG, BMP and GIF files too short to declare a size pass
// (the reader refuses them); an icon whose first image, or a JPEG file whose
// frame header, lies beyond head does not.
bool declaredImageSizeFits(imageFileType type, const unsigned char* head, int count);

// Reads the file at this absolute path, by its extension and then by its
// first bytes; pixels that are not opaque are blended onto background. Null
// when it cannot be read. The image is not created on the display yet.
FXImage* loadImageFile(FXApp* app, const FXString& path, FXColor background);
