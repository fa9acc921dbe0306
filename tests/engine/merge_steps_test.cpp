// Merging another folder a part at a time: parts of any size give the one-go
// merge's database, both forms of elements.xml and either start earlier;
// taking back after any part leaves the database, its files and its media
// as they were, also when the other start moved this database's days; a
// change made by others meanwhile keeps what they changed; and the day
// counts follow the days a merge moved.
#include "engine/merge.h"
#include "engine/ann.h"
#include "engine/categories.h"
#include "merge_fixture.h"

#include <cstring>
#include <sys/stat.h>

namespace {

class MergeStepsTest : public MergeFixture {
protected:
    // This database: two categories, one with colours, items over days, a
    // queued item and a training case in user_cases.bin.
    void SetUp() override {
        openOurs();
        int lang = find_or_add_cat("Języki", -1);
        categories[lang]->qbgclr = 0xFF111111;
        categories[lang]->qfont = xstrdup("Mono,90");
        for (int i = 0; i < 40; i++)
            add_elem(("ours " + std::to_string(i)).c_str(), "a", (u16)(5 + i % 13), 101 + i, (u16)(i % 2 ? lang : 0));
        new_elq("queued here", "already", 0);
        write_file(dir.file("user_cases.bin"), std::string(20, '\x01'));
        mark_db_saved(mark_db_modified(1650000000));
    }

    // The other folder, started `offsetDays` after ours, of the current or
    // the older form: nested categories, one stated twice with other
    // colours and one changing ours, items over many days and outside every
    // category; a queue with a category block and an image; training cases.
    void otherFolder(int offsetDays, bool older) {
        const std::string start = "time_of_start=\"" + std::to_string(kOurStart + offsetDays * kDay) + "\"";
        std::string body;
        if (!older) {
            body += "<category name=\"Języki\" abgclr=\"#0a0b0c\" aimg=\"imgs/a.png\">\n";
            body += "<category name=\"Verbs\" qfntclr=\"#cc6633\">\n";
            for (int i = 0; i < 25; i++) body += item(500 + i, 3 + i % 17, "verb " + std::to_string(i));
            body += "</category>\n</category>\n";
            body += "<category name=\"Verbs\" qbgclr=\"#123456\">\n";
            for (int i = 0; i < 10; i++) body += item(600 + i, 8 + i, "root verb " + std::to_string(i));
            body += "</category>\n<category name=\"Języki\" afont=\"Serif,80\">\n</category>\n";
            for (int i = 0; i < 10; i++) body += item(700 + i, 2 + 2 * i, "outside " + std::to_string(i));
            put("elements.xml", "<?xml version=\"1.0\"?>\n<tessavoran core_version=\"12\" " + start + ">\n" + body +
                                    "</tessavoran>");
        } else {
            body += "<category bgcolor=\"255\" name=\"Stara\">\n";
            for (int i = 0; i < 30; i++)
                body += "<item id=\"" + std::to_string(800 + i) + "\" tm_t_rpt=\"" + std::to_string(4 + i % 9) +
                        "\" stm_t_rpt=\"3\" ctgr=\"" + (i % 3 ? "Stara" : "Nowa") +
                        "\" l_ivl=\"1\" rl_l_ivl=\"1\" ivl=\"2\" rp=\"1\" gr=\"3\">\n<Q>old " + std::to_string(i) +
                        "</Q>\n<A>a</A>\n</item>\n";
            body += "<category bgcolor=\"65280\" name=\"Nowa\">\n";
            put("elements.xml", "<?xml version=\"1.0\"?>\n<vindra core_version=\"5\" " + start + ">\n" + body + "</vindra>");
        }
        mkdir(other.file("imgs").c_str(), 0755);
        put("imgs/kot.png", "PNG bytes");
        std::string queue = "<q>queued here</q>\n<a>already</a>\n\n<category name=\"Zwierzęta\">\n";
        for (int i = 0; i < 12; i++) queue += "<q>animal " + std::to_string(i) + "</q>\n<a>zwierzę</a>\n\n";
        queue += "<q><img>imgs/kot.png</img>Kot?</q>\n<a>cat</a>\n</category>\n";
        put("queue.txt", queue);
        std::string cases;
        for (int i = 0; i < 40; i++) cases += std::string(20, '\x02');
        put("user_cases.bin", cases);
    }
    static std::string item(int id, int day, const std::string& q) {
        return "<item id=\"" + std::to_string(id) + "\" tmtrpt=\"" + std::to_string(day) + "\" stmtrpt=\"" +
               std::to_string(day - 1) + "\" livl=\"1\" rllivl=\"2\" ivl=\"3\" rp=\"4\" gr=\"5\">\n<q>" + q +
               "</q>\n<a>answer</a>\n</item>\n";
    }

    // Everything a merge may change: the lists, the categories, the start,
    // the change time, the day counts the store keeps, the training cases
    // and the media.
    std::string everything() const {
        std::string s = dump_state();
        for (elem_queue* q = queue_list; q; q = q->next)
            s += "queued " + std::to_string(q->id) + " [" + q->q + "] [" + q->a + "] c" + std::to_string(q->ctgr) + "\n";
        s += "modified " + std::to_string(db_modified_time) + " queued " + std::to_string(elq_count) + "\n";
        for (int day = 0; day < 200; day += 3) s += " " + std::to_string(count_elems_up_to_day(day));
        s += "\ncases " + read_file(dir.file("user_cases.bin")) + " in memory " + std::to_string(ucases_count);
        struct stat st;
        s += stat(dir.file("imgs/kot.png").c_str(), &st) == 0 ? " image copied" : " no image";
        return s;
    }
    // The state after the one-go merge, the database then made anew.
    std::string oneGo() {
        EXPECT_EQ(merge_database(folder().c_str()), MERGE_DONE);
        const std::string s = everything();
        remove(dir.file("imgs/kot.png").c_str());
        SetUp();
        return s;
    }
};

// The day counts the store keeps, against a walk of the list.
::testing::AssertionResult dayCountsFollowTheDays() {
    for (int day = 0; day < 300; day++) {
        int walked = 0;
        for (elem* e = elem_list; e; e = e->next) walked += e->tmtrpt <= day;
        if (count_elems_up_to_day(day) != walked)
            return ::testing::AssertionFailure() << "day " << day << ": " << count_elems_up_to_day(day) << " counted, "
                                                 << walked << " due";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(MergeStepsTest, PartsOfAnySizeGiveTheOneGoDatabase) {
    vd_nn_init();
    for (bool older : {false, true})
        for (int offset : {-30, 0, 30}) {
            otherFolder(offset, older);
            const std::string whole = oneGo();
            vd_nn_init();
            for (size_t part : {1, 7, 1000}) {
                folder_merge merge(folder().c_str());
                int result, parts = 0;
                while ((result = merge.step(part)) == MERGE_GOES_ON) parts++;
                EXPECT_EQ(result, MERGE_DONE);
                EXPECT_EQ(everything(), whole) << "older " << older << " offset " << offset << " part " << part;
                if (part == 1) EXPECT_GT(parts, 100) << "a part of a line, or of a record";
                remove(dir.file("imgs/kot.png").c_str());
                SetUp();
                vd_nn_init();
            }
        }
}

TEST_F(MergeStepsTest, TakenBackAfterAnyPartTheDatabaseIsAsItWas) {
    for (int offset : {-30, 30}) {
        otherFolder(offset, false);
        vd_nn_init();
        const std::string before = everything();
        int taken = 0;
        for (int parts = 1;; parts++) {
            folder_merge merge(folder().c_str());
            bool ended = false;
            for (int p = 0; p < parts && !ended; p++) ended = merge.step(5) != MERGE_GOES_ON;
            if (ended) break;
            merge.take_back();
            EXPECT_EQ(everything(), before) << "offset " << offset << " taken back after " << parts << " parts";
            EXPECT_TRUE(dayCountsFollowTheDays());
            taken++;
        }
        EXPECT_GT(taken, 20) << "parts reading, joining items and the queue";
        SetUp();
    }
}

// Others' changes between the parts (a queued item grabbed, a merged item
// deleted by a duplicate removal): the take-back leaves what they did, and
// the categories the merge made, which their items may be in.
TEST_F(MergeStepsTest, TakenBackAfterOthersChangedTheDatabaseWhatTheyDidStays) {
    otherFolder(0, false);
    vd_nn_init();
    const int categoriesBefore = categories_count;
    folder_merge merge(folder().c_str());
    while (get_elem_count() < 60) ASSERT_EQ(merge.step(3), MERGE_GOES_ON);
    elem* merged = nullptr;
    for (elem* e = elem_list; e; e = e->next)
        if (!strncmp(e->q, "verb", 4)) merged = e;
    ASSERT_NE(merged, nullptr);
    delete_elem(merged);
    new_elq("grabbed from the clipboard", "meanwhile", 0);
    while (!queue_list->next->next) ASSERT_EQ(merge.step(3), MERGE_GOES_ON);
    merge.take_back();
    EXPECT_EQ(get_elem_count(), 40);
    for (elem* e = elem_list; e; e = e->next) EXPECT_EQ(strncmp(e->q, "ours", 4), 0) << e->q;
    EXPECT_EQ(queued_questions(), (std::vector<std::string>{"queued here", "grabbed from the clipboard"}));
    EXPECT_GT(categories_count, categoriesBefore);
    EXPECT_TRUE(dayCountsFollowTheDays());
}

// A database that started earlier moves this one's days on: the store's
// count of items due by a day follows them, and merged items are placed
// from it. Here this database is many times the other's size, so that the
// other's items are placed one by one.
TEST_F(MergeStepsTest, AnEarlierStartedDatabaseMergedLeavesTheDayCountsRight) {
    for (int i = 0; i < 400; i++) add_elem(("more " + std::to_string(i)).c_str(), "a", (u16)(10 + i % 40), 2000 + i);
    otherFolder(-30, false);
    ASSERT_EQ(merge_database(folder().c_str()), MERGE_DONE);
    EXPECT_EQ(time_of_start, kOurStart - 30 * kDay);
    EXPECT_TRUE(dayCountsFollowTheDays());
}
