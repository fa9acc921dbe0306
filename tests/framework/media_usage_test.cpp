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

// The walk made a part at a time answers as the whole walk does; a part
// after a change to the database walks again from the start: a file whose
// only other reference went meanwhile is found unused.
TEST_F(MediaUsage, TheWalkInPartsAnswersAsTheWholeWalk) {
    const std::vector<FXString> asked = {"imgs/a.png", "imgs/b.png", "imgs/c.png", "imgs/d.png"};
    question("q<img>imgs/d.png</img>");
    std::vector<elem*> items;
    for (int i = 0; i < 40; i++) {
        std::string q = "item " + std::to_string(i);
        if (i == 10) q += "<img>imgs/a.png</img>";
        if (i == 30) q += "<snd>imgs/b.png</snd>";
        items.push_back(addItem(q.c_str(), 2000000 + i));
    }
    const std::vector<bool> whole = mediaFilesUsed(asked);
    EXPECT_EQ(whole, (std::vector<bool>{true, true, false, true}));
    for (size_t part : {1, 3, 7, 100}) {
        mediaUsageScan scan(asked);
        int parts = 1;
        while (!scan.walk(part)) parts++;
        EXPECT_EQ(scan.used(), whole) << part;
        EXPECT_GE(parts, part < 41 ? 41 / (int)part : 1) << part;
    }
    mediaUsageScan scan(asked);
    EXPECT_FALSE(scan.walk(35));
    // Behind the walk: the item naming a.png goes.
    delete_elem(items[10]);
    mark_db_modified();
    while (!scan.walk(5)) {
    }
    EXPECT_EQ(scan.used(), (std::vector<bool>{false, true, false, true}));
    // Each path once where it stands last, sifted whole or a part at a time.
    const std::vector<FXString> named = {"x", "y", "", "x", "z", "y"};
    EXPECT_EQ(eachMediaPathOnce(named), (std::vector<FXString>{"x", "z", "y"}));
    for (size_t part : {1, 2, 5}) {
        mediaPathsOnce once(named);
        while (!once.sift(part)) {
        }
        EXPECT_EQ(once.distinct(), (std::vector<FXString>{"x", "z", "y"})) << part;
    }
    // What the sifting noted is let go a part at a time as well, a path a
    // part here: half a million paths freed at once hold the window.
    mediaPathsOnce once(named);
    size_t parts = 1;
    while (!once.sift(1)) parts++;
    EXPECT_GE(parts, named.size() + 3);
}

// Over a collection large enough to be searched on helper threads, each a
// part of the list, the answer is the one walk's: a path named only in the
// last item, only in a part's first item or only in the queue is found,
// and one named nowhere is not.
TEST_F(MediaUsage, TheSearchOnHelperThreadsAnswersAsTheWalk) {
    const std::vector<FXString> asked = {"imgs/a.png", "imgs/b.png", "imgs/c.png", "imgs/d.png"};
    const int many = 70000;
    for (int i = 0; i < many; i++) {
        std::string q = "item " + std::to_string(i);
        if (i == many / 3) q += "<img>imgs/a.png</img>";
        if (i == many - 1) q += "<snd>imgs/b.png</snd>";
        addItem(q.c_str(), 2000000 + i);
    }
    addQueued("queued<img>imgs/d.png</img>");
    mediaUsageScan scan(asked);
    scan.walk(SIZE_MAX);
    EXPECT_EQ(scan.used(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(mediaFilesUsed(asked), scan.used());
}

}  // namespace
