// Reading image files through the toolkit's image classes.
#include "framework/image_files.h"
#include "engine/paths.h"

#include <FXJPGImage.h>
#include <FXPNGImage.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

// The bytes of an image file where the checks look, read from the open file
// through a small window, so that a large file is never held whole and a
// long walk (a GIF's blocks) reads it once, in order.
class imageBytes {
public:
    imageBytes(int file, long count) : size(count), fd(file), window(4096) {}
    // The n bytes at offset (n at most a window's), or null when the file
    // ends before them.
    const unsigned char* at(long offset, long n) {
        if (offset < 0 || n < 0 || offset > size - n) return nullptr;
        if (n > long(window.size())) return nullptr;
        if (offset < start || offset + n > start + filled) {
            start = offset;
            filled = 0;
            while (filled < long(window.size())) {
                ssize_t got = pread(fd, window.data() + filled, window.size() - filled, start + filled);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;
                filled += got;
            }
            if (filled < n) return nullptr;  // the file shrank under the reading
        }
        return window.data() + (offset - start);
    }

private:
    long size;                          // bytes of the file
    int fd;                             // the open file
    std::vector<unsigned char> window;  // the file's bytes from start on
    long start = 0;                     // offset of window's first byte
    long filled = 0;                    // bytes of window read
};

unsigned long bigEndian32(const unsigned char* b) {
    return (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3];
}

long bigEndian16(const unsigned char* b) {
    return b[0] << 8 | b[1];
}

long littleEndian32(const unsigned char* b) {
    return (long)(int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

long littleEndian16(const unsigned char* b) {
    return b[0] | b[1] << 8;
}

// A size no reader would allocate beyond the limits for.
bool withinLimits(long width, long height) {
    return width >= 0 && height >= 0 && width <= maxImageSide && height <= maxImageSide &&
           (width == 0 || height <= maxImagePixels / width);
}

// A size a reader can show, within the limits.
bool sizeFits(long width, long height) {
    return width > 0 && height > 0 && withinLimits(width, height);
}

// The bitmap header at offset: its width and height, and for a palette its
// length, which the toolkit's reader takes into a table of 256 colours
// whatever it says. A bitmap stored top row first (its height negative) is
// refused: the reader would ask for a negative number of bytes.
bool bitmapHeaderFits(imageBytes& file, long at) {
    const unsigned char* size = file.at(at, 4);
    if (size && littleEndian32(size) == 12) {
        const unsigned char* h = file.at(at, 12);
        return h && sizeFits(littleEndian16(h + 4), littleEndian16(h + 6));
    }
    const unsigned char* h = file.at(at, 40);
    if (!h) return false;
    bool palette = littleEndian16(h + 14) <= 8;
    if (palette && (unsigned long)littleEndian32(h + 32) > 256) return false;
    return sizeFits(littleEndian32(h + 4), littleEndian32(h + 8));
}

// The pixels of a bitmap file of 4 or 8 bits a pixel and any compression,
// which the toolkit's reader decodes as runs (RLE4, RLE8) from the file's
// pixel offset on. Its reader writes each run where the runs before it
// left off, rows counted from the bottom, without a look at the image's
// size, and goes on until a run ends the bitmap or passes the last row: at
// the file's end it takes the last run it read again and again. So every
// pixel a run writes must lie within the image, and the runs must end
// before the file does.
bool bitmapRunsFit(imageBytes& file) {
    const unsigned char* offset = file.at(10, 4);
    const unsigned char* h = file.at(14, 40);
    if (!offset || !h || littleEndian32(h) == 12) return true;  // headers of 12 bytes have no compression
    long bits = littleEndian16(h + 14);
    if ((bits != 4 && bits != 8) || littleEndian32(h + 16) == 0) return true;
    long width = littleEndian32(h + 4), height = littleEndian32(h + 8);
    long at = littleEndian32(offset), x = 0, y = 0;
    // Whether count pixels from (x, y) lie within the image's pixels.
    auto within = [&](long count) { return (height - y - 1) * width + x + count <= width * height; };
    while (y < height) {
        const unsigned char* run = at >= 0 ? file.at(at, 2) : nullptr;
        if (!run) return false;
        at += 2;
        long count = run[0];
        if (count) {  // count pixels of one value or, of 4 bits, two in turn
            if (!within(count)) return false;
            x += count;
        } else if (run[1] == 0) {  // the end of a row
            x = 0;
            y++;
        } else if (run[1] == 1) {  // the end of the bitmap
            return true;
        } else if (run[1] == 2) {  // a move right and up
            const unsigned char* move = file.at(at, 2);
            if (!move) return false;
            at += 2;
            x += move[0];
            y += move[1];
        } else {  // run[1] pixels as they are, in whole 16-bit words
            count = run[1];
            if (!within(count)) return false;
            x += count;
            long bytes = bits == 8 ? count : (count + 1) / 2;
            at += bytes + (bytes & 1);
        }
    }
    return true;
}

const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The PNG header at offset: the first chunk's width and height.
bool pngHeaderFits(imageBytes& file, long at) {
    const unsigned char* h = file.at(at, 24);
    return h && sizeFits(long(bigEndian32(h + 16)), long(bigEndian32(h + 20)));
}

// Every entry of an icon's directory, and the bitmap or PNG image it points
// to (the toolkit's reader takes the first; another may take any).
bool iconFits(imageBytes& file) {
    const unsigned char* directory = file.at(0, 6);
    if (!directory) return false;
    long entries = littleEndian16(directory + 4);
    for (long i = 0; i < entries; i++) {
        const unsigned char* entry = file.at(6 + 16 * i, 16);
        if (!entry) return i > 0;
        long offset = littleEndian32(entry + 12);
        const unsigned char* image = file.at(offset, 8);
        if (!image) return false;
        bool png = memcmp(image, pngSignature, sizeof pngSignature) == 0;
        if (!(png ? pngHeaderFits(file, offset) : bitmapHeaderFits(file, offset))) return false;
    }
    return true;
}

// Passes over the data sub-blocks at *at, each a length byte and as many
// bytes, up to the empty one; false when the file ends first.
bool skipSubBlocks(imageBytes& file, long* at) {
    for (;;) {
        const unsigned char* length = file.at(*at, 1);
        if (!length) return false;
        *at += 1 + *length;
        if (!*length) return true;
    }
}

// The logical screen of a GIF, and the descriptor of every image in it. The
// toolkit's reader sizes its buffer by the first image's descriptor, and
// crashes on an empty one or an LZW code size beyond 12-bit codes.
bool gifFits(imageBytes& file) {
    const unsigned char* screen = file.at(0, 13);
    if (!screen || !withinLimits(littleEndian16(screen + 6), littleEndian16(screen + 8))) return false;
    long at = 13;
    if (screen[10] & 0x80) at += 3L << ((screen[10] & 7) + 1);
    bool first = true;
    for (;;) {
        // Cut before the first image, the file would leave its reader to
        // take what lies past its end for the image's size.
        const unsigned char* block = file.at(at, 2);
        if (!block) return !first;
        if (block[0] == 0x21 && block[1] == 0xF9) {
            // The reader takes a graphic control extension for its four
            // bytes and their end, whatever its lengths say: one saying
            // otherwise would lead the reader to another image than this walk.
            const unsigned char* control = file.at(at + 2, 6);
            if (!control) return !first;
            if (control[0] != 4 || control[5] != 0) return false;
            at += 8;
        } else if (block[0] == 0x21) {
            at += 2;
            if (!skipSubBlocks(file, &at)) return !first;
        } else if (block[0] == 0x2C) {
            const unsigned char* image = file.at(at, 10);
            if (!image) return !first;
            long width = littleEndian16(image + 5), height = littleEndian16(image + 7);
            if (!(first ? sizeFits(width, height) : withinLimits(width, height))) return false;
            at += 10;
            if (image[9] & 0x80) at += 3L << ((image[9] & 7) + 1);
            const unsigned char* codeSize = file.at(at, 1);
            if (!codeSize) return !first;
            if (first && *codeSize > 11) return false;
            first = false;
            at += 1;
            if (!skipSubBlocks(file, &at)) return true;
        } else {
            return true;  // the trailer, or what no reader reads on beyond
        }
    }
}

// A JPEG frame header: the image's size and its components' sampling.
struct jpegFrame {
    long width = 0, height = 0;
    bool progressive = false;
    int components = 0;
    int h[256] = {}, v[256] = {};  // each component's sampling factors
};

// What the JPEG reader holds for the frame: the toolkit's pixels, and when
// the frame is read in several scans every component's coefficients, 64 of
// two bytes a block, in whole blocks of its sampling factors.
bool jpegFrameFits(const jpegFrame& f, bool severalScans) {
    if (!sizeFits(f.width, f.height)) return false;
    long bytes = 4 * f.width * f.height;
    if (!severalScans) return true;
    int hMax = 0, vMax = 0;
    for (int i = 0; i < f.components; i++) {
        if (f.h[i] < 1 || f.h[i] > 4 || f.v[i] < 1 || f.v[i] > 4) return true;  // the reader refuses these
        hMax = std::max(hMax, f.h[i]);
        vMax = std::max(vMax, f.v[i]);
    }
    for (int i = 0; i < f.components; i++) {
        long blocksWide = ((f.width * f.h[i] + hMax - 1) / hMax + 7) / 8;
        long blocksHigh = ((f.height * f.v[i] + vMax - 1) / vMax + 7) / 8;
        blocksWide = (blocksWide + f.h[i] - 1) / f.h[i] * f.h[i];
        blocksHigh = (blocksHigh + f.v[i] - 1) / f.v[i] * f.v[i];
        bytes += blocksWide * blocksHigh * 128;
    }
    return bytes <= maxImageBytes;
}

// Walks the markers from the start of the file as the JPEG reader does
// (skipping stray bytes and fill bytes before each) to its first frame and
// the first scan after it. A file that ends, or starts its scan, before any
// frame declares nothing a reader could show.
bool jpegFits(imageBytes& file) {
    const unsigned char* start = file.at(0, 2);
    if (!start || start[0] != 0xFF || start[1] != 0xD8) return false;
    jpegFrame frame;
    bool framed = false;
    long at = 2;
    for (;;) {
        const unsigned char* b;
        while ((b = file.at(at, 1)) && *b != 0xFF) at++;
        while ((b = file.at(at + 1, 1)) && *b == 0xFF) at++;
        if (!b) break;
        unsigned char marker = *b;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
            at += 2;
            continue;
        }
        if (marker == 0x00) {  // no marker: the reader goes on looking
            at += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9) break;
        const unsigned char* length = file.at(at + 2, 2);
        if (!length || bigEndian16(length) < 2) break;
        if (marker == 0xDA) {
            const unsigned char* scan = file.at(at + 4, 1);
            if (!framed) return false;
            return jpegFrameFits(frame, frame.progressive || !scan || *scan < frame.components);
        }
        // Start-of-frame markers: 0xC0 to 0xCF less DHT, JPG and DAC; the
        // reader takes the first and refuses another.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const unsigned char* f = file.at(at + 4, 6);
            if (!f) break;
            if (framed) return jpegFrameFits(frame, true);
            framed = true;
            frame.height = bigEndian16(f + 1);
            frame.width = bigEndian16(f + 3);
            frame.components = f[5];
            frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            for (int i = 0; i < frame.components; i++) {
                const unsigned char* c = file.at(at + 10 + 3 * i, 3);
                if (!c) break;
                frame.h[i] = c[1] >> 4;
                frame.v[i] = c[1] & 15;
            }
        }
        at += 2 + bigEndian16(length);
    }
    return framed && jpegFrameFits(frame, true);
}

}  // namespace

bool declaredImageSizeFits(imageFileType type, int fd, long size) {
    imageBytes file(fd, size);
    switch (type) {
        case IMAGE_FILE_PNG:
            // The signature and the whole first chunk, which libpng reads at once.
            return file.at(0, 33) && pngHeaderFits(file, 0);
        case IMAGE_FILE_BMP:
            return bitmapHeaderFits(file, 14) && bitmapRunsFit(file);
        case IMAGE_FILE_GIF:
            return gifFits(file);
        case IMAGE_FILE_ICO:
            return iconFits(file);
        case IMAGE_FILE_JPEG:
            return jpegFits(file);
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

// A regular file open for reading: its size, and its first bytes for the
// signature; size 0 for anything else. What the path names is looked at
// before it is opened, so that a pipe or a device an item's text names is
// never opened (a device may act on its opening, or become the program's
// terminal), and once open it must be the file looked at.
struct openImageFile {
    int fd = -1;
    long size = 0;
    unsigned char signature[2] = {0, 0};
    explicit openImageFile(const FXString& path) {
        struct stat named, st;
        if (stat(path.text(), &named) != 0 || !S_ISREG(named.st_mode)) return;
        fd = open(path.text(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !name_holds_open_file(path.text(), fd, true))
            return;
        size = long(st.st_size);
        if (pread(fd, signature, 2, 0) != 2) signature[0] = signature[1] = 0;
    }
    ~openImageFile() {
        if (fd >= 0) close(fd);
    }
};

// When libpng gives up on a PNG's image data halfway, the toolkit's reader
// has allocated the pixels and fails, and its PNG image forgets them; the
// reader hands them back through its argument either way, so a PNG is read
// through it and a failed read's pixels freed here.
bool loadPixels(FXImage* image, imageFileType type, FXStream& stream) {
    if (type != IMAGE_FILE_PNG) return image->loadPixels(stream);
    FXColor* pixels = nullptr;
    FXint width = 0, height = 0;
    if (fxloadPNG(stream, pixels, width, height)) {
        image->setData(pixels, IMAGE_OWNED, width, height);
        return true;
    }
    FXFREE(&pixels);
    return false;
}

FXImage* readAs(FXApp* app, int fd, imageFileType type) {
    FXImage* image = newImage(app, type);
    if (!image) return nullptr;
    checkedImageStream stream;
    bool loaded = stream.openOn(fd) && loadPixels(image, type, stream);
    stream.close();
    if (loaded && image->getData() && image->getWidth() > 0 && image->getHeight() > 0) return image;
    delete image;
    return nullptr;
}

}  // namespace

bool checkedImageStream::openOn(int fd) {
    const int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return false;
    if (!file.open(own, FXIO::Reading) || file.position(0) != 0) {
        file.close();
        return false;
    }
    return FXStream::open(FXStreamLoad, 8192);
}

bool readCheckedImage(const FXString& path, const std::function<bool(imageFileType type, int fd)>& read) {
    if (path.empty()) return false;
    openImageFile file(path);
    if (file.fd < 0 || file.size <= 0) return false;
    const imageFileType named = imageTypeOfName(path), signed_ = imageTypeOfSignature(file.signature, 2);
    if (declaredImageSizeFits(named, file.fd, file.size) && read(named, file.fd)) return true;
    // The signature's type is tried only when it is another: the same reader
    // would fail the same bytes again.
    return signed_ != named && declaredImageSizeFits(signed_, file.fd, file.size) && read(signed_, file.fd);
}

FXImage* readImageFile(FXApp* app, const FXString& path) {
    FXImage* image = nullptr;
    readCheckedImage(path, [&](imageFileType type, int fd) {
        image = readAs(app, fd, type);
        return image != nullptr;
    });
    return image;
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

FXImage* loadImageFile(FXApp* app, const FXString& path, FXColor background) {
    FXImage* image = readImageFile(app, path);
    if (image) blendTransparency(image, background);
    return image;
}

FXImage* copyImage(FXImage* image) {
    long count = long(image->getWidth()) * image->getHeight();
    FXColor* pixels = nullptr;
    if (!FXMALLOC(&pixels, FXColor, count)) return nullptr;
    memcpy(pixels, image->getData(), size_t(count) * sizeof(FXColor));
    return new FXImage(image->getApp(), pixels, IMAGE_OWNED | IMAGE_KEEP | IMAGE_SHMI | IMAGE_SHMP, image->getWidth(),
                       image->getHeight());
}
