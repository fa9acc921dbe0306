// Whether items, queued items or categories still refer to a media file.
#include "framework/media_usage.h"

#include <cstring>

#include "engine/paths.h"
#include "engine_records.h"

namespace {

class MediaUsage : public EngineRecords {
protected:
    void SetUp() override {
        EngineRecords::SetUp();
        strcpy(path_to_data_dir, "/home/u/db/");
        create_root_cat();
    }
};

TEST_F(MediaUsage, TextsBySubstringCategoriesByWholePath) {
    EXPECT_FALSE(isMediaFileUsed("/home/u/db/imgs/a.jpg"));

    elem* e = addItem("q<img>imgs/a.jpg.bak</img>", 1000000);
    EXPECT_TRUE(isMediaFileUsed("/home/u/db/imgs/a.jpg"));
    free(e->q);
    e->q = xstrdup("q");
    EXPECT_FALSE(isMediaFileUsed("/home/u/db/imgs/a.jpg"));

    elem_queue* r = addQueued("other");
    free(r->a);
    r->a = xstrdup("<snd>/elsewhere/s.wav</snd>");
    EXPECT_TRUE(isMediaFileUsed("/elsewhere/s.wav"));

    categories[0]->aimg = xstrdup("imgs/back.png");
    EXPECT_TRUE(isMediaFileUsed("/home/u/db/imgs/back.png"));
    EXPECT_FALSE(isMediaFileUsed("/home/u/db/imgs/back"));
}

}  // namespace
