// The import into the queue a part at a time: for every format, parts of
// any size queue what the one-go import queues, and the take-back leaves
// the queue, the categories, the change time and the folder as they were.
#include "engine/queue_import.h"
#include "engine/categories.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/qa_formats.h"
#include "engine/tagged_text.h"
#include "file_fixture.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A queued item as the user sees it.
struct queued_item {
    std::string q, a, category;
    u32 hstick, sstick;  // partners, as offsets from the item's own id (0 = none)
    bool operator==(const queued_item& o) const {
        return q == o.q && a == o.a && category == o.category && hstick == o.hstick && sstick == o.sstick;
    }
};

std::vector<queued_item> queueNow() {
    std::vector<queued_item> out;
    for (elem_queue* r = queue_list; r; r = r->next)
        out.push_back({r->q, r->a, categories[r->ctgr]->name, r->hstick ? r->hstick - r->id : 0,
                       r->sstick ? r->sstick - r->id : 0});
    return out;
}

std::vector<std::string> categoryNames() {
    std::vector<std::string> out;
    for (int c = 0; c < categories_count; c++) out.push_back(categories[c]->name);
    return out;
}

// A file of each format with more lines than a part holds, pairs repeated
// in it and one already queued, lines of other kinds, and for the tagged
// text category blocks, a stick group and a picture beside the file.
struct format_case {
    const char* name;
    int format;
    std::string text;
};

std::vector<format_case> formatCases() {
    std::string tab = "\xEF\xBB\xBF", sm, csv, tagged = "<category name=\"Imported\">\n<hs>\n";
    for (int i = 0; i < 60; i++) {
        std::string n = std::to_string(i % 50);
        tab += "tab q" + n + "\tanswer\t" + n + "\r\n" + (i % 7 == 0 ? "no tab\n" : "");
        sm += "Q: sm q" + n + "\nQ: second line\nA: sm a" + n + "\n\n";
        csv += "\"csv, q" + n + "\",\"multi\nline " + n + "\"\n";
        if (i == 20) tagged += "</hs>\n<category name=\"Inner\">\n";
        if (i == 40) tagged += "</category>\n</category>\n";
        tagged += "<q>tagged q" + n + (i == 3 ? " <img>pic.png</img>" : "") + "</q>\n<a>tagged a" + n + "</a>\n\n";
    }
    tab += "already\tqueued\n";
    return {{"tab", IMPORT_FORMAT_TAB, tab},
            {"sm", IMPORT_FORMAT_QA, sm},
            {"csv", IMPORT_FORMAT_CSV, csv},
            {"tagged", IMPORT_FORMAT_TAGGED, tagged}};
}

// The one-go import of the format, into category 1 where a file names none.
int queue_import_whole(const std::string& path, int format) {
    switch (format) {
    case IMPORT_FORMAT_TAGGED: return tn_import_tn(path.c_str(), 1);
    case IMPORT_FORMAT_QA: return tn_import_sm(path.c_str(), 1);
    case IMPORT_FORMAT_TAB: return tn_import(path.c_str(), 1);
    default: return tn_import_csv(path.c_str(), 1);
    }
}

class QueueImportTest : public FileTest {
protected:
    std::string folder = dir.path() + "/";
    TempDir source;  // the imported files and their media

    void SetUp() override {
        FileTest::SetUp();
        write_file(source.file("pic.png"), "picture");
    }
    // The database every import starts from: two categories and two queued items.
    void startingDatabase() {
        engine_reset();
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.c_str());
        create_root_cat();
        find_or_add_cat("Other", -1);
        new_elq("already", "queued", 1);
        new_elq("first", "item", 0);
        mark_db_saved(mark_db_modified(1000));
    }
};

TEST_F(QueueImportTest, PartsQueueWhatTheWholeImportQueuesAndTheTakeBackLeavesAllAsItWas) {
    for (const format_case& c : formatCases()) {
        const std::string path = source.file(std::string("in.") + c.name);
        write_file(path, c.text);
        startingDatabase();
        const std::vector<queued_item> before = queueNow();
        const std::vector<std::string> categoriesBefore = categoryNames();
        int whole = 0;
        capture_log([&] { whole = queue_import_whole(path, c.format); });
        const std::vector<queued_item> wholeQueue = queueNow();
        const std::vector<std::string> wholeCategories = categoryNames();
        ASSERT_GT(whole, 0) << c.name;
        ASSERT_EQ(access((folder + "pic.png").c_str(), F_OK), c.format == IMPORT_FORMAT_TAGGED ? 0 : -1) << c.name;
        unlink((folder + "pic.png").c_str());

        for (size_t part : {1, 7, 25}) {
            startingDatabase();
            text_file file(path.c_str());
            queue_import job(file, c.format, 1);
            int parts = 0;
            capture_log([&] {
                while (!job.step(part)) parts++;
            });
            EXPECT_GT(parts, 1) << c.name << " in parts of " << part;
            EXPECT_EQ(job.count(), whole) << c.name << " in parts of " << part;
            EXPECT_TRUE(queueNow() == wholeQueue) << c.name << " in parts of " << part;
            EXPECT_EQ(categoryNames(), wholeCategories) << c.name << " in parts of " << part;

            job.take_back();
            EXPECT_TRUE(queueNow() == before) << c.name << " taken back after parts of " << part;
            EXPECT_EQ(categoryNames(), categoriesBefore) << c.name << " taken back after parts of " << part;
            EXPECT_EQ(get_db_modified_time(), 1000) << c.name << " taken back after parts of " << part;
            EXPECT_EQ(access((folder + "pic.png").c_str(), F_OK), -1) << c.name << " taken back";
        }

        // Taken back half way, and imported again whole afterwards.
        startingDatabase();
        {
            text_file file(path.c_str());
            queue_import job(file, c.format, 1);
            capture_log([&] {
                for (int i = 0; i < 30; i++) job.step(1);
            });
            job.take_back();
        }
        EXPECT_TRUE(queueNow() == before) << c.name << " taken back half way";
        EXPECT_EQ(categoryNames(), categoriesBefore) << c.name << " taken back half way";
        capture_log([&] { EXPECT_EQ(queue_import_whole(path, c.format), whole) << c.name; });
        EXPECT_TRUE(queueNow() == wholeQueue) << c.name << " imported after a take-back";
        unlink((folder + "pic.png").c_str());
    }
}

// A tagged text whose items take one to several pieces: questions and
// answers over lines (an empty one among them, CR-LF ends, links closed on
// a line of their own), an answer line longer than a piece, a mark before
// the first line, a stick group and blocks between the items. Read a piece,
// two or three a step, the steps end inside items, and each import gives
// what the one-go import gives.
TEST_F(QueueImportTest, TaggedItemsOverSeveralPiecesInStepsOfOneTwoAndThreePieces) {
    std::string tagged = "\xEF\xBB\xBF<q>outside</q>\n<a>first\nsecond</a>\n\n<category name=\"Lines\">\n";
    for (int i = 0; i < 40; i++) {
        const std::string n = std::to_string(i);
        if (i == 10) tagged += "<hs>\n";
        if (i == 14) tagged += "</hs>\n<category name=\"Deeper\">\n";
        if (i == 30) tagged += "</category>\n";
        tagged += "<q>q" + n;
        for (int k = 0; k < i % 3; k++) tagged += "\nquestion line " + std::to_string(k);
        tagged += "</q>\n<a>a" + n;
        for (int k = 0; k < i % 5; k++)
            tagged += (k % 2 ? "\r\n" : "\n") + (k == 2 ? std::string() : "see <a href=\"x\">link</a> " + std::to_string(k));
        if (i == 7) tagged += "\n" + std::string(20000, 'x');
        tagged += i % 4 ? "</a>\n\n" : "</a>\n";
    }
    tagged += "</category>\n";
    const std::string path = source.write("lines.txt", tagged);
    startingDatabase();
    int whole = 0;
    capture_log([&] { whole = tn_import_tn(path.c_str(), 1); });
    ASSERT_EQ(whole, 41);
    const std::vector<queued_item> wholeQueue = queueNow();
    const std::vector<std::string> wholeCategories = categoryNames();
    // Behind the two items queued before: "outside", then q0, q1...
    ASSERT_EQ(wholeQueue[5].q, "q2\nquestion line 0\nquestion line 1");
    ASSERT_EQ(wholeQueue[7].a, "a4\nsee <a href=\"x\">link</a> 0\nsee <a href=\"x\">link</a> 1\n\n"
                               "see <a href=\"x\">link</a> 3");

    for (size_t pieces : {1, 2, 3}) {
        startingDatabase();
        text_file file(path.c_str());
        // A piece a line: each step reads as many pieces as it enters items.
        std::unique_ptr<import_reader> reader = open_tagged_import(file, 1, 1);
        capture_log([&] {
            while (!reader->step(pieces)) {
            }
        });
        EXPECT_EQ(reader->count, whole) << "in steps of " << pieces;
        EXPECT_TRUE(queueNow() == wholeQueue) << "in steps of " << pieces;
        EXPECT_EQ(categoryNames(), wholeCategories) << "in steps of " << pieces;
    }
}

// The media a tagged import copies, and the folders it makes for them, go
// with a take-back; a folder goes only when the import made it and nothing
// else came into it meanwhile.
TEST_F(QueueImportTest, TheTakeBackRemovesTheFoldersMadeForMedia) {
    for (const char* name : {"imgs/deep/a.png", "imgs/b.png", "snds/c.ogg", "pics/d.png"}) {
        const std::string made = source.file(name);
        create_dirs_for_fname(made.c_str());
        write_file(made, name);
    }
    const std::string path =
        source.write("media.txt", "<q><img>imgs/deep/a.png</img></q>\n<a><snd>snds/c.ogg</snd></a>\n\n"
                                  "<q><img>imgs/b.png</img></q>\n<a><img>pics/d.png</img></a>\n");
    startingDatabase();
    mkdir((folder + "snds").c_str(), 0777);
    text_file file(path.c_str());
    queue_import job(file, IMPORT_FORMAT_TAGGED, 1);
    while (!job.step(1)) {
    }
    for (const char* name : {"imgs/deep/a.png", "imgs/b.png", "snds/c.ogg", "pics/d.png"})
        ASSERT_EQ(read_file(folder + name), name);
    write_file(folder + "pics/mine.png", "the user's own");

    job.take_back();
    EXPECT_NE(access((folder + "imgs").c_str(), F_OK), 0) << "the folders made for the images stay";
    EXPECT_EQ(access((folder + "snds").c_str(), F_OK), 0) << "a folder there before the import went";
    EXPECT_NE(access((folder + "snds/c.ogg").c_str(), F_OK), 0);
    EXPECT_EQ(read_file(folder + "pics/mine.png"), "the user's own");
    EXPECT_NE(access((folder + "pics/d.png").c_str(), F_OK), 0);
}

}  // namespace
