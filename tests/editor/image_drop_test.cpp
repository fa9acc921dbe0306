// Texts dropped on the item image views.
#include "editor/image_drop.h"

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
        {"file:///home/u/Moje%20Zdj%C4%99cia/%C5%BC%C3%B3%C5%82w.png\r\nfile:///tmp/b.png\r\n", IMAGE_DROP_FILE,
         "/home/u/Moje Zdj\u0119cia/\u017C\u00F3\u0142w.png"},
        {"file://localhost/tmp/a.png", IMAGE_DROP_FILE, "/tmp/a.png"},
        {"file://otherhost/tmp/a.png", IMAGE_DROP_NONE, ""},
        {"file:///tmp/a%2Epng", IMAGE_DROP_FILE, "/tmp/a.png"},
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

}  // namespace
