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
        {"http://example.org/pics/cat.GIF", IMAGE_DROP_URL, "http://example.org/pics/cat.GIF"},
        {"https://example.org/pics/cat.gif", IMAGE_DROP_NONE, ""},
        {"http://example.org/page.html", IMAGE_DROP_NONE, ""},
        {"/tmp/a.png", IMAGE_DROP_NONE, ""},
        {"", IMAGE_DROP_NONE, ""},
    };
    for (const Case& c : cases) {
        // New for each case, so a refused text has to leave it empty.
        FXString payload;
        EXPECT_EQ(imageDropOf(c.text, payload), c.kind) << c.text;
        EXPECT_STREQ(payload.text(), c.payload) << c.text;
    }
}

}  // namespace
