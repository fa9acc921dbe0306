// Reading image files through the toolkit's image classes.
#include "editor/image_files.h"

#include <FXJPGImage.h>
#include <FXPNGImage.h>
#include <cstdint>
#include <cstdio>
#include <vector>

imageFileType imageTypeOfName(const FXString& path) {
    FXString ext = FXPath::extension(path).lower();
    switch (ext[0]) {
        case 'b':
            return ext.left(3) == "bmp" ? IMAGE_FILE_BMP : IMAGE_FILE_NONE;
        case 'c':
        case 'i':
            return ext.left(3) == "ico" || ext.left(3) == "cur" ? IMAGE_FILE_ICO : IMAGE_FILE_NONE;
        case 'g':
            return ext.left(3) == "gif" ? IMAGE_FILE_GIF : IMAGE_FILE_NONE;
        case 'j':
            return ext.left(2) == "jp" ? IMAGE_FILE_JPEG : IMAGE_FILE_NONE;
        case 'p':
            return ext.left(3) == "png" ? IMAGE_FILE_PNG : IMAGE_FILE_NONE;
    }
    return IMAGE_FILE_NONE;
}

imageFileType imageTypeOfSignature(const unsigned char* b, int count) {
    if (count < 2) return IMAGE_FILE_NONE;
    if (b[0] == 'B' && b[1] == 'M') return IMAGE_FILE_BMP;
    if (b[0] == 'G' && b[1] == 'I') return IMAGE_FILE_GIF;
    if (b[0] == 0x89 && b[1] == 'P') return IMAGE_FILE_PNG;
    if (b[0] == 0xFF && b[1] == 0xD8) return IMAGE_FILE_JPEG;
    return IMAGE_FILE_NONE;
}

namespace {

unsigned long bigEndian32(const unsigned char* b) {
    return (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3];
}

long littleEndian32(const unsigned char* b) {
    return (long)(int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

long littleEndian16(const unsigned char* b) {
    return b[0] | b[1] << 8;
}

bool sizeFits(long width, long height) {
    if (height < 0) height = -height;  // a bitmap stored top row first
    return width > 0 && height > 0 && width <= maxImageSide && height <= maxImageSide &&
           height <= maxImagePixels / width;
}

// The bitmap header of a BMP file or of an icon's image: its width and height.
bool bitmapHeaderFits(const unsigned char* h, int count, int at) {
    if (count < at + 16) return true;
    if (littleEndian32(h + at) == 12) return sizeFits(littleEndian16(h + at + 4), littleEndian16(h + at + 6));
    return sizeFits(littleEndian32(h + at + 4), littleEndian32(h + at + 8));
}

// The frame header of a JPEG file, found by walking the segments from the
// start of the file: its height and width. A file that ends, or starts its
// scan, before any frame declares nothing a reader could show.
bool jpegFrameFits(const unsigned char* h, int count) {
    int at = 2;
    while (at + 2 <= count) {
        if (h[at] != 0xFF) return false;
        unsigned char marker = h[at + 1];
        if (marker == 0xFF) {  // a fill byte before the marker
            at++;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            at += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return false;
        if (at + 4 > count) return false;
        int length = h[at + 2] << 8 | h[at + 3];
        if (length < 2) return false;
        // Start-of-frame markers: 0xC0 to 0xCF less DHT, JPG and DAC.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            if (length < 7 || at + 9 > count) return false;
            return sizeFits(h[at + 7] << 8 | h[at + 8], h[at + 5] << 8 | h[at + 6]);
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool declaredImageSizeFits(imageFileType type, const unsigned char* h, int count) {
    switch (type) {
        case IMAGE_FILE_PNG:
            return count < 24 || sizeFits(long(bigEndian32(h + 16)), long(bigEndian32(h + 20)));
        case IMAGE_FILE_BMP:
            return bitmapHeaderFits(h, count, 14);
        case IMAGE_FILE_GIF:
            return count < 10 || sizeFits(littleEndian16(h + 6), littleEndian16(h + 8));
        case IMAGE_FILE_ICO: {
            // The first entry of the icon directory says where its image lies.
            if (count < 22) return true;
            long offset = littleEndian32(h + 18);
            if (offset < 0 || offset > count - 16) return false;
            return bitmapHeaderFits(h, count, int(offset));
        }
        case IMAGE_FILE_JPEG:
            return count >= 2 && h[0] == 0xFF && h[1] == 0xD8 && jpegFrameFits(h, count);
        case IMAGE_FILE_NONE:
            break;
    }
    return true;
}

namespace {

FXImage* newImage(FXApp* app, imageFileType type) {
    const FXuint opts = IMAGE_KEEP | IMAGE_SHMI | IMAGE_SHMP;
    switch (type) {
        case IMAGE_FILE_BMP:
            return new FXBMPImage(app, NULL, opts, 1, 1);
        case IMAGE_FILE_ICO:
            return new FXICOImage(app, NULL, opts, 1, 1);
        case IMAGE_FILE_GIF:
            return new FXGIFImage(app, NULL, opts, 1, 1);
        case IMAGE_FILE_JPEG:
            return new FXJPGImage(app, NULL, opts, 1, 1, 75);
        case IMAGE_FILE_PNG:
            return new FXPNGImage(app, NULL, opts, 1, 1);
        case IMAGE_FILE_NONE:
            break;
    }
    return nullptr;
}

// The file's first bytes, enough for the headers that declare its size, also
// those of an icon's first image behind its directory and a JPEG frame header
// behind a few metadata segments (each at most 64 KB).
struct fileHead {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(262144);
    int count = 0;
    explicit fileHead(const FXString& path) {
        FILE* f = fopen(path.text(), "rb");
        if (!f) return;
        count = int(fread(bytes.data(), 1, bytes.size(), f));
        fclose(f);
    }
};

FXImage* loadAs(FXApp* app, const FXString& path, imageFileType type, const fileHead& head) {
    if (!declaredImageSizeFits(type, head.bytes.data(), head.count)) return nullptr;
    FXImage* image = newImage(app, type);
    if (!image) return nullptr;
    FXFileStream stream;
    bool loaded = stream.open(path, FXStreamLoad, 8192) && image->loadPixels(stream);
    stream.close();
    if (loaded && image->getData() && image->getWidth() > 0 && image->getHeight() > 0) return image;
    delete image;
    return nullptr;
}

void blendTransparency(FXImage* image, FXColor background) {
    const FXColor* pixel = image->getData();
    long count = long(image->getWidth()) * image->getHeight();
    for (long i = 0; i < count; i++)
        if (FXALPHAVAL(pixel[i]) != 255) {
            image->blend(background);
            return;
        }
}

}  // namespace

FXImage* loadImageFile(FXApp* app, const FXString& path, FXColor background) {
    if (path.empty() || !FXStat::isFile(path)) return nullptr;
    fileHead head(path);
    FXImage* image = loadAs(app, path, imageTypeOfName(path), head);
    if (!image) image = loadAs(app, path, imageTypeOfSignature(head.bytes.data(), head.count), head);
    if (image) blendTransparency(image, background);
    return image;
}
