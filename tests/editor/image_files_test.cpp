// Image files: their type by name and by first bytes, and the sizes their
// headers declare.
#include "editor/image_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ImageFiles, TypeByExtensionThenBySignature) {
    struct Case {
        const char* name;
        imageFileType type;
    };
    const Case names[] = {
        {"a.bmp", IMAGE_FILE_BMP},  {"a.ICO", IMAGE_FILE_ICO},  {"a.cur", IMAGE_FILE_ICO},
        {"a.gif", IMAGE_FILE_GIF},  {"a.JPEG", IMAGE_FILE_JPEG}, {"a.jpg", IMAGE_FILE_JPEG},
        {"a.png", IMAGE_FILE_PNG},  {"a.tif", IMAGE_FILE_NONE}, {"a", IMAGE_FILE_NONE},
        {"dir.png/a", IMAGE_FILE_NONE}, {"a.pn", IMAGE_FILE_NONE},
    };
    for (const Case& c : names) EXPECT_EQ(imageTypeOfName(c.name), c.type) << c.name;

    const unsigned char png[] = {0x89, 'P', 'N', 'G'}, jpeg[] = {0xFF, 0xD8}, gif[] = {'G', 'I', 'F'},
                        bmp[] = {'B', 'M'}, text[] = {'h', 'i'};
    EXPECT_EQ(imageTypeOfSignature(png, 4), IMAGE_FILE_PNG);
    EXPECT_EQ(imageTypeOfSignature(jpeg, 2), IMAGE_FILE_JPEG);
    EXPECT_EQ(imageTypeOfSignature(gif, 3), IMAGE_FILE_GIF);
    EXPECT_EQ(imageTypeOfSignature(bmp, 2), IMAGE_FILE_BMP);
    EXPECT_EQ(imageTypeOfSignature(text, 2), IMAGE_FILE_NONE);
    EXPECT_EQ(imageTypeOfSignature(png, 1), IMAGE_FILE_NONE);
}

void put32be(std::vector<unsigned char>& b, size_t at, unsigned long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)(v >> (24 - 8 * i));
}
void put32le(std::vector<unsigned char>& b, size_t at, long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)((unsigned long)v >> (8 * i));
}
void put16le(std::vector<unsigned char>& b, size_t at, long v) {
    b[at] = (unsigned char)v;
    b[at + 1] = (unsigned char)(v >> 8);
}

std::vector<unsigned char> pngHead(unsigned long w, unsigned long h) {
    std::vector<unsigned char> b(33);
    put32be(b, 16, w);
    put32be(b, 20, h);
    return b;
}
std::vector<unsigned char> bmpHead(long w, long h) {
    std::vector<unsigned char> b(54);
    put32le(b, 14, 40);
    put32le(b, 18, w);
    put32le(b, 22, h);
    return b;
}
std::vector<unsigned char> icoHead(long w, long h, long offset) {
    std::vector<unsigned char> b(22 + 40);
    put32le(b, 18, offset);
    if (offset >= 0 && offset + 16 <= long(b.size())) {
        put32le(b, offset, 40);
        put32le(b, offset + 4, w);
        put32le(b, offset + 8, h);
    }
    return b;
}
std::vector<unsigned char> gifHead(long w, long h) {
    std::vector<unsigned char> b(13);
    put16le(b, 6, w);
    put16le(b, 8, h);
    return b;
}

// A file that declares 65537 x 65537 pixels makes the toolkit's reader
// multiply past 32 bits and write beyond its buffer: such sizes are refused
// before the reader sees them, while a 10000 x 10000 image still loads.
TEST(ImageFiles, DeclaredSizesBeyondTheLimitAreRefused) {
    struct Case {
        const char* what;
        imageFileType type;
        std::vector<unsigned char> head;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"png 10000x10000", IMAGE_FILE_PNG, pngHead(10000, 10000), true},
        {"png 65537x65537", IMAGE_FILE_PNG, pngHead(65537, 65537), false},
        {"png 0x10", IMAGE_FILE_PNG, pngHead(0, 10), false},
        {"png 4294967295x1", IMAGE_FILE_PNG, pngHead(4294967295ul, 1), false},
        {"png short", IMAGE_FILE_PNG, std::vector<unsigned char>(8), true},
        {"bmp 640x-480 (top row first)", IMAGE_FILE_BMP, bmpHead(640, -480), true},
        {"bmp 65537x65537", IMAGE_FILE_BMP, bmpHead(65537, 65537), false},
        {"bmp -5x5", IMAGE_FILE_BMP, bmpHead(-5, 5), false},
        {"ico 32x64", IMAGE_FILE_ICO, icoHead(32, 64, 22), true},
        {"ico 65537x131074", IMAGE_FILE_ICO, icoHead(65537, 131074, 22), false},
        {"ico image beyond the head", IMAGE_FILE_ICO, icoHead(32, 64, 1 << 20), false},
        {"gif 640x480", IMAGE_FILE_GIF, gifHead(640, 480), true},
        {"gif 65535x16385", IMAGE_FILE_GIF, gifHead(65535, 16385), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declaredImageSizeFits(c.type, c.head.data(), int(c.head.size())), c.fits) << c.what;
}

}  // namespace
