// Media paths relative to the database folder and the tags that carry them.
#include "engine/engine.h"
#include "engine/paths.h"
#include "framework/media_paths.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_dir.h"

namespace {

// The database folder is a global, path_to_data_dir, so it is set before each test and reset after
// it to keep one test's folder out of the next.
class MediaPaths : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        // The folder is kept with its closing slash; a test that sets its own must add one.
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
    // Only the absolute form turns a backslash into a slash. /dbx/d.png begins with the letters of
    // /db but lies outside, so both forms leave it alone, as they do the empty path.
    const Case cases[] = {
        {"imgs\\a.png", "/db/imgs/a.png", "imgs\\a.png"},
        {"/db/snds/b.wav", "/db/snds/b.wav", "snds/b.wav"},
        {"/elsewhere/c.png", "/elsewhere/c.png", "/elsewhere/c.png"},
        {"/dbx/d.png", "/dbx/d.png", "/dbx/d.png"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Both functions change their argument in place, so each gets its own copy.
        FXString absolute = c.path, relative = c.path;
        toAbsoluteMediaPath(absolute);
        toRelativeMediaPath(relative);
        EXPECT_EQ(absolute, c.absolute) << c.path;
        EXPECT_EQ(relative, c.relative) << c.path;
    }
}

// The folder on the disk spelled another way (a doubled '/', "./", a
// symbolic link to it) is still the database folder: its files get the
// relative form, and are inside it and the same files.
TEST_F(MediaPaths, TheFolderSpelledAnotherWayIsTheSameFolder) {
    TempDir dir;
    const std::string db = dir.file("db"), link = dir.file("link");
    ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((db + "/imgs").c_str(), 0755), 0);
    ASSERT_EQ(symlink(db.c_str(), link.c_str()), 0);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", db.c_str());
    // Only the folders and the link exist; a.png is never made, so the answers must not depend on
    // the file being there.
    for (const std::string& path : {db + "//imgs/a.png", db + "/./imgs/a.png", link + "/imgs/a.png"}) {
        FXString relative = path.c_str();
        toRelativeMediaPath(relative);
        EXPECT_EQ(relative, "imgs/a.png") << path;
        EXPECT_TRUE(insideMediaFolder(path.c_str(), path_to_data_dir)) << path;
        // Here the folder itself is named through the link and without a closing slash.
        EXPECT_TRUE(insideMediaFolder(path.c_str(), (link + "/imgs").c_str())) << path;
        EXPECT_TRUE(sameMediaFile(path.c_str(), "imgs/a.png")) << path;
    }
    EXPECT_TRUE(insideMediaFolder("imgs/a.png", path_to_data_dir)) << "a relative path is the folder's";
    // A sibling folder whose name merely starts with db.
    EXPECT_FALSE(insideMediaFolder((db + "x/a.png").c_str(), path_to_data_dir));
    EXPECT_FALSE(insideMediaFolder(dir.file("a.png").c_str(), path_to_data_dir));
    // data.png ends in a.png, so comparing only the ends of the names would wrongly match.
    EXPECT_FALSE(sameMediaFile("imgs/a.png", "imgs/data.png"));
    EXPECT_FALSE(sameMediaFile("imgs/a.png", ""));
    FXString outside = (db + "x/a.png").c_str();
    toRelativeMediaPath(outside);
    EXPECT_EQ(outside, (db + "x/a.png").c_str());
}

TEST_F(MediaPaths, TagsCarryTheRelativeFormAndNothingForNoFile) {
    FXString text = "question";
    appendImageTag(text, "/db/imgs/a.png");
    // A file outside the database folder keeps its full path in the tag.
    appendSoundTag(text, "/home/u/s.wav");
    // An empty path adds nothing, not even an empty tag.
    appendImageTag(text, "");
    EXPECT_EQ(text, "question<img>imgs/a.png</img><snd>/home/u/s.wav</snd>");
    // A relative folder is put under the database folder, an absolute one is returned as it is.
    EXPECT_EQ(mediaFolder("imgs/"), "/db/imgs/");
    EXPECT_EQ(mediaFolder("/abs/"), "/abs/");
}

}  // namespace
