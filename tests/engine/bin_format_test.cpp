// elements.bin: the byte layout, a full round trip, and damaged files that
// must be rejected or repaired without reading out of bounds.
#include "engine/bin_format.h"
#include "file_fixture.h"

namespace {

class BinFormatTest : public FileTest {
protected:
    std::string path = dir.file("elements.bin");

    // A category record: parent position, name, four colours, four texts.
    static Bytes& cat_record(Bytes& b, unsigned parent, const std::string& name, uint32_t qbg = 0,
                             const std::string& qimg = "") {
        return b.u16(parent).text(name).u32(qbg).u32(0).u32(0).u32(0).text(qimg).text("").text("").text("");
    }
    // An item record: days, category, id, texts, learning data, sticks.
    static Bytes& item_record(Bytes& b, unsigned day, unsigned ctgr, uint32_t id, const std::string& q,
                              const std::string& a, unsigned ivl = 1, unsigned rp = 1, uint32_t hstick = 0) {
        return b.u16(day).u16(day).u16(ctgr).u32(id).text(q).text(a).u16(ivl).u16(ivl).u16(ivl).u16(rp).u16(4).u32(0).u32(
            hstick);
    }
    static Bytes header(unsigned n_cats, uint32_t start = 1600000000) {
        Bytes b;
        b.u16(12).u32(start).u16(n_cats);
        return b;
    }
    int load(const std::string& bytes, std::string* log = nullptr) {
        write_file(path, bytes);
        int r;
        std::string out = capture_log([&] { r = load_bin(path.c_str()); });
        if (log) *log = out;
        return r;
    }
    // Every category's parent chain reaches a root, and sorting terminates.
    static void expect_sound_tree() {
        for (int i = 0; i < categories_count; i++) {
            int c = i, steps = 0;
            while (categories[c]->parent != c && steps++ <= categories_count) {
                ASSERT_LT(categories[c]->parent, categories_count);
                c = categories[c]->parent;
            }
            EXPECT_LE(steps, categories_count) << "category " << i << " is in a cycle";
        }
        sort_cats();
        for (int i = 0; i < categories_count; i++) EXPECT_LE(categories[i]->parent, i);
    }
};

TEST_F(BinFormatTest, RootOnlyDatabaseIsFortyBytes) {
    time_of_start = 1600000000;
    create_root_cat();
    ASSERT_EQ(save_bin(path.c_str()), 0);
    Bytes expected = header(1);
    cat_record(expected, 0, "root");
    EXPECT_EQ(expected.b.size(), 40u);
    EXPECT_EQ(read_file(path), expected.b);
}

TEST_F(BinFormatTest, LayoutOfCategoriesAndItems) {
    time_of_start = 1600000000;
    int root = find_or_add_cat("Lang", -1);
    find_or_add_cat("German", root);
    categories[root]->qbgclr = 0xFF3366CC;
    categories[root]->qimg = xstrdup("q.png");
    elem* e = add_elem("Hund", "dog", 7, 1500000001, 1);
    e->stmtrpt = 7;
    e->livl = e->rllivl = e->ivl = 3;
    e->rp = 2;
    e->gr = 4;
    e->hstick = 99;
    ASSERT_EQ(save_bin(path.c_str()), 0);

    Bytes expected = header(2);
    cat_record(expected, 0, "Lang", 0xFF3366CC, "q.png");
    cat_record(expected, 0, "German");
    item_record(expected, 7, 1, 1500000001, "Hund", "dog", 3, 2, 99);
    EXPECT_EQ(read_file(path), expected.b);
}

TEST_F(BinFormatTest, RoundTripKeepsEveryField) {
    build_full_database();
    ASSERT_EQ(save_bin(path.c_str()), 0);
    std::string first = read_file(path);
    std::string before = dump_state();

    fresh();
    ASSERT_EQ(load_bin(path.c_str()), 0);
    EXPECT_EQ(dump_state(), before);
    EXPECT_EQ(cats_sorted, 1);
    ASSERT_EQ(save_bin(path.c_str()), 0);
    EXPECT_EQ(read_file(path), first);
}

TEST_F(BinFormatTest, LongCategoryNameIsCutInMemoryToo) {
    create_root_cat();
    free(categories[0]->name);
    categories[0]->name = xstrdup(std::string(200, 'n').c_str());
    ASSERT_EQ(save_bin(path.c_str()), 0);
    EXPECT_EQ(strlen(categories[0]->name), 127u);
    Bytes expected = header(1, 0);
    cat_record(expected, 0, std::string(127, 'n'));
    EXPECT_EQ(read_file(path), expected.b);
}

TEST_F(BinFormatTest, RejectedFilesLeaveNothingLoaded) {
    Bytes good = header(1);
    cat_record(good, 0, "root");
    item_record(good, 1, 0, 11, "q1", "a1");
    Bytes two = good;
    item_record(two, 2, 0, 12, "q2", "a2");
    Bytes old_version;
    old_version.u16(11).raw(good.b.substr(2));
    struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"last item cut in the middle", two.b.substr(0, two.b.size() - 5), "ERROR: a problem while reading binary"},
        {"cut inside tmtrpt", two.b + "\x01", "ERROR: a problem while reading binary"},
        {"cut inside the categories", good.b.substr(0, 20), "ERROR: a problem while reading binary"},
        {"older version", old_version.b, "WARNING: Old format of binary file detected"},
        {"empty file", "", "WARNING: Old format of binary file detected"},
        {"name longer than 129", header(1).u16(0).u16(130).raw(std::string(130, 'x')).b,
         "FATAL ERROR: load_bin(): len(=130) > (MAX_CTGR_LEN + 1)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::string log;
        EXPECT_EQ(load(c.bytes, &log), 1);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(elem_list, nullptr);
        EXPECT_EQ(elem_count, 0);
        EXPECT_EQ(categories_count, 0);
        EXPECT_EQ(time_of_start, 1700000000);
    }
    fresh();
    EXPECT_EQ(load_bin(dir.file("missing.bin").c_str()), 1);
    EXPECT_EQ(time_of_start, 1700000000);
}

// A file of some megabytes, read in blocks: records and texts that straddle
// the blocks arrive whole, overlong texts are cut, and a file cut anywhere
// near a block's end is still rejected whole.
TEST_F(BinFormatTest, LargeFileReadsEveryRecordAcrossReadBlocks) {
    Bytes b = header(1);
    cat_record(b, 0, "root");
    std::vector<std::string> questions;
    for (int i = 0; i < 700; i++) {
        std::string q(i * 37 % 9500, (char)('a' + i % 26));
        item_record(b, 1 + i % 5, 0, 100 + i, q, "a" + std::to_string(i));
        questions.push_back(q.substr(0, 8191));
    }
    ASSERT_GT(b.b.size(), 2u << 20);
    ASSERT_EQ(load(b.b), 0);
    ASSERT_EQ(elem_count, 700);
    std::vector<std::string> by_id(700);
    for (elem* e = elem_list; e; e = e->next) {
        ASSERT_GE(e->id, 100u);
        by_id[e->id - 100] = e->q;
        EXPECT_EQ(e->a, "a" + std::to_string(e->id - 100));
    }
    EXPECT_EQ(by_id, questions);
    for (size_t cut : {(size_t)(1 << 20) - 1, (size_t)(1 << 20) + 1, (size_t)(2 << 20), b.b.size() - 1}) {
        SCOPED_TRACE(cut);
        fresh();
        EXPECT_EQ(load(b.b.substr(0, cut)), 1);
        EXPECT_EQ(elem_list, nullptr);
    }
}

TEST_F(BinFormatTest, RepairsFieldsOutOfRange) {
    Bytes b = header(1);
    cat_record(b, 0, "root");
    item_record(b, 1, 5, 11, "q1", "a1");           // no category 5
    item_record(b, 2, 0, 12, "q2", "a2", 3000, 300);  // ivl and rp too large
    std::string log;
    ASSERT_EQ(load(b.b, &log), 0);
    EXPECT_NE(log.find("WARNING: e->ctgr=5, while there are only 1 categories."), std::string::npos);
    EXPECT_NE(log.find("WARNING: e->ivl out of scale (3000), correcting"), std::string::npos);
    ASSERT_EQ(elem_count, 2);
    EXPECT_EQ(elem_list->ctgr, 0);
    EXPECT_EQ(elem_list->next->ivl, 2047);
    EXPECT_EQ(elem_list->next->rp, 127);
}

TEST_F(BinFormatTest, SameNamedRootsMerge) {
    Bytes b = header(2);
    cat_record(b, 0, "Lang");
    cat_record(b, 1, "Lang");
    item_record(b, 1, 0, 11, "q1", "a1");
    item_record(b, 2, 1, 12, "q2", "a2");
    std::string log;
    ASSERT_EQ(load(b.b, &log), 0);
    EXPECT_EQ(categories_count, 1);
    EXPECT_NE(log.find("Warning: categoriesMap[1]==0"), std::string::npos);
    EXPECT_NE(log.find("Warning: 1 category/categories data was superflous in elements.bin"), std::string::npos);
    EXPECT_EQ(elem_list->ctgr, 0);
    EXPECT_EQ(elem_list->next->ctgr, 0);
}

TEST_F(BinFormatTest, OverlongTextIsCutAndTheRecordStaysInStep) {
    Bytes b = header(1);
    cat_record(b, 0, "root");
    item_record(b, 1, 0, 11, std::string(10000, 'q'), "answer", 5, 3, 77);
    item_record(b, 2, 0, 12, "next", "one");
    ASSERT_EQ(load(b.b), 0);
    ASSERT_EQ(elem_count, 2);
    EXPECT_EQ(strlen(elem_list->q), 8191u);
    EXPECT_STREQ(elem_list->a, "answer");
    EXPECT_EQ(elem_list->ivl, 5);
    EXPECT_EQ(elem_list->hstick, 77u);
    EXPECT_STREQ(elem_list->next->q, "next");
}

TEST_F(BinFormatTest, BrokenParentLinksBecomeRoots) {
    struct {
        const char* what;
        std::vector<std::pair<unsigned, std::string>> records;  // parent position, name
        std::vector<int> parents;                               // expected after loading
    } cases[] = {
        {"parent beyond the array", {{0, "A"}, {7, "B"}}, {0, 1}},
        {"two records naming each other", {{1, "A"}, {0, "B"}}, {0, 0}},
        {"forward link to a real parent", {{1, "A"}, {1, "B"}}, {1, 1}},
        {"longer cycle", {{2, "A"}, {0, "B"}, {1, "C"}}, {0, 0, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        Bytes b = header((unsigned)c.records.size());
        for (auto& r : c.records) cat_record(b, r.first, r.second);
        item_record(b, 1, (unsigned)c.records.size() - 1, 11, "q", "a");
        std::string log;
        ASSERT_EQ(load(b.b, &log), 0);
        ASSERT_EQ(categories_count, (int)c.parents.size());
        for (size_t i = 0; i < c.parents.size(); i++) EXPECT_EQ(categories[i]->parent, c.parents[i]) << i;
        EXPECT_EQ(log.find("automatically fixed") == std::string::npos, c.parents[0] == 1 && c.records[0].first == 1)
            << log;
        expect_sound_tree();
    }
}

TEST_F(BinFormatTest, EmptyFirstCategoryNameGetsRoot) {
    Bytes b = header(2);
    cat_record(b, 0, "", 0xFF000011);
    cat_record(b, 0, "Child");
    item_record(b, 1, 1, 11, "q", "a");
    std::string log;
    ASSERT_EQ(load(b.b, &log), 0);
    ASSERT_EQ(categories_count, 2);
    EXPECT_STREQ(categories[0]->name, "root");
    EXPECT_EQ(categories[0]->qbgclr, 0xFF000011u);
    EXPECT_EQ(categories[1]->parent, 0);
    EXPECT_EQ(elem_list->ctgr, 1);
    EXPECT_NE(log.find("automatically fixed"), std::string::npos);
}

TEST_F(BinFormatTest, FailedWriteIsReported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    build_full_database();
    std::string log = capture_log([] { EXPECT_EQ(save_bin("/dev/full"), 1); });
    EXPECT_NE(log.find("ERROR: cannot close \"/dev/full\""), std::string::npos);
    log = capture_log([&] { EXPECT_EQ(save_bin(dir.file("no/such/dir").c_str()), 1); });
    EXPECT_NE(log.find("ERROR: cannot save"), std::string::npos);
}

TEST_F(BinFormatTest, NonEmptyListIsFreedFirst) {
    build_full_database();
    ASSERT_EQ(save_bin(path.c_str()), 0);
    std::string before = dump_state();
    std::string log = capture_log([&] { EXPECT_EQ(load_bin(path.c_str()), 0); });
    EXPECT_NE(log.find("WARNING: load_bin(): List is not empty!"), std::string::npos);
    EXPECT_EQ(dump_state(), before);
}

// Loaded items keep their texts in the file's own bytes and their records in
// one array: replacing, deleting and resetting them, and loading again over
// them, must free only what is the C library's own (the sanitizers see every
// wrong free and every read of freed bytes).
TEST_F(BinFormatTest, LoadedItemsAreEditedDeletedAndReplacedSafely) {
    Bytes b = header(1);
    cat_record(b, 0, "root");
    item_record(b, 1, 0, 101, std::string("cut\0here", 8), "");
    item_record(b, 2, 0, 102, "second", "its answer");
    item_record(b, 3, 0, 103, "third", "gone soon");
    item_record(b, 4, 0, 104, "fourth", "to the queue");
    ASSERT_EQ(load(b.b), 0);
    elem* first = find_elem_by_id(101);
    EXPECT_STREQ(first->q, "cut");
    EXPECT_STREQ(first->a, "");

    take_elem_contents(first, newTestRecord(101, "replaced", "whole"));
    elem* second = find_elem_by_id(102);
    free_item_text(second->a);
    second->a = xstrdup("edited");
    delete_elem(find_elem_by_id(103));
    elem_queue* queued = elem_to_queue(find_elem_by_id(104));
    ASSERT_NE(queued, nullptr);
    EXPECT_STREQ(queued->q, "fourth");

    ASSERT_EQ(save_bin(path.c_str()), 0);
    ASSERT_EQ(load_bin(path.c_str()), 0);
    EXPECT_EQ(elem_count, 2);
    EXPECT_STREQ(find_elem_by_id(101)->q, "replaced");
    EXPECT_STREQ(find_elem_by_id(102)->a, "edited");
    EXPECT_STREQ(queued->a, "to the queue");
}

}  // namespace
