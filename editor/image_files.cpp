// Reading image files through the toolkit's image classes.
#include "editor/image_files.h"

#include <FXJPGImage.h>
#include <FXPNGImage.h>
#include <cstdio>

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

FXImage* loadAs(FXApp* app, const FXString& path, imageFileType type) {
    FXImage* image = newImage(app, type);
    if (!image) return nullptr;
    FXFileStream stream;
    bool loaded = stream.open(path, FXStreamLoad, 8192) && image->loadPixels(stream);
    stream.close();
    if (loaded && image->getData() && image->getWidth() > 0 && image->getHeight() > 0) return image;
    delete image;
    return nullptr;
}

imageFileType signatureOfFile(const FXString& path) {
    unsigned char bytes[2];
    FILE* f = fopen(path.text(), "rb");
    if (!f) return IMAGE_FILE_NONE;
    int count = int(fread(bytes, 1, sizeof(bytes), f));
    fclose(f);
    return imageTypeOfSignature(bytes, count);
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
    FXImage* image = loadAs(app, path, imageTypeOfName(path));
    if (!image) image = loadAs(app, path, signatureOfFile(path));
    if (image) blendTransparency(image, background);
    return image;
}
