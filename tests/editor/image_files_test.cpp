// Image files: their type by name and by first bytes, and the sizes their
// headers declare.
#include "editor/image_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks how an image's type is found from its name or first bytes, and whether the size its
// header declares is accepted. Small builders write just enough of a PNG, BMP, ICO, GIF or JPEG
// header into a zeroed buffer, with the width and height where that format keeps them. The last
// test passes these buffers to declaredImageSizeFits, so huge sizes are tried without making a
// huge image.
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
    // One matching byte is not enough: the length passed in limits what may be compared.
    EXPECT_EQ(imageTypeOfSignature(png, 1), IMAGE_FILE_NONE);
}

void put32be(std::vector<unsigned char>& b, size_t at, unsigned long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)(v >> (24 - 8 * i));
}
// The cast keeps a negative number's two's complement bits: -480 is stored as 20 FE FF FF, which
// BMP heights need.
void put32le(std::vector<unsigned char>& b, size_t at, long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)((unsigned long)v >> (8 * i));
}
void put16le(std::vector<unsigned char>& b, size_t at, long v) {
    b[at] = (unsigned char)v;
    b[at + 1] = (unsigned char)(v >> 8);
}

// 33 bytes reach the end of the IHDR chunk: 8 of signature, then 4 length, 4 type, 13 data and 4
// checksum. Signature and type stay zero, so the size check must go by the type it is given.
std::vector<unsigned char> pngHead(unsigned long w, unsigned long h) {
    std::vector<unsigned char> b(33);
    put32be(b, 16, w);
    put32be(b, 20, h);
    return b;
}
// A 14-byte file header and a 40-byte info header, whose own size comes first at 14.
std::vector<unsigned char> bmpHead(long w, long h) {
    std::vector<unsigned char> b(54);
    put32le(b, 14, 40);
    put32le(b, 18, w);
    put32le(b, 22, h);
    return b;
}
// A 6-byte directory and one 16-byte entry make 22 bytes, with the image's offset in the entry's
// last field at 18. An offset of 22 puts the 40-byte header right behind them.
std::vector<unsigned char> icoHead(long w, long h, long offset) {
    std::vector<unsigned char> b(22 + 40);
    put32le(b, 18, offset);
    // An offset outside the buffer, such as 1 << 20, is still recorded in the entry, but no header
    // is written.
    if (offset >= 0 && offset + 16 <= long(b.size())) {
        put32le(b, offset, 40);
        put32le(b, offset + 4, w);
        put32le(b, offset + 8, h);
    }
    return b;
}
// The 6-byte signature comes before the 16-bit width and height.
std::vector<unsigned char> gifHead(long w, long h) {
    std::vector<unsigned char> b(13);
    put16le(b, 6, w);
    put16le(b, 8, h);
    return b;
}

// A JPEG file: its start, an application segment of `skipped` bytes, fill
// bytes and a progressive frame header declaring w x h.
std::vector<unsigned char> jpegHead(long w, long h, int skipped = 16) {
    // The segment length counts its own two bytes, so 16 skipped bytes are declared as 18, and
    // skipped may be at most 65533.
    std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xE0, (unsigned char)((skipped + 2) >> 8),
                                    (unsigned char)(skipped + 2)};
    b.resize(b.size() + skipped);
    // Height comes before width here. The length 17 covers 8 bytes up to the component count and 3
    // for each of 3 components.
    std::vector<unsigned char> frame = {0xFF, 0xFF, 0xC2, 0, 17, 8, (unsigned char)(h >> 8), (unsigned char)h,
                                        (unsigned char)(w >> 8), (unsigned char)w, 3};
    b.insert(b.end(), frame.begin(), frame.end());
    // Room for the three component entries, which stay zero.
    b.resize(b.size() + 9);
    return b;
}

// Works on its own copy; a count of 4000 ends the JPEG inside its 65000-byte segment, before the
// frame.
std::vector<unsigned char> firstBytes(std::vector<unsigned char> b, size_t count) {
    b.resize(count);
    return b;
}

// A file that declares 65537 x 65537 pixels makes the toolkit's reader
// multiply past 32 bits and write beyond its buffer, and 291 bytes of JPEG
// declaring 23000 x 23000 take 2 GB: sizes beyond what the views can use are
// refused before the reader sees them, in every format, while an image at
// the limit still loads.
TEST(ImageFiles, DeclaredSizesBeyondTheLimitAreRefused) {
    struct Case {
        const char* what;
        imageFileType type;
        std::vector<unsigned char> head;
        bool fits;
    };
    // Two limits meet in these cases: 8192 x 4096 and 16384 x 2048 are both 33554432 pixels and
    // fit, while one more row does not, and 16385 x 1 fails on its side alone. BMP heights count
    // by absolute value, and ICO heights as stored, which is twice the picture's because the mask
    // is included. A PNG too short to hold a size passes, but a JPEG whose frame isn't found is
    // refused.
    const std::vector<Case> cases = {
        {"png 8192x4096", IMAGE_FILE_PNG, pngHead(8192, 4096), true},
        {"png 8192x4097", IMAGE_FILE_PNG, pngHead(8192, 4097), false},
        {"png 16384x2048", IMAGE_FILE_PNG, pngHead(16384, 2048), true},
        {"png 16385x1", IMAGE_FILE_PNG, pngHead(16385, 1), false},
        {"png 10000x10000", IMAGE_FILE_PNG, pngHead(10000, 10000), false},
        {"png 65537x65537", IMAGE_FILE_PNG, pngHead(65537, 65537), false},
        {"png 0x10", IMAGE_FILE_PNG, pngHead(0, 10), false},
        {"png 4294967295x1", IMAGE_FILE_PNG, pngHead(4294967295ul, 1), false},
        {"png short", IMAGE_FILE_PNG, std::vector<unsigned char>(8), true},
        {"bmp 640x-480 (top row first)", IMAGE_FILE_BMP, bmpHead(640, -480), true},
        {"bmp 65537x65537", IMAGE_FILE_BMP, bmpHead(65537, 65537), false},
        {"bmp 4096x-8192", IMAGE_FILE_BMP, bmpHead(4096, -8192), true},
        {"bmp 4096x-8193", IMAGE_FILE_BMP, bmpHead(4096, -8193), false},
        {"bmp -5x5", IMAGE_FILE_BMP, bmpHead(-5, 5), false},
        {"ico 32x64", IMAGE_FILE_ICO, icoHead(32, 64, 22), true},
        {"ico 65537x131074", IMAGE_FILE_ICO, icoHead(65537, 131074, 22), false},
        {"ico image beyond the head", IMAGE_FILE_ICO, icoHead(32, 64, 1 << 20), false},
        {"ico 8192x4096", IMAGE_FILE_ICO, icoHead(8192, 4096, 22), true},
        {"ico 8192x4097", IMAGE_FILE_ICO, icoHead(8192, 4097, 22), false},
        {"gif 640x480", IMAGE_FILE_GIF, gifHead(640, 480), true},
        {"gif 8192x4096", IMAGE_FILE_GIF, gifHead(8192, 4096), true},
        {"gif 8193x4096", IMAGE_FILE_GIF, gifHead(8193, 4096), false},
        {"jpeg 640x480", IMAGE_FILE_JPEG, jpegHead(640, 480), true},
        {"jpeg 8192x4096", IMAGE_FILE_JPEG, jpegHead(8192, 4096), true},
        {"jpeg 8192x4097", IMAGE_FILE_JPEG, jpegHead(8192, 4097), false},
        {"jpeg 23000x23000", IMAGE_FILE_JPEG, jpegHead(23000, 23000), false},
        {"jpeg 0x480", IMAGE_FILE_JPEG, jpegHead(0, 480), false},
        {"jpeg frame behind 65000 bytes of metadata", IMAGE_FILE_JPEG, jpegHead(640, 480, 65000), true},
        {"jpeg frame beyond the head", IMAGE_FILE_JPEG, firstBytes(jpegHead(640, 480, 65000), 4000), false},
        {"jpeg without a frame", IMAGE_FILE_JPEG, {0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, false},
        {"jpeg start only", IMAGE_FILE_JPEG, {0xFF, 0xD8}, false},
        {"gif 65535x16385", IMAGE_FILE_GIF, gifHead(65535, 16385), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declaredImageSizeFits(c.type, c.head.data(), int(c.head.size())), c.fits) << c.what;
}

}  // namespace
