// Whether items, queued items or categories still refer to a media file: a
// reference is a media tag's whole path, however it spells the database
// folder.
#include "framework/media_usage.h"

#include <cstring>
#include <unistd.h>

#include "engine/paths.h"
#include "engine_records.h"
#include "temp_dir.h"

namespace {

class MediaUsage : public EngineRecords {
protected:
    void SetUp() override {
        EngineRecords::SetUp();
        ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((db + "/imgs").c_str(), 0755), 0);
        ASSERT_EQ(symlink(db.c_str(), link.c_str()), 0);
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", db.c_str());
        create_root_cat();
        item = addItem("q", 1000000);
    }
    // The item's question becomes the text.
    void question(const std::string& text) {
        free(item->q);
        item->q = xstrdup(text.c_str());
    }
    TempDir dir;
    const std::string db = dir.file("db"), link = dir.file("link");
    elem* item = nullptr;
};

// The picture imgs/a.png asked about in every spelling, against references
// in every spelling: the same file whatever the folder looks like; another
// file whose path merely holds the name, never.
TEST_F(MediaUsage, AReferenceIsAMediaTagsWholePathInAnySpellingOfTheFolder) {
    const std::vector<std::string> asked = {
        "imgs/a.png", db + "/imgs/a.png", db + "//imgs/a.png", db + "/./imgs/a.png", link + "/imgs/a.png",
    };
    struct Case {
        std::string text;
        bool used;
    } cases[] = {
        {"q<img>imgs/a.png</img>", true},
        {"q<img>imgs\\a.png</img>", true},
        {"q<img>" + db + "//imgs/a.png</img>", true},
        {"q<img>" + link + "/imgs/a.png</img>", true},
        {"q<img>./imgs/a.png</img>", true},
        {"q<snd>imgs/a.png</snd>", true},
        {"q<img>imgs/other.png</img> and <img>imgs/a.png</img>", true},
        {"q<img>imgs/data.png</img>", false},
        {"q<img>imgs/a.png.bak</img>", false},
        {"q<img>a.png</img>", false},
        {"q imgs/a.png in plain text", false},
        {"q<img>imgs/a.png", false},
    };
    for (const Case& c : cases) {
        question(c.text);
        for (const std::string& path : asked)
            EXPECT_EQ(isMediaFileUsed(path.c_str()), c.used) << c.text << " | " << path;
    }
}

// A queued item's answer and a category's image refer by the same rule;
// a file outside the folder is compared as it is named.
TEST_F(MediaUsage, QueuedItemsAndCategoriesReferByTheSameRule) {
    EXPECT_FALSE(isMediaFileUsed("/elsewhere/s.wav"));
    elem_queue* queued = addQueued("other");
    free(queued->a);
    queued->a = xstrdup("<snd>/elsewhere//s.wav</snd>");
    EXPECT_TRUE(isMediaFileUsed("/elsewhere/s.wav"));
    EXPECT_FALSE(isMediaFileUsed("/elsewhere/t.wav"));

    categories[0]->aimg = xstrdup("imgs/back.png");
    EXPECT_TRUE(isMediaFileUsed((link + "/imgs/back.png").c_str()));
    EXPECT_FALSE(isMediaFileUsed((db + "/imgs/back").c_str()));
    EXPECT_FALSE(isMediaFileUsed((db + "/imgs/ack.png").c_str()));
}

}  // namespace
