// The files a full save writes, byte for byte, for a generated collection
// before and after a learning session: a faster store or faster writers must
// keep both the list's order and every byte. The digests were taken from the
// writers as they were when this test was written.
#include "engine/ann.h"
#include "engine/background_save.h"
#include "engine/dbfolder.h"
#include "engine/grading.h"
#include "file_fixture.h"

#include <cinttypes>

namespace {

class SavedBytesTest : public FileTest {
protected:
    // Deterministic draws, independent of the C library's generator.
    uint32_t state = 12345;
    uint32_t draw(uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    }

    // Texts that need escaping or CDATA among them, repeated and mirrored
    // texts, categories in a tree with colours, sticks and a queue.
    void build_collection(int items, int queued) {
        time_of_start = 1600000000;
        vd_set_now(1600000000 + 1500 * 86400);
        int root = find_or_add_cat("Lang", -1);
        categories[root]->qbgclr = 0xFF3366CC;
        int german = find_or_add_cat("German", root);
        find_or_add_cat("Misc", -1);
        find_or_add_cat("Verbs", german);
        static const char* words[] = {"Hund", "dog", "a < b", "x & y", "]]>", "\"quoted\"", "multi\nline", "żółw"};
        u16 today = day_number(0);
        for (int i = 0; i < items; i++) {
            std::string q = std::string(words[draw(8)]) + " " + std::to_string(draw(items / 2));
            std::string a = std::string(words[draw(8)]) + " " + std::to_string(i);
            if (i % 50 == 1) std::swap(q, a);
            int day = (int)today - 7 + (int)draw(60);
            elem* e = add_elem(q.c_str(), a.c_str(), (u16)day, 1500000000 + (u32)i, (u16)draw(categories_count),
                               (u16)draw(20));
            e->stmtrpt = (u16)(day - (int)draw(3));
            e->ivl = (u16)draw(200);
            e->livl = (u16)draw(200);
            e->rllivl = (u16)draw(200);
            e->gr = (u16)draw(6);
            if (i % 30 == 0) e->hstick = 1500000000 + draw(items);
            if (i % 40 == 0) e->sstick = 1500000000 + draw(items);
        }
        for (int i = 0; i < queued; i++) {
            std::string q = "new " + std::string(words[draw(8)]) + " " + std::to_string(i);
            new_elq(q.c_str(), words[draw(8)], (int)draw(categories_count));
        }
        mark_db_modified();
    }

    // FNV-1a over the file, with its size.
    std::string digest(const char* name) {
        std::string bytes = read_file(dir.file(name));
        uint64_t h = 1469598103934665603ull;
        for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
        char out[64];
        snprintf(out, sizeof out, "%zu:%016" PRIx64, bytes.size(), h);
        return out;
    }

    // Chosen and graded items move within the list; the grades draw on the
    // C library's generator, seeded alike every run.
    void learning_session() {
        vd_nn_init();
        vd_seed_random(99);
        for (int k = 0; k < 400; k++) {
            elem* e = choose_elem(nullptr, 0, k % 2);
            ASSERT_NE(e, nullptr);
            grade_elem(e, (u16)(k % 6));
        }
    }

    std::vector<std::string> digests() {
        return {digest("elements.bin"), digest("elements.xml"), digest("queue.txt")};
    }
};

TEST_F(SavedBytesTest, GeneratedCollectionSavesTheSameBytesBeforeAndAfterALearningSession) {
    ASSERT_EQ(vd_init(dir.slashed().c_str()), VD_NEW_DATABASE);
    build_collection(3000, 300);
    ASSERT_EQ(save_all(0), 0);
    std::vector<std::string> fresh = {"156626:dcfc0e5a26089396", "455268:fa6dc79eb8ffff5c", "11548:3d3f1892b1f5c880"};
    EXPECT_EQ(digests(), fresh);

    learning_session();
    ASSERT_EQ(save_all(0), 0);
    std::vector<std::string> graded = {"156626:1220c209bc74f4ac", "455229:e8f151743453ad78", "11548:3d3f1892b1f5c880"};
    EXPECT_EQ(digests(), graded);

    // Loading and saving again changes nothing.
    ASSERT_EQ(vd_deinit(1), 0);
    ASSERT_EQ(vd_init(dir.slashed().c_str()), 0);
    mark_db_modified();
    ASSERT_EQ(save_all(0), 0);
    EXPECT_EQ(digests(), graded);
}

// The autosave's parts written in the background give the same bytes as the
// full save: both item files and the queue, then, after the same learning
// session, elements.bin alone as a quick save and the rest after it.
TEST_F(SavedBytesTest, TheSameBytesFromTheAutosavesPartsInTheBackground) {
    auto save_in_background = [](int parts) {
        background_save_start(parts);
        int failed = -1;
        ASSERT_EQ(background_save_outcome(&failed, true), 1);
        EXPECT_EQ(failed, 0);
    };
    ASSERT_EQ(vd_init(dir.slashed().c_str()), VD_NEW_DATABASE);
    build_collection(3000, 300);
    save_in_background(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
    std::vector<std::string> fresh = {"156626:dcfc0e5a26089396", "455268:fa6dc79eb8ffff5c", "11548:3d3f1892b1f5c880"};
    EXPECT_EQ(digests(), fresh);

    learning_session();
    save_in_background(BG_SAVE_ITEMS_BIN);
    std::vector<std::string> graded = {"156626:1220c209bc74f4ac", "455229:e8f151743453ad78", "11548:3d3f1892b1f5c880"};
    EXPECT_EQ(digest("elements.bin"), graded[0]);
    EXPECT_EQ(digest("elements.xml"), fresh[1]) << "a quick save leaves elements.xml";
    save_in_background(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
    EXPECT_EQ(digests(), graded);
}

}  // namespace
