// Media paths relative to the database folder and the tags that carry them.
#include "engine/engine.h"
#include "engine/paths.h"
#include "framework/media_paths.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

class MediaPaths : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        strcpy(path_to_data_dir, "/db/");
    }
    void TearDown() override { engine_reset(); }
};

TEST_F(MediaPaths, AbsoluteAndRelativeForms) {
    struct Case {
        const char* path;
        const char* absolute;
        const char* relative;
    };
    const Case cases[] = {
        {"imgs\\a.png", "/db/imgs/a.png", "imgs\\a.png"},
        {"/db/snds/b.wav", "/db/snds/b.wav", "snds/b.wav"},
        {"/elsewhere/c.png", "/elsewhere/c.png", "/elsewhere/c.png"},
        {"/dbx/d.png", "/dbx/d.png", "/dbx/d.png"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        FXString absolute = c.path, relative = c.path;
        toAbsoluteMediaPath(absolute);
        toRelativeMediaPath(relative);
        EXPECT_EQ(absolute, c.absolute) << c.path;
        EXPECT_EQ(relative, c.relative) << c.path;
    }
}

TEST_F(MediaPaths, TagsCarryTheRelativeFormAndNothingForNoFile) {
    FXString text = "question";
    appendImageTag(text, "/db/imgs/a.png");
    appendSoundTag(text, "/home/u/s.wav");
    appendImageTag(text, "");
    EXPECT_EQ(text, "question<img>imgs/a.png</img><snd>/home/u/s.wav</snd>");
    EXPECT_EQ(mediaFolder("imgs/"), "/db/imgs/");
    EXPECT_EQ(mediaFolder("/abs/"), "/abs/");
}

}  // namespace
