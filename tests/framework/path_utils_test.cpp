// Path helpers and the scaling of image sizes.
#include "framework/path_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// However the folder is typed, it has the name the folder of a file in it has.
TEST(Paths, FolderNameIsTheNameOfTheFolderOfAFileInIt) {
    // Each pair is the folder as typed and the name expected for it. Closing slashes, "." and ".."
    // are resolved, but the root keeps its single slash.
    const std::vector<std::pair<const char*, const char*>> folders = {
        {"/photos", "/photos"}, {"/photos/", "/photos"}, {"/photos//", "/photos"}, {"/a/./b/", "/a/b"},
        {"/a/c/../b", "/a/b"},  {"/", "/"},              {"//", "/"},
    };
    for (const auto& f : folders) {
        EXPECT_STREQ(folderName(f.first).text(), f.second) << f.first;
        EXPECT_EQ(folderName(f.first), folderName(FXPath::directory(FXString(f.first) + "/x.png"))) << f.first;
    }
}

// normalizeDirName changes the string in place: backslashes become slashes and a closing slash is
// added if there is none. An empty name stays empty, as a slash would turn it into the root.
TEST(Paths, NormalizeDirNameAndRelativePaths) {
    const std::vector<std::pair<const char*, const char*>> dirs = {
        {"C:\\pics", "C:/pics/"}, {"", ""}, {"imgs/", "imgs/"}, {"imgs", "imgs/"}, {"a\\b\\", "a/b/"}};
    for (const auto& d : dirs) {
        FXString s(d.first);
        normalizeDirName(s);
        EXPECT_STREQ(s.text(), d.second) << d.first;
    }
    EXPECT_TRUE(isRelativePath("imgs/a.png"));
    EXPECT_TRUE(isRelativePath(FXString("")));
    EXPECT_FALSE(isRelativePath(FXString("/a.png")));
}

TEST(Paths, FitSizeScalesByTheTighterSide) {
    struct Case {
        int w, h, maxW, maxH, outW, outH;
        bool reduced;
    };
    const std::vector<Case> cases = {
        {800, 600, 400, 400, 400, 300, true},
        {300, 200, 400, 400, 300, 200, false},
        {400, 400, 400, 400, 400, 400, false},
        {100, 1000, 50, 50, 5, 50, true},
        {1000, 3, 100, 100, 100, 0, true},
    };
    for (const Case& c : cases) {
        int w = c.w, h = c.h;
        EXPECT_EQ(fitSize(&w, &h, c.maxW, c.maxH), c.reduced) << c.w << "x" << c.h;
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
}

}  // namespace
