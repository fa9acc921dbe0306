// The file lists' previews as decoded: their sizes in the toolkit's
// proportions, their pixels the mean of the image's, for every type and
// layout the decoders take (JPEG scaled by its decoder, baseline and
// progressive; PNG row by row and interlaced, of every colour type), and
// none for what the image checks refuse or a decoder cannot read.
#include "framework/image_files.h"
#include "framework/image_previews.h"
#include "gui/gui_test.h"
#include "image_writers.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A JPEG of w x h pixels of one colour.
std::string jpegOf(int w, int h, FXColor colour, bool progressive = false) {
    std::vector<unsigned char> row;
    for (int x = 0; x < w; x++) row.insert(row.end(), {FXREDVAL(colour), FXGREENVAL(colour), FXBLUEVAL(colour)});
    return writtenBytes([&](FILE* f) { writeJpeg(f, w, h, 95, progressive, [&](int) { return row.data(); }); });
}

// A PNG of w x h pixels of one colour, of the colour type and depth, maybe
// interlaced. Grey takes the colour's red, a palette holds the one colour.
std::string pngOf(int w, int h, FXColor colour, int colourType, int depth = 8, bool interlaced = false) {
    std::vector<unsigned char> sample;
    // A sample of 16 bits is the 8-bit one times 257: both its bytes the same.
    auto put = [&](int v) { sample.insert(sample.end(), size_t(depth / 8), (unsigned char)v); };
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            put(FXREDVAL(colour));
            break;
        case PNG_COLOR_TYPE_PALETTE:
            sample.push_back(0);
            break;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            for (int v : {FXREDVAL(colour), FXGREENVAL(colour), FXBLUEVAL(colour), FXALPHAVAL(colour)}) put(v);
            break;
        default:
            for (int v : {FXREDVAL(colour), FXGREENVAL(colour), FXBLUEVAL(colour)}) put(v);
    }
    std::vector<unsigned char> row;
    for (int x = 0; x < w; x++) row.insert(row.end(), sample.begin(), sample.end());
    png_color entry = {FXREDVAL(colour), FXGREENVAL(colour), FXBLUEVAL(colour)};
    const bool palette = colourType == PNG_COLOR_TYPE_PALETTE;
    return writtenBytes([&](FILE* f) {
        writePng(f, w, h, colourType, depth, interlaced, [&](int) { return row.data(); }, palette ? &entry : nullptr,
                 palette ? 1 : 0);
    });
}

// A BMP or GIF of w x h pixels of one colour, by the toolkit's writers.
std::string toolkitImageOf(int w, int h, FXColor colour, bool gif) {
    std::vector<FXColor> pixels(size_t(w) * h, colour);
    return savedBytes([&](FXStream& stream) {
        if (gif)
            fxsaveGIF(stream, pixels.data(), w, h);
        else
            fxsaveBMP(stream, pixels.data(), w, h);
    });
}

// The headers of a JPEG declaring w x h pixels, and nothing the decoder
// could fill them from.
std::string jpegDeclaring(int w, int h) {
    std::string b = jpegOf(8, 8, FXRGB(0, 0, 0));
    const size_t frame = b.find("\xFF\xC0");
    b[frame + 5] = char(h >> 8);
    b[frame + 6] = char(h);
    b[frame + 7] = char(w >> 8);
    b[frame + 8] = char(w);
    return b;
}

struct previewCase {
    const char* name;      // the file's name
    std::string bytes;     // its bytes
    int width, height;     // the preview's size; 0 for none
    FXColor colour;        // the preview's pixels, each within a few levels
};

void PrintTo(const previewCase& c, std::ostream* os) {
    *os << c.name;
}

class ImagePreviews : public ::testing::TestWithParam<previewCase> {};

const FXColor red = FXRGB(200, 30, 30), blue = FXRGB(20, 60, 220), seeThrough = FXRGBA(20, 160, 40, 128);

// Whether two colours differ by at most `levels` in each channel.
bool near(FXColor a, FXColor b, int levels) {
    for (int shift = 0; shift < 32; shift += 8)
        if (abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > levels) return false;
    return true;
}

TEST_P(ImagePreviews, AreTheImagesShrunkInTheToolkitsProportions) {
    const previewCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write(c.name, c.bytes);
    previewImage preview;
    const bool made = decodePreview(path.c_str(), 32, preview);
    ASSERT_EQ(made, c.width > 0);
    if (!made) return;
    EXPECT_EQ(preview.width, c.width);
    EXPECT_EQ(preview.height, c.height);
    ASSERT_EQ(preview.pixels.size(), size_t(c.width) * size_t(c.height));
    for (FXColor pixel : preview.pixels) ASSERT_TRUE(near(pixel, c.colour, 6)) << std::hex << pixel;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTypeAndLayout, ImagePreviews,
    ::testing::Values(
        previewCase{"photo.jpg", jpegOf(4000, 3000, red), 32, 24, red},
        previewCase{"portrait.jpg", jpegOf(300, 1200, blue), 8, 32, blue},
        previewCase{"progressive.jpg", jpegOf(1024, 512, red, true), 32, 16, red},
        previewCase{"odd.jpg", jpegOf(33, 7, blue), 32, 6, blue},  // no scale of the decoder's keeps 32 columns
        previewCase{"small.jpg", jpegOf(20, 10, red), 20, 10, red},
        previewCase{"wide.png", pngOf(16384, 64, blue, PNG_COLOR_TYPE_RGB), 32, 1, blue},
        previewCase{"alpha.png", pngOf(64, 64, seeThrough, PNG_COLOR_TYPE_RGB_ALPHA), 32, 32, seeThrough},
        previewCase{"interlaced.png", pngOf(100, 50, seeThrough, PNG_COLOR_TYPE_RGB_ALPHA, 8, true), 32, 16,
                    seeThrough},
        previewCase{"grey16.png", pngOf(50, 100, FXRGB(90, 90, 90), PNG_COLOR_TYPE_GRAY, 16), 16, 32,
                    FXRGB(90, 90, 90)},
        previewCase{"palette.png", pngOf(40, 40, red, PNG_COLOR_TYPE_PALETTE), 32, 32, red},
        previewCase{"picture.bmp", toolkitImageOf(64, 48, blue, false), 32, 24, blue},
        // The toolkit's GIF reader gives every pixel of a GIF without
        // transparency an alpha of 0, wherever the program shows one.
        previewCase{"picture.gif", toolkitImageOf(48, 64, red, true), 24, 32, red & FXRGBA(255, 255, 255, 0)},
        previewCase{"misnamed.txt", pngOf(64, 32, red, PNG_COLOR_TYPE_RGB), 32, 16, red},  // by its first bytes
        previewCase{"cut.png", pngOf(300, 300, red, PNG_COLOR_TYPE_RGB).substr(0, 200), 0, 0, 0},
        previewCase{"bomb.jpg", jpegDeclaring(16000, 16000), 0, 0, 0},
        previewCase{"bomb.png", pngOf(8, 8, red, PNG_COLOR_TYPE_RGB).replace(16, 4, "\0\0\x7F\0", 4), 0, 0, 0},
        previewCase{"text.png", std::string("not an image at all"), 0, 0, 0}));

// The descriptors the process holds.
int openDescriptors() {
    int n = 0;
    DIR* dir = opendir("/proc/self/fd");
    while (dir && readdir(dir)) n++;
    if (dir) closedir(dir);
    return n;
}

// How often the file at path is opened while `read` runs.
int opensDuring(const std::string& path, const std::function<void()>& read) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    // Reads are watched too: the kernel makes one of two like events in a
    // row, and the checks' reads come between two opens.
    EXPECT_GE(inotify_add_watch(watch, path.c_str(), IN_OPEN | IN_ACCESS), 0);
    read();
    int opens = 0;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = ::read(watch, events, sizeof events)) > 0;)
        for (char* e = events; e < events + got; e += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(e)->len)
            opens += (reinterpret_cast<inotify_event*>(e)->mask & IN_OPEN) != 0;
    close(watch);
    return opens;
}

// A pipe named as an image gives none, at once, and is never opened: no
// reader waits for its writer, and no writer waiting on it is let go.
TEST(ImagePreviewsOfOtherFiles, NoneOfAPipeOrAFolder) {
    TempDir dir;
    const std::string pipe = dir.file("pipe.png");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    previewImage preview;
    EXPECT_EQ(opensDuring(pipe, [&] { EXPECT_FALSE(decodePreview(pipe.c_str(), 32, preview)); }), 0);
    EXPECT_FALSE(decodePreview(dir.path().c_str(), 32, preview));
}

class CheckedImageReads : public gui::GuiTest {};

// Every type, previewed and read for showing, is read from the file opened
// and checked: it is opened once, never again by its name, where another
// file may have taken its place since the checks; and nothing it was read
// through stays open.
TEST_F(CheckedImageReads, ReadTheFileOpenedForTheChecks) {
    std::vector<FXColor> pixels(size_t(40) * 30, blue);
    const struct {
        const char* name;
        std::string bytes;
    } images[] = {
        {"picture.bmp", toolkitImageOf(40, 30, blue, false)},
        {"picture.gif", toolkitImageOf(40, 30, blue, true)},
        {"picture.ico", savedBytes([&](FXStream& stream) { fxsaveICO(stream, pixels.data(), 40, 30); })},
        {"picture.jpg", jpegOf(40, 30, blue)},
        {"picture.png", pngOf(40, 30, blue, PNG_COLOR_TYPE_RGB)},
        {"png-named.gif", pngOf(40, 30, blue, PNG_COLOR_TYPE_RGB)},  // read as the type of its first bytes
    };
    TempDir dir;
    const int held = openDescriptors();
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        const std::string path = dir.write(image.name, image.bytes);
        previewImage preview;
        bool made = false;
        EXPECT_EQ(opensDuring(path, [&] { made = decodePreview(path.c_str(), 32, preview); }), 1);
        EXPECT_TRUE(made);
        EXPECT_EQ(preview.width, 32);
        std::unique_ptr<FXImage> shown;
        EXPECT_EQ(opensDuring(path, [&] { shown.reset(readImageFile(app(), path.c_str())); }), 1);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->getWidth(), 40);
        EXPECT_EQ(shown->getHeight(), 30);
        EXPECT_EQ(openDescriptors(), held);
    }
}

}  // namespace
