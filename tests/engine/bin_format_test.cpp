// elements.bin: the byte layout, a full round trip, and damaged files that
// must be rejected or repaired without reading out of bounds.
#include "engine/bin_format.h"
#include "engine/damaged_files.h"
#include "engine/dbfolder.h"
#include "file_fixture.h"
#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <thread>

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
    // Loads bytes through a pipe, which the reader reads whole: what a
    // file read a window at a time must match.
    int load_through_pipe(const std::string& bytes, std::string* log = nullptr) {
        std::string pipe = dir.file("pipe.bin");
        unlink(pipe.c_str());
        if (mkfifo(pipe.c_str(), 0600) != 0) return -1;
        std::thread writer([&] {
            int fd = open(pipe.c_str(), O_WRONLY);
            for (size_t at = 0; fd >= 0 && at < bytes.size();) {
                ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
                if (put <= 0) break;
                at += (size_t)put;
            }
            close(fd);
        });
        int r;
        std::string out = capture_log([&] { r = load_bin(pipe.c_str()); });
        writer.join();
        if (log) *log = out;
        return r;
    }
    // A file many times the reader's window: three categories, days that
    // run across the window's bounds and a few met out of order, texts of
    // every length up to the limit, items with no interval, stick partners.
    // Record i has id 1000 + i; `odd` may change a record's fields or texts
    // as it is written.
    template <class Odd>
    static Bytes large_file(int n, Odd odd) {
        Bytes b = header(3);
        cat_record(b, 0, "root");
        cat_record(b, 0, "child");
        cat_record(b, 2, "other root");
        for (int i = 0; i < n; i++) {
            unsigned day = i % 1000 == 999 ? 3 : 1 + i * 40 / n, ctgr = i % 3, ivl = i % 7, rp = i % 128;
            uint32_t id = 1000 + i, hstick = i % 11 ? 0 : id + 1;
            std::string q(i % 5000 == 17 ? 8191 : i * 7919 % 600, (char)('a' + i % 26));
            std::string a = "answer " + std::to_string(i);
            odd(i, day, ctgr, id, ivl, q, a);
            b.u16(day).u16(day).u16(ctgr).u32(id).text(q).text(a).u16(ivl).u16(ivl).u16(ivl).u16(rp).u16(i % 6).u32(
                0).u32(hstick);
        }
        return b;
    }
    static Bytes large_file(int n) {
        return large_file(n, [](int, unsigned&, unsigned&, uint32_t&, unsigned&, std::string&, std::string&) {});
    }
    // What the loaded list and its day index answer, line by line in ids,
    // for days up to last_day: the same for two loads of the same bytes.
    static std::vector<std::string> snapshot(int last_day) {
        std::vector<std::string> lines;
        auto id = [](const elem* e) { return std::to_string(e ? e->id : 0); };
        const elem* prev = nullptr;
        for (elem* e = elem_list; e; e = e->next) {
            std::ostringstream o;
            o << e->id << ' ' << e->tmtrpt << ' ' << e->stmtrpt << ' ' << e->ctgr << ' ' << e->q << '|' << e->a << ' '
              << e->livl << ' ' << e->rllivl << ' ' << e->ivl << ' ' << e->rp << ' ' << e->gr << ' ' << e->sstick
              << ' ' << e->hstick << " behind " << id(e->lprev) << (e->lprev == prev ? "" : " (not the one before)")
              << (prev && e->lseq <= prev->lseq ? " (linked before the one before)" : "");
            lines.push_back(o.str());
            prev = e;
        }
        for (int d = 0; d <= last_day; d++) {
            std::ostringstream o;
            o << "day " << d << ": " << count_elems_on_day(d) << ' ' << count_elems_up_to_day(d) << ' '
              << id(last_elem_up_to_day(d)) << ' ' << next_day_with_items(d, last_day) << " fresh";
            std::vector<u32> fresh;
            for (elem* e : fresh_elems_on_day(d, nullptr)) fresh.push_back(e->id);
            std::sort(fresh.begin(), fresh.end());
            for (u32 f : fresh) o << ' ' << f;
            for (int c = 0; c < categories_count; c++) {
                o << " | category " << c << ':';
                for (elem* e = first_elem_of_category_on_day(c, d); e; e = e->cnext) o << ' ' << e->id;
            }
            lines.push_back(o.str());
        }
        std::ostringstream o;
        const int* due = due_items_per_category(20, categories_count);
        const int* all = items_per_category(categories_count);
        for (int c = 0; c < categories_count; c++) o << due[c] << '/' << all[c] << ' ';
        lines.push_back(o.str());
        return lines;
    }
    // Each category's chain of each day up to last_day holds the list's
    // items of that category and day, in list order.
    static void expect_chains_follow_list(int last_day) {
        std::map<std::pair<int, int>, std::vector<u32>> listed;
        for (elem* e = elem_list; e; e = e->next) listed[{e->ctgr, e->tmtrpt}].push_back(e->id);
        for (int c = 0; c < categories_count; c++)
            for (int d = 0; d <= last_day; d++) {
                std::vector<u32> chained;
                for (elem* e = first_elem_of_category_on_day(c, (u16)d); e; e = e->cnext) chained.push_back(e->id);
                EXPECT_EQ(chained, (listed[{c, d}])) << "category " << c << " day " << d;
            }
    }
    // The first line where two snapshots differ.
    static void expect_same(const std::vector<std::string>& got, const std::vector<std::string>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i++)
            if (got[i] != want[i]) {
                ADD_FAILURE() << "line " << i << ":\n got:  " << got[i] << "\n want: " << want[i];
                return;
            }
    }
    // What a load of bytes from the file told and gave, beside the same
    // bytes read whole through a pipe.
    struct ReadAsWhole {
        int result = 0;        // load_bin's result, the same for both
        long cut = 0;          // texts the file's load cut, as many as the pipe's
        std::string file_log;  // what the file's load logged
        std::string pipe_log;  // what the pipe's load logged
    };
    // Loads bytes from the file, then through a pipe (read whole): the same
    // result, the same list and day index up to last_day, and the same
    // texts cut come of both.
    ReadAsWhole expect_read_as_whole(const std::string& bytes, int last_day) {
        ReadAsWhole got;
        long cut_before = cut_texts_so_far();
        got.result = load(bytes, &got.file_log);
        got.cut = cut_texts_so_far() - cut_before;
        std::vector<std::string> from_file = snapshot(last_day);
        fresh();
        cut_before = cut_texts_so_far();
        EXPECT_EQ(load_through_pipe(bytes, &got.pipe_log), got.result);
        EXPECT_EQ(cut_texts_so_far() - cut_before, got.cut);
        expect_same(from_file, snapshot(last_day));
        return got;
    }
    static int count_of(const std::string& log, const std::string& what) {
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) n++;
        return n;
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
// the blocks arrive whole, the longest records a file can hold too,
// overlong texts are cut, and a file cut anywhere near a block's end is
// still rejected whole.
TEST_F(BinFormatTest, LargeFileReadsEveryRecordAcrossReadBlocks) {
    Bytes b = header(1);
    cat_record(b, 0, "root");
    std::vector<std::string> questions;
    for (int i = 0; i < 700; i++) {
        std::string q(i % 100 == 50 ? 65535 : i * 37 % 9500, (char)('a' + i % 26));
        std::string a = "a" + std::to_string(i);
        if (i % 100 == 50) a.resize(65535, '.');
        item_record(b, 1 + i % 5, 0, 100 + i, q, a);
        questions.push_back(q.substr(0, 8191));
    }
    ASSERT_GT(b.b.size(), 2u << 20);
    ASSERT_EQ(load(b.b), 0);
    ASSERT_EQ(elem_count, 700);
    std::vector<std::string> by_id(700);
    for (elem* e = elem_list; e; e = e->next) {
        ASSERT_GE(e->id, 100u);
        by_id[e->id - 100] = e->q;
        std::string a = "a" + std::to_string(e->id - 100);
        if (e->id % 100 == 50) a.resize(8191, '.');
        EXPECT_EQ(e->a, a);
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

// A large file is read a window at a time, its records decoded whole from
// the window and those that run past it after the window moves on: the
// records, their order and every answer of the day index are those of the
// same bytes read whole through a pipe, and each category's chain of a day,
// of days met out of order too, holds the list's items of that day.
TEST_F(BinFormatTest, ALargeFileReadsAsItsBytesReadWhole) {
    Bytes b = large_file(60000);
    ASSERT_EQ(expect_read_as_whole(b.b, 45).result, 0);
    expect_chains_follow_list(45);
    ASSERT_EQ(elem_count, 60000);
}

// Whatever is odd in a record of a large file is mended, logged or rejected
// as when the same bytes are read whole: each message comes once, the mends
// and the cut texts are the same, a damaged file is still rejected whole.
TEST_F(BinFormatTest, OddRecordsInALargeFileAreMendedAndLoggedOnce) {
    struct Case {
        const char* name;
        char kind;          // what is odd: Category, Interval, Text, Id, or the end cut
        int record;         // the odd record
        const char* log;    // what one reader logs for it
        int result;         // load_bin's result
        unsigned cut = 0;   // bytes cut off the file's end
    };
    const Case cases[] = {
        {"category out of range", 'C', 31000, "WARNING: e->ctgr=77, while there are only 3 categories", 0},
        {"interval out of scale", 'I', 59990, "WARNING: e->ivl out of scale (3000), correcting", 0},
        {"overlong text", 'T', 45000, "", 0},
        {"no id", 'N', 20000, "holds an item record without an id at byte", 1},
        {"cut short", 'E', -1, "a problem while reading binary file format was detected", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b = large_file(60000, [&](int i, unsigned&, unsigned& ctgr, uint32_t& id, unsigned& ivl, std::string& q,
                                        std::string&) {
            if (i != c.record) return;
            if (c.kind == 'C') ctgr = 77;
            if (c.kind == 'I') ivl = 3000;
            if (c.kind == 'T') q.assign(9000, 'x');
            if (c.kind == 'N') id = 0;
        });
        fresh();
        const ReadAsWhole read = expect_read_as_whole(b.b.substr(0, b.b.size() - c.cut), 45);
        ASSERT_EQ(read.result, c.result);
        if (c.kind == 'T') {
            EXPECT_EQ(read.cut, 1);
        } else {
            EXPECT_EQ(count_of(read.file_log, c.log), 1) << read.file_log;
            EXPECT_EQ(count_of(read.pipe_log, c.log), 1) << read.pipe_log;
        }
        if (c.result) {
            EXPECT_EQ(elem_list, nullptr);
        }
    }
}

// Texts made of what looks like records, zero bytes and all: each ends at
// its first zero byte, and the records around them read as when the bytes
// are read whole.
TEST_F(BinFormatTest, TextsThatLookLikeRecordsAreReadAsTexts) {
    Bytes fake;
    for (int i = 0; i < 240; i++) fake.u16(1).u16(1).u16(0).u32(7).u16(0).u16(0).u16(1).u16(1).u16(1).u16(1).u16(4).u32(0).u32(0);
    Bytes b = large_file(2500, [&](int i, unsigned&, unsigned&, uint32_t&, unsigned&, std::string& q, std::string& a) {
        q = "q" + std::to_string(i) + fake.b;
        a = "a" + std::to_string(i) + fake.b;
    });
    ASSERT_GT(b.b.size(), 8u << 20);
    ASSERT_EQ(expect_read_as_whole(b.b, 45).result, 0);
    ASSERT_EQ(elem_count, 2500);
    EXPECT_STREQ(elem_list->q, "q0\x01");
}

// Answers that end in what looks like a record as a save writes it, zero
// bytes and all left out, with the real record's own last fields after it:
// where the reader guesses a record starts in the middle of a large file,
// the guess falls on such an answer, and the records read as when the file
// is read whole, the overlong question before it cut and counted once.
TEST_F(BinFormatTest, ARecordGuessedToStartInsideAnAnswerIsReadAsPartOfIt) {
    Bytes b = header(300);
    cat_record(b, 0, "root");
    for (int c = 1; c < 300; c++) cat_record(b, 0, "category " + std::to_string(c));
    Bytes fake;
    fake.u16(0x0101).u16(0x0101).u16(0x0101).u32(0x01010101).text(std::string(257, 'x')).text(std::string(257, 'y'));
    const int n = 7001;
    for (int i = 0; i < n; i++)
        item_record(b, 1 + i % 9, i % 300, 5000 + i, std::string(i == 10 ? 12240 : 2000, 'q'), fake.b, 3, 2);
    ASSERT_GT(b.b.size(), 16u << 20);
    const ReadAsWhole read = expect_read_as_whole(b.b, 10);
    ASSERT_EQ(read.result, 0);
    EXPECT_EQ(read.cut, 1);
    ASSERT_EQ(elem_count, n);
    u32 id = 5000;
    for (elem* e = elem_list; e; e = e->next, id++) {
        ASSERT_EQ(e->id, id);
        ASSERT_EQ(e->a, fake.b.substr(0, 8191));
    }
}

// A large item file whose records the reader must mend and whose texts it
// must cut, opened as a folder with a queue that holds a cut
// text too: error.log gets what standard error told during the open, every
// message once and in the order of the files.
TEST_F(BinFormatTest, TheMessagesOfOpeningALargeFileReachTheFolderLogOnceInOrder) {
    Bytes b = large_file(60000, [](int i, unsigned&, unsigned& ctgr, uint32_t&, unsigned& ivl, std::string& q,
                                   std::string&) {
        if (i == 20000) ivl = 3000;
        if (i == 31000) ctgr = 77;
        if (i == 45000) q.assign(9000, 'x');
    });
    write_file(path, b.b);
    write_file(dir.file("queue.txt"), "<q>" + std::string(9000, 'y') + "</q>\n<a>a</a>\n\n");
    std::string folder = dir.path() + "/";
    std::string log = capture_log([&] { ASSERT_EQ(vd_init(folder.c_str()), 0); });
    EXPECT_EQ(read_file(dir.file("error.log")), log);
    const char* told[] = {"WARNING: e->ivl out of scale (3000), correcting",
                          "WARNING: e->ctgr=77, while there are only 3 categories",
                          "1 text(s) longer than the limit of 8191 bytes cut while reading ",
                          "1 text(s) longer than the limit of 8191 bytes cut while reading "};
    size_t at = 0;
    for (const char* message : told) {
        at = log.find(message, at);
        ASSERT_NE(at, std::string::npos) << message << " in order in\n" << log;
        at++;
    }
    for (const char* message : {told[0], told[1]}) EXPECT_EQ(count_of(log, message), 1) << message;
    EXPECT_NE(log.find("reading " + path + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("reading " + dir.file("queue.txt") + "\n"), std::string::npos) << log;
    EXPECT_EQ(vd_deinit(1), 0);
}

}  // namespace
