// Texts dropped on the item image views, and image types by name and by
// their first bytes.
#include "editor/image_drop.h"
#include "editor/image_files.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageDrop, FileAndHttpImagesAreTakenOthersIgnored) {
    struct Case {
        const char* text;
        imageDropKind kind;
        const char* payload;
    };
    const Case cases[] = {
        {"file:///home/u/Photo.JPG", IMAGE_DROP_FILE, "/home/u/Photo.JPG"},
        {"file:///tmp/a.png", IMAGE_DROP_FILE, "/tmp/a.png"},
        {"file:///tmp/notes.txt", IMAGE_DROP_NONE, ""},
        {"http://example.org/pics/cat.GIF", IMAGE_DROP_URL, "http://example.org/pics/cat.GIF"},
        {"https://example.org/pics/cat.gif", IMAGE_DROP_NONE, ""},
        {"http://example.org/page.html", IMAGE_DROP_NONE, ""},
        {"/tmp/a.png", IMAGE_DROP_NONE, ""},
        {"", IMAGE_DROP_NONE, ""},
    };
    for (const Case& c : cases) {
        FXString payload;
        EXPECT_EQ(imageDropOf(c.text, payload), c.kind) << c.text;
        EXPECT_STREQ(payload.text(), c.payload) << c.text;
    }
}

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

}  // namespace
