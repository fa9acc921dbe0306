// Image files: their type by name and by first bytes, and the sizes their
// headers declare.
#include "framework/image_files.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// A name is judged by its ending alone and bytes by their start alone. The two can disagree for
// one file, so each way is checked on its own table.
TEST(ImageFiles, TypeByExtensionThenBySignature) {
    struct Case {
        const char* name;
        imageFileType type;
    };
    // Case does not matter, but the extension has to be whole: "a.pn" is no type. In "dir.png/a"
    // the dot belongs to the folder, so a search for the last dot must not cross a slash.
    const Case names[] = {
        {"a.bmp", IMAGE_FILE_BMP},  {"a.ICO", IMAGE_FILE_ICO},  {"a.cur", IMAGE_FILE_ICO},
        {"a.gif", IMAGE_FILE_GIF},  {"a.JPEG", IMAGE_FILE_JPEG}, {"a.jpg", IMAGE_FILE_JPEG},
        {"a.png", IMAGE_FILE_PNG},  {"a.tif", IMAGE_FILE_NONE}, {"a", IMAGE_FILE_NONE},
        {"dir.png/a", IMAGE_FILE_NONE}, {"a.pn", IMAGE_FILE_NONE},
    };
    for (const Case& c : names) EXPECT_EQ(imageTypeOfName(c.name), c.type) << c.name;

    // These are the shortest beginnings expected to be enough: four bytes for PNG, three for GIF,
    // two for JPEG and BMP.
    const unsigned char png[] = {0x89, 'P', 'N', 'G'}, jpeg[] = {0xFF, 0xD8}, gif[] = {'G', 'I', 'F'},
                        bmp[] = {'B', 'M'}, text[] = {'h', 'i'};
    EXPECT_EQ(imageTypeOfSignature(png, 4), IMAGE_FILE_PNG);
    EXPECT_EQ(imageTypeOfSignature(jpeg, 2), IMAGE_FILE_JPEG);
    EXPECT_EQ(imageTypeOfSignature(gif, 3), IMAGE_FILE_GIF);
    EXPECT_EQ(imageTypeOfSignature(bmp, 2), IMAGE_FILE_BMP);
    EXPECT_EQ(imageTypeOfSignature(text, 2), IMAGE_FILE_NONE);
    // The array still holds all four bytes, but the count says one. The count has to bound the
    // comparison, or a short read would be matched against bytes that were never read.
    EXPECT_EQ(imageTypeOfSignature(png, 1), IMAGE_FILE_NONE);
}

// Writes the most significant byte first, the order of PNG numbers: 8192 is 0x2000 and becomes 00
// 00 20 00. As in the two writers below, the index is not checked, so the caller must have sized
// the vector to reach past the field.
void put32be(std::vector<unsigned char>& b, size_t at, unsigned long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)(v >> (24 - 8 * i));
}
// The value is signed because bitmap heights may be negative. The cast before the shift gives the
// two's complement bytes: -480 is stored as 20 FE FF FF.
void put32le(std::vector<unsigned char>& b, size_t at, long v) {
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)((unsigned long)v >> (8 * i));
}
// Only the low 16 bits are kept, so a size above 65535 would wrap. The largest GIF side in the
// cases, 65535, just fits.
void put16le(std::vector<unsigned char>& b, size_t at, long v) {
    b[at] = (unsigned char)v;
    b[at + 1] = (unsigned char)(v >> 8);
}

// The 33 bytes are the 8 of the signature and the 25 of the first chunk: length, name, 13 bytes of
// data and checksum. Only width and height are filled in; the rest stays zero, since the type is
// handed to the check separately.
std::vector<unsigned char> pngHead(unsigned long w, unsigned long h) {
    std::vector<unsigned char> b(33);
    put32be(b, 16, w);
    put32be(b, 20, h);
    return b;
}
// A bitmap header of w x h pixels of the bits given, and colours of its palette.
void putBitmapHeader(std::vector<unsigned char>& b, size_t at, long w, long h, long bits, long colours) {
    // The header gives its own length, 40, first. The compression field at +16 is not written, so
    // it keeps the zero of a new vector, which means plain pixels.
    put32le(b, at, 40);
    put32le(b, at + 4, w);
    put32le(b, at + 8, h);
    put16le(b, at + 12, 1);
    put16le(b, at + 14, bits);
    // The count matters only where there is a palette: the cases expect 1000 colours to be refused
    // at 8 bits, which can index 256, and to pass at 24 bits.
    put32le(b, at + 32, colours);
}
// The 54 bytes are a file header of 14 and the bitmap header of 40 behind it. No pixels follow and
// the pixel offset at 10 stays zero, so an uncompressed bitmap is judged by its header.
std::vector<unsigned char> bmpHead(long w, long h, long bits = 24, long colours = 0) {
    std::vector<unsigned char> b(54);
    b[0] = 'B';
    b[1] = 'M';
    putBitmapHeader(b, 14, w, h, bits, colours);
    return b;
}
// A compressed bitmap of w x h pixels of the bits given (8: RLE8, 4: RLE4)
// with a palette of two colours, its runs as stored after it.
std::vector<unsigned char> bmpRuns(long w, long h, long bits, const std::vector<unsigned char>& runs) {
    std::vector<unsigned char> b = bmpHead(w, h, bits, 2);
    // The compression field lies 16 bytes into the bitmap header, at 14 + 16 = 30; 1 stands for
    // RLE8 and 2 for RLE4.
    put32le(b, 30, bits == 8 ? 1 : 2);
    // Two palette colours of four bytes each. The size is then 54 + 8 = 62, which is where the
    // runs start, so the offset must be stored after this step and before the runs are appended.
    b.resize(b.size() + 8);
    put32le(b, 10, long(b.size()));
    // In the runs a nonzero count repeats the next byte. After a zero, 0 ends the row, 1 ends the
    // image, 2 moves right and on by rows, and a larger number gives that many pixels as they are,
    // padded to a 16-bit word. So 137 RLE4 pixels take 69 bytes, padded to 70.
    b.insert(b.end(), runs.begin(), runs.end());
    return b;
}
// Works on its own copy, so a case can wrap any bitmap and move its pixel offset, for example to 1
// << 20, far past the end.
std::vector<unsigned char> withPixelsAt(std::vector<unsigned char> b, long offset) {
    put32le(b, 10, offset);
    return b;
}
// An icon of one entry whose image header lies at offset.
std::vector<unsigned char> icoHead(long w, long h, long offset, long bits = 32, long colours = 0) {
    // Directory header 6, one entry 16, bitmap header 40. Offset 22 therefore puts the image right
    // behind the directory.
    std::vector<unsigned char> b(22 + 40);
    put16le(b, 2, 1);
    put16le(b, 4, 1);
    // The image offset is the last field of the entry, 12 bytes in: 6 + 12 = 18.
    put32le(b, 18, offset);
    // An offset outside the vector is still declared in the entry, but no header is written there,
    // as that would write out of bounds. The height of a bitmap in an icon counts the colour rows
    // and the mask rows, so 32 x 64 is a 32 x 32 icon.
    if (offset >= 0 && offset + 40 <= long(b.size())) putBitmapHeader(b, size_t(offset), w, h, bits, colours);
    return b;
}
// An icon whose entries point at bitmap headers (w, h) or, with png set, at
// PNG files, in order after the directory.
struct iconEntry {
    // Stored as given: a bitmap entry needs the doubled height of icons, a PNG entry its real one.
    long w, h;
    bool png;
};
std::vector<unsigned char> icoFile(const std::vector<iconEntry>& entries) {
    // With three entries the directory takes 6 + 48 = 54 bytes and the images start at 54, 94 and
    // 134. Each slot is 40 bytes, enough for a bitmap header or for a PNG up to its height, which
    // ends at byte 24.
    long directory = 6 + 16 * long(entries.size());
    std::vector<unsigned char> b(size_t(directory + 40 * long(entries.size())));
    put16le(b, 2, 1);
    put16le(b, 4, long(entries.size()));
    for (size_t i = 0; i < entries.size(); i++) {
        long at = directory + 40 * long(i);
        put32le(b, 6 + 16 * i + 12, at);
        // The directory entry does not say which kind of image it points at; only the signature at
        // the offset tells a PNG from a bitmap header, so here it has to be written out.
        if (entries[i].png) {
            const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            std::copy(signature, signature + 8, b.begin() + at);
            put32be(b, size_t(at + 16), (unsigned long)entries[i].w);
            put32be(b, size_t(at + 20), (unsigned long)entries[i].h);
        } else {
            putBitmapHeader(b, size_t(at), entries[i].w, entries[i].h, 32, 0);
        }
    }
    return b;
}
// Signature and screen descriptor only, 6 + 7 bytes. The flags at 10 are zero, so no colour table
// is announced, and the file ends before any image.
std::vector<unsigned char> gifHead(long w, long h) {
    std::vector<unsigned char> b(13);
    put16le(b, 6, w);
    put16le(b, 8, h);
    return b;
}
// A GIF image: its size, and what is odd about it.
struct gifImage {
    long w, h;
    // The code size byte in front of the compressed data. The cases put the border between 11,
    // accepted, and 12, refused.
    unsigned char codeSize = 2;
    unsigned char controlLength = 4;  // the graphic control extension's length byte
};
// A GIF of a screen with a global colour table, and images each behind a
// graphic control extension, with a local colour table and a few bytes of
// data in two sub-blocks.
std::vector<unsigned char> gifFile(const std::vector<gifImage>& images, long screenW = 8, long screenH = 8) {
    // The flags 0x81 announce a global colour table of 2 << 1 = 4 colours, which are the 12 bytes
    // added below. The first image block thus starts at 25.
    std::vector<unsigned char> b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x81, 0, 0};
    put16le(b, 6, screenW);
    put16le(b, 8, screenH);
    b.resize(b.size() + 12);
    for (const gifImage& image : images) {
        // The five zero bytes are the four of data and the closing empty block. Their number does
        // not follow controlLength, so a length of 5 takes in the closing zero too.
        std::vector<unsigned char> control = {0x21, 0xF9, image.controlLength, 0, 0, 0, 0, 0};
        b.insert(b.end(), control.begin(), control.end());
        // The flags 0x80 announce a local table of two colours, 6 bytes. In a one-image file the
        // descriptor covers bytes 33 to 42, so cutting at 40 ends inside it.
        std::vector<unsigned char> descriptor = {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0x80};
        put16le(descriptor, 5, image.w);
        put16le(descriptor, 7, image.h);
        b.insert(b.end(), descriptor.begin(), descriptor.end());
        b.resize(b.size() + 6);  // the local colour table
        // Code size, a sub-block of three bytes, one of a single byte, and the zero that ends the
        // data. A walk to the next image has to follow these lengths.
        std::vector<unsigned char> data = {image.codeSize, 3, 0x44, 0x01, 0x00, 1, 0x11, 0};
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(0x3B);
    return b;
}

// A JPEG file: its start, an application segment of `skipped` bytes, fill
// bytes and a frame header (marker 0xC0 baseline, 0xC2 progressive)
// declaring w x h with components of the sampling factors given (0x11 one
// by one, 0x22 two by two), then the first scan's header over scanned of
// them.
std::vector<unsigned char> jpegFile(long w, long h, unsigned char marker = 0xC2,
                                    const std::vector<unsigned char>& sampling = {0x11, 0x11, 0x11},
                                    int scanned = 1, int skipped = 16) {
    // A segment's length counts its own two bytes but not the marker: 16 skipped bytes are stored
    // as 18. The field has 16 bits, so skipped may not exceed 65533.
    std::vector<unsigned char> b = {0xFF, 0xD8, 0xFF, 0xE0, (unsigned char)((skipped + 2) >> 8),
                                    (unsigned char)(skipped + 2)};
    b.resize(b.size() + skipped);
    long length = 8 + 3 * long(sampling.size());
    // The first 0xFF is the fill byte, the second belongs to the marker. Height comes before width
    // here, unlike in the other formats.
    std::vector<unsigned char> frame = {0xFF,
                                        0xFF,
                                        marker,
                                        (unsigned char)(length >> 8),
                                        (unsigned char)length,
                                        8,
                                        (unsigned char)(h >> 8),
                                        (unsigned char)h,
                                        (unsigned char)(w >> 8),
                                        (unsigned char)w,
                                        (unsigned char)sampling.size()};
    for (size_t i = 0; i < sampling.size(); i++) {
        frame.push_back((unsigned char)(i + 1));
        frame.push_back(sampling[i]);
        frame.push_back(0);
    }
    b.insert(b.end(), frame.begin(), frame.end());
    // The length is 6 + 2 per component: 8 for one, 12 for three. Scanned must not exceed the
    // number of sampling factors, or the scan would name components the frame lacks. Fewer than
    // all means further scans must follow, so a decoder has to hold the whole image's coefficients
    // even for a baseline file.
    std::vector<unsigned char> scan = {0xFF, 0xDA, 0, (unsigned char)(6 + 2 * scanned), (unsigned char)scanned};
    for (int i = 0; i < scanned; i++) {
        scan.push_back((unsigned char)(i + 1));
        scan.push_back(0);
    }
    // The first three bytes close the scan header; the last two stand for compressed data. No end
    // marker follows.
    scan.insert(scan.end(), {0, 63, 0, 0x12, 0x34});
    b.insert(b.end(), scan.begin(), scan.end());
    return b;
}

// Meant for cutting: a count above the size would pad with zeros instead.
std::vector<unsigned char> firstBytes(std::vector<unsigned char> b, size_t count) {
    b.resize(count);
    return b;
}

// The count must not exceed the size, or the erased range would run past the end.
std::vector<unsigned char> withoutFirst(std::vector<unsigned char> b, size_t count) {
    b.erase(b.begin(), b.begin() + long(count));
    return b;
}

// Lets a case join pieces inside its initializer. The left side is a copy, so neither operand
// changes.
std::vector<unsigned char> operator+(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Whether the checks let the bytes through, read from a file of them.
bool fits(imageFileType type, const std::vector<unsigned char>& bytes) {
    // The file lives in memory and vanishes when closed, so nothing is left on disk even if a
    // check fails.
    int fd = memfd_create("image", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    // The write leaves the file position at the end, so the check cannot count on being handed a
    // descriptor that stands at the start.
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    bool fit = declaredImageSizeFits(type, fd, long(bytes.size()));
    close(fd);
    return fit;
}

// A file that declares 65537 x 65537 pixels makes the toolkit's reader
// multiply past 32 bits and write beyond its buffer, 291 bytes of JPEG
// declaring 23000 x 23000 take 2 GB, and a 35-byte GIF whose screen says 8 x
// 8 and whose image says 16000 x 16000 took 1 GB: every size a reader
// allocates for, wherever the file declares it, is checked against the
// limits before the reader sees the file, while an image at the limit still
// loads.
TEST(ImageFiles, DeclaredSizesBeyondTheLimitAreRefused) {
    // The member fits is the expected answer; the call in the loop at the end still means the
    // function, since the member is only reached through c.
    struct Case {
        const char* what;
        imageFileType type;
        std::vector<unsigned char> file;
        bool fits;
    };
    // Holds 0xFF 0x00, which is no marker, so a search for the next one must go on past it.
    const std::vector<unsigned char> stray = {0x12, 0x34, 0xFF, 0x00, 0x56};
    // Two limits meet here: a side of at most 16384, and 8192 x 4096 = 33554432 pixels. Products
    // need more than 32 bits: 65537 x 65537 would wrap to 131073 and look small. JPEGs whose
    // coefficients are held whole are also bounded by samples: 5000 x 5000 x 3 = 75 million pass,
    // 5600 x 5600 x 3 = 94 million do not, though the pixels alone would. Subsampled 8192 x 4096
    // has 1.5 samples a pixel, 50 million, and passes.
    const std::vector<Case> cases = {
        {"png 8192x4096", IMAGE_FILE_PNG, pngHead(8192, 4096), true},
        {"png 8192x4097", IMAGE_FILE_PNG, pngHead(8192, 4097), false},
        {"png 16384x2048", IMAGE_FILE_PNG, pngHead(16384, 2048), true},
        {"png 16385x1", IMAGE_FILE_PNG, pngHead(16385, 1), false},
        {"png 10000x10000", IMAGE_FILE_PNG, pngHead(10000, 10000), false},
        {"png 65537x65537", IMAGE_FILE_PNG, pngHead(65537, 65537), false},
        {"png 0x10", IMAGE_FILE_PNG, pngHead(0, 10), false},
        {"png 4294967295x1", IMAGE_FILE_PNG, pngHead(4294967295ul, 1), false},
        {"png cut in its first chunk", IMAGE_FILE_PNG, firstBytes(pngHead(640, 480), 30), false},
        {"bmp 640x480", IMAGE_FILE_BMP, bmpHead(640, 480), true},
        {"bmp 640x-480 (top row first: the reader would ask for -1228800 bytes)", IMAGE_FILE_BMP,
         bmpHead(640, -480), false},
        {"bmp 65537x65537", IMAGE_FILE_BMP, bmpHead(65537, 65537), false},
        {"bmp 4096x8192", IMAGE_FILE_BMP, bmpHead(4096, 8192), true},
        {"bmp 4096x8193", IMAGE_FILE_BMP, bmpHead(4096, 8193), false},
        {"bmp -5x5", IMAGE_FILE_BMP, bmpHead(-5, 5), false},
        {"bmp 8 bits, 256 colours", IMAGE_FILE_BMP, bmpHead(64, 64, 8, 256), true},
        {"bmp 8 bits, 1000 colours", IMAGE_FILE_BMP, bmpHead(64, 64, 8, 1000), false},
        {"bmp 24 bits, 1000 colours (no palette)", IMAGE_FILE_BMP, bmpHead(64, 64, 24, 1000), true},
        {"bmp cut in its header", IMAGE_FILE_BMP, firstBytes(bmpHead(64, 64), 40), false},
        {"bmp RLE8 rows of runs, pixels as they are and a move, ended", IMAGE_FILE_BMP,
         bmpRuns(8, 3, 8, {8, 1, 0, 0, 4, 0, 0, 3, 1, 0, 1, 0, 1, 1, 0, 0, 0, 2, 3, 0, 5, 1, 0, 1}), true},
        {"bmp RLE4 pixels as they are in whole words, ended", IMAGE_FILE_BMP,
         bmpRuns(8, 2, 4, {0, 3, 0x10, 0x10, 0, 5, 0x10, 0x10, 0x10, 0, 0, 0, 8, 0x11, 0, 1}), true},
        {"bmp RLE8 rows ended by their ends alone", IMAGE_FILE_BMP, bmpRuns(8, 2, 8, {8, 1, 0, 0, 8, 1, 0, 0}), true},
        {"bmp RLE8 moved past the last row", IMAGE_FILE_BMP, bmpRuns(8, 2, 8, {0, 2, 0, 5}), true},
        {"bmp RLE8 run past the image's last pixel", IMAGE_FILE_BMP, bmpRuns(8, 2, 8, {9, 1, 0, 1}), false},
        {"bmp RLE8 moved past its row, then a pixel", IMAGE_FILE_BMP, bmpRuns(8, 2, 8, {0, 2, 20, 0, 1, 1, 0, 1}),
         false},
        {"bmp RLE4 of 8x8 with 137 pixels as they are (the reader wrote past its buffer)", IMAGE_FILE_BMP,
         bmpRuns(8, 8, 4, std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x89} +
                              std::vector<unsigned char>(70) + std::vector<unsigned char>{0, 1}),
         false},
        {"bmp RLE8 runs cut before their end (the reader would repeat the last)", IMAGE_FILE_BMP,
         bmpRuns(8, 2, 8, {4, 1}), false},
        {"bmp RLE8 pixels as they are cut by the file's end", IMAGE_FILE_BMP, bmpRuns(8, 2, 8, {0, 5, 1, 1}), false},
        {"bmp RLE8 pixels beyond the file", IMAGE_FILE_BMP, withPixelsAt(bmpRuns(8, 2, 8, {0, 1}), 1 << 20), false},
        {"ico 32x64", IMAGE_FILE_ICO, icoHead(32, 64, 22), true},
        {"ico 65537x131074", IMAGE_FILE_ICO, icoHead(65537, 131074, 22), false},
        {"ico image beyond the file", IMAGE_FILE_ICO, icoHead(32, 64, 1 << 20), false},
        {"ico 8192x4096", IMAGE_FILE_ICO, icoHead(8192, 4096, 22), true},
        {"ico 8192x4097", IMAGE_FILE_ICO, icoHead(8192, 4097, 22), false},
        {"ico 4 bits, 1000 colours", IMAGE_FILE_ICO, icoHead(32, 64, 22, 4, 1000), false},
        {"ico three entries", IMAGE_FILE_ICO, icoFile({{16, 32, false}, {256, 256, true}, {48, 96, false}}), true},
        {"ico second entry 16000x32000", IMAGE_FILE_ICO, icoFile({{16, 32, false}, {16000, 32000, false}}), false},
        {"ico png entry 16000x16000", IMAGE_FILE_ICO, icoFile({{16, 32, false}, {16000, 16000, true}}), false},
        {"gif 640x480", IMAGE_FILE_GIF, gifFile({{640, 480}}, 640, 480), true},
        {"gif screen 8193x4096", IMAGE_FILE_GIF, gifFile({{8, 8}}, 8193, 4096), false},
        {"gif screen 65535x16385", IMAGE_FILE_GIF, gifFile({{8, 8}}, 65535, 16385), false},
        {"gif image 8192x4096 on an 8x8 screen", IMAGE_FILE_GIF, gifFile({{8192, 4096}}), true},
        {"gif image 16000x16000 on an 8x8 screen", IMAGE_FILE_GIF, gifFile({{16000, 16000}}), false},
        {"gif second image 16000x16000", IMAGE_FILE_GIF, gifFile({{8, 8}, {16000, 16000}}), false},
        {"gif many small images", IMAGE_FILE_GIF, gifFile(std::vector<gifImage>(50, {8, 8})), true},
        {"gif second image cut in its data", IMAGE_FILE_GIF, firstBytes(gifFile({{8, 8}, {16000, 16000}}), 60),
         true},
        {"gif cut after its screen", IMAGE_FILE_GIF, gifHead(640, 480), false},
        {"gif cut in its first image's descriptor", IMAGE_FILE_GIF, firstBytes(gifFile({{8, 8}}), 40), false},
        {"gif of 7 bytes", IMAGE_FILE_GIF, {'G', 'I', 'F', '8', '9', 'a', ','}, false},
        {"gif first image 0x8", IMAGE_FILE_GIF, gifFile({{0, 8}}), false},
        {"gif second image 0x8", IMAGE_FILE_GIF, gifFile({{8, 8}, {0, 8}}), true},
        {"gif first image of 12-bit codes", IMAGE_FILE_GIF, gifFile({{{8, 8, 12}}}), false},
        {"gif first image of 11-bit codes", IMAGE_FILE_GIF, gifFile({{{8, 8, 11}}}), true},
        {"gif graphic control of 5 bytes", IMAGE_FILE_GIF, gifFile({{{8, 8, 2, 5}}}), false},
        {"jpeg 640x480", IMAGE_FILE_JPEG, jpegFile(640, 480), true},
        {"jpeg 23000x23000", IMAGE_FILE_JPEG, jpegFile(23000, 23000), false},
        {"jpeg 0x480", IMAGE_FILE_JPEG, jpegFile(0, 480), false},
        {"jpeg baseline 8192x4096 scanned whole", IMAGE_FILE_JPEG, jpegFile(8192, 4096, 0xC0, {0x11, 0x11, 0x11}, 3),
         true},
        {"jpeg baseline 8192x4097", IMAGE_FILE_JPEG, jpegFile(8192, 4097, 0xC0, {0x11}, 1), false},
        {"jpeg baseline 8192x4096 scanned by component", IMAGE_FILE_JPEG,
         jpegFile(8192, 4096, 0xC0, {0x11, 0x11, 0x11}, 1), false},
        {"jpeg progressive 8192x4096 subsampled", IMAGE_FILE_JPEG, jpegFile(8192, 4096, 0xC2, {0x22, 0x11, 0x11}),
         true},
        {"jpeg progressive 8192x4096 full colour", IMAGE_FILE_JPEG, jpegFile(8192, 4096), false},
        {"jpeg progressive 5000x5000 full colour", IMAGE_FILE_JPEG, jpegFile(5000, 5000), true},
        {"jpeg progressive 5600x5600 full colour", IMAGE_FILE_JPEG, jpegFile(5600, 5600), false},
        {"jpeg frame behind 65000 bytes of metadata", IMAGE_FILE_JPEG,
         jpegFile(640, 480, 0xC2, {0x11, 0x11, 0x11}, 1, 65000), true},
        {"jpeg bomb behind 65000 bytes of metadata", IMAGE_FILE_JPEG,
         jpegFile(23000, 23000, 0xC2, {0x11, 0x11, 0x11}, 1, 65000), false},
        {"jpeg bomb behind stray bytes", IMAGE_FILE_JPEG,
         firstBytes(jpegFile(8, 8), 2) + stray + withoutFirst(firstBytes(jpegFile(23000, 23000), 40), 2), false},
        {"jpeg frame beyond the file's end", IMAGE_FILE_JPEG, firstBytes(jpegFile(640, 480, 0xC2, {0x11}, 1, 65000), 4000),
         false},
        {"jpeg without a frame", IMAGE_FILE_JPEG, {0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, false},
        {"jpeg start only", IMAGE_FILE_JPEG, {0xFF, 0xD8}, false},
    };
    // A failed expectation does not stop the loop, so one run names every case that went wrong.
    for (const Case& c : cases) EXPECT_EQ(fits(c.type, c.file), c.fits) << c.what;
}

}  // namespace
