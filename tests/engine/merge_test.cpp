// Merging another database folder: result codes, the common day base,
// categories and learning data, the older form, the queue, media and
// training cases, and the refusal to merge a folder into itself.
#include "engine/merge.h"
#include "engine/ann.h"
#include "engine/paths.h"
#include "merge_fixture.h"

#include <cmath>
#include <cstring>
#include <sys/stat.h>
#include "patience.h"
#include "pipe_writer.h"
#include "process_state.h"

namespace {

// Every test plays two folders against each other: ours, open in the engine and living in `dir`,
// and theirs, which `put()` fills under `other` and `folder()` names for `merge_database()`. The
// engine keeps its items, categories and queue in globals, so a test that runs several cases must
// rebuild them between passes.
class MergeTest : public MergeFixture {
protected:
    // Besides gtest's own call before each test, the looping tests call this at the start of a
    // pass and `engine_reset()` at its end, so that each row meets the same two items and one
    // queued question. Counts such as "1 queued when the merge failed" rest on exactly this
    // content.
    void SetUp() override {
        openOurs();
        int lang = find_or_add_cat("Języki", -1);
        // These two colours are set on our side only. The category test merges a block of the same
        // name that doesn't state them and expects them to survive.
        categories[lang]->qbgclr = 0xFF111111;
        categories[lang]->afntclr = 0xFF222222;
        // Days 10 and 20 fill both `tmtrpt` and `stmtrpt`; the day base test adds its offsets to
        // them.
        add_elem("ours early", "a", 10, 101);
        add_elem("ours late", "b", 20, 102, (u16)lang);
        new_elq("queued here", "already", 0);
    }

    // Wraps a body in a root element behind a decoy: the comment holds another root with version
    // 99 and start 1. A reader that didn't skip comments would take 99 as newer than 12 and refuse
    // the file, so each test built on this also covers comment skipping.
    static std::string xml(const std::string& root_attrs, const std::string& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!--\n"
               "an old root <tessavoran core_version=\"99\" time_of_start=\"1\"> inside a comment\n"
               "-->\n"
               "<tessavoran " + root_attrs + ">\n\n" + body + "</tessavoran>";
    }
    // Has no leading space, so callers must put one between this and the attribute before it.
    static std::string start_attr(time_t start) { return "time_of_start=\"" + std::to_string(start) + "\""; }

    // Adds the queue, with each entry's category, to `dump_state()`, so that comparing two results
    // also notices a question queued by a merge that should have changed nothing.
    static std::string state() {
        std::string s = dump_state();
        for (elem_queue* q = queue_list; q; q = q->next) s += std::string("queued [") + q->q + "] c" +
                                                                std::to_string(q->ctgr) + "\n";
        return s;
    }
    // Finds the first item whose question matches exactly, byte for byte, or gives `nullptr`,
    // which the tests use to tell whether an item was merged.
    static elem* item(const char* q) {
        for (elem* e = elem_list; e; e = e->next)
            if (!strcmp(e->q, q)) return e;
        return nullptr;
    }
    // Gives -1 for a file that doesn't exist, so comparing sizes before and after also catches a
    // file that was newly created.
    static off_t size_of(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
    }
};

// The two days differ by one (12 and 11), which lets the day base test see that both move by the
// same amount and aren't mixed up.
const char kGoodItem[] =
    "<item id=\"7\" tmtrpt=\"12\" stmtrpt=\"11\" livl=\"1\" rllivl=\"2\" ivl=\"3\" rp=\"4\" gr=\"5\">\n"
    "<q>merged</q>\n<a>fine</a>\n</item>\n\n";

}  // namespace

TEST_F(MergeTest, ResultCodesAndWhatStaysUnchanged) {
    // Begins inside an attribute value: the opening quote comes from the caller's
    // `core_version="`, and together they read `core_version="12" time_of_start="..."`.
    const std::string good = "12\" " + start_attr(kOurStart);
    // A missing start is judged by version: with version 12 the file counts as no database, with
    // version 10 as a corrupted one. The cut-off rows put a whole item before the broken one where
    // they name "merged" as the item to find.
    struct {
        const char* name;
        std::string elements;  // empty: no elements.xml at all
        int code;
        // False only means that the state isn't compared, not that it must differ.
        bool unchanged;
        // Question of an item that must be present after the call, even a failed one: items read
        // before the damage stay merged, nothing is rolled back. Null skips the check.
        const char* merged_before_failure;
    } cases[] = {
        {"missing", "", MERGE_NO_DATABASE, true, nullptr},
        {"no root", "<?xml version=\"1.0\"?>\n<other time_of_start=\"5\">\n", MERGE_NO_DATABASE, true, nullptr},
        {"no start", xml("core_version=\"12\"", kGoodItem), MERGE_NO_DATABASE, true, nullptr},
        {"newer", xml("core_version=\"13\" " + start_attr(kOurStart), kGoodItem), MERGE_NEWER_VERSION, true, nullptr},
        {"older without start", xml("core_version=\"10\"", ""), MERGE_CORRUPTED, true, nullptr},
        {"question cut off", xml("core_version=\"" + good, std::string(kGoodItem) +
                                 "<item id=\"8\" tmtrpt=\"1\">\n<q>never closed\n"),
         MERGE_BAD_QUESTION, false, "merged"},
        {"answer cut off", xml("core_version=\"" + good, std::string(kGoodItem) +
                               "<item id=\"8\" tmtrpt=\"1\">\n<q>q</q>\n<a>never closed\n"),
         MERGE_BAD_ANSWER, false, "merged"},
        {"older answer cut off", xml("core_version=\"9\" " + start_attr(kOurStart),
                                     "<item id=\"8\" tm_t_rpt=\"1\">\n<Q>q</Q>\n<A>never closed\n"),
         MERGE_BAD_ANSWER, false, nullptr},
        {"merged", xml("core_version=\"" + good, kGoodItem), MERGE_DONE, false, "merged"},
    };
    for (auto& c : cases) {
        SetUp();
        // The other folder outlives the passes, so the file of the row before has to go, or a row
        // without elements would find it.
        system(("rm -f '" + other.file("elements.xml") + "'").c_str());
        if (!c.elements.empty()) put("elements.xml", c.elements);
        // Present in every row, so the queue length shows how far the merge got: our one entry
        // alone after a failure, two after success.
        put("queue.txt", "<q>from their queue</q>\n<a>x</a>\n");
        std::string before = state();
        int code = -1;
        std::string log = capture_log([&] { code = merge_database(folder().c_str()); });
        EXPECT_EQ(code, c.code) << c.name << "\n" << log;
        if (c.unchanged) {
            EXPECT_EQ(state(), before) << c.name;
        }
        if (c.merged_before_failure) {
            EXPECT_NE(item(c.merged_before_failure), nullptr) << c.name;
        }
        // The queue is only read once the items were merged.
        EXPECT_EQ(queued_questions().size(), c.code == MERGE_DONE ? 2u : 1u) << c.name;
        engine_reset();
    }
}

TEST_F(MergeTest, FolderIsRefusedWhateverItsSpelling) {
    put("elements.xml", xml("core_version=\"12\" " + start_attr(kOurStart), kGoodItem));
    // Our folder gets a valid database too, so a refusal can't be explained by a missing
    // `elements.xml`.
    write_file(dir.file("elements.xml"), xml("core_version=\"12\" " + start_attr(kOurStart), kGoodItem));
    // Twenty bytes are one whole training case. A folder merged into itself would double it to 40,
    // which the size check below would show.
    write_file(dir.file("user_cases.bin"), std::string(20, '\0'));
    // Last component of the path, used to leave the folder and come back: for `/tmp/x` the
    // spelling is `/tmp/x/../x/`.
    std::string base = dir.path().substr(dir.path().rfind('/') + 1);
    std::string link = other.file("alias");
    // The alias shares no text with our path, so only resolving the link can reveal that both are
    // one folder.
    ASSERT_EQ(symlink(dir.path().c_str(), link.c_str()), 0);
    std::string before = state();
    for (std::string spelling : {dir.path() + "/", dir.path(), dir.path() + "/./", dir.path() + "//",
                                 dir.path() + "/../" + base + "/", link + "/"}) {
        EXPECT_EQ(merge_database(spelling.c_str()), MERGE_SAME_FOLDER) << spelling;
    }
    EXPECT_EQ(state(), before);
    EXPECT_EQ(size_of(dir.file("user_cases.bin")), 20);
    EXPECT_EQ(merge_database(folder().c_str()), MERGE_DONE);  // another folder still merges
}

// Days count from `time_of_start`, so moving the base must shift one side's days to keep the real
// dates. Their start 30 days before ours turns our 10 and 20 into 40 and 50 and leaves their 12;
// 30 days after, ours stay and their 12 becomes 42.
TEST_F(MergeTest, TheEarlierStartBecomesTheDayBase) {
    struct {
        int their_offset_days;  // their start relative to ours
        time_t our_start_after;
        u16 ours_early, ours_late, theirs;
    } cases[] = {
        {-30, kOurStart - 30 * kDay, 40, 50, 12},  // they started earlier: ours move, theirs keep their days
        {30, kOurStart, 10, 20, 42},               // they started later: theirs move onto our base
        {0, kOurStart, 10, 20, 12},
    };
    for (auto& c : cases) {
        SetUp();
        put("elements.xml", xml("core_version=\"12\" " + start_attr(kOurStart + c.their_offset_days * kDay), kGoodItem));
        EXPECT_EQ(merge_database(folder().c_str()), MERGE_DONE);
        EXPECT_EQ(time_of_start, c.our_start_after) << c.their_offset_days;
        EXPECT_EQ(item("ours early")->tmtrpt, c.ours_early) << c.their_offset_days;
        EXPECT_EQ(item("ours early")->stmtrpt, c.ours_early) << c.their_offset_days;
        EXPECT_EQ(item("ours late")->tmtrpt, c.ours_late) << c.their_offset_days;
        EXPECT_EQ(item("merged")->tmtrpt, c.theirs) << c.their_offset_days;
        // The gap of one day between the two fields must survive the shift, as in 42 and 41.
        EXPECT_EQ(item("merged")->stmtrpt, c.theirs - 1) << c.their_offset_days;
        engine_reset();
    }
}

TEST_F(MergeTest, CategoriesItemsAndLearningData) {
    // Nesting decides the category: the first item sits in the inner block, the second after that
    // block closed but still in the outer one, the third outside both. The first answer is CDATA
    // with markup and a line feed, which must arrive untouched.
    std::string body =
        "<category name=\"Języki\" abgclr=\"#0a0b0c\" qfont=\"Sans,120\">\n\n"
        "<category name=\"Verbs\" qfntclr=\"#cc6633\">\n\n"
        "<item id=\"1500000001\" tmtrpt=\"20\" stmtrpt=\"19\" livl=\"8\" rllivl=\"9\"\n"
        " ivl=\"10\" rp=\"200\" gr=\"4\" sstick=\"77\" hstick=\"78\">\n"
        "<q>iść</q>\n"
        "<a><![CDATA[to go, see <a href=\"http://x.pl\">link</a> and\n"
        "more <b>text</b>]]></a>\n"
        "</item>\n\n"
        "</category>\n\n"
        "<item id=\"1500000002\" tmtrpt=\"5\" stmtrpt=\"5\" livl=\"0\" rllivl=\"0\" ivl=\"1\" rp=\"1\" gr=\"3\">\n"
        "<q>język</q>\n<a>language</a>\n</item>\n\n"
        "</category>\n\n"
        "<item id=\"1500000003\" tmtrpt=\"10\" stmtrpt=\"10\" livl=\"0\" rllivl=\"0\" ivl=\"1\" rp=\"1\" gr=\"2\">\n"
        "<q>outside</q>\n<a>every block</a>\n</item>\n\n";
    put("elements.xml", xml("core_version=\"12\" " + start_attr(kOurStart), body));
    ASSERT_EQ(merge_database(folder().c_str()), MERGE_DONE);

    // The outer block joins our category of the same name instead of adding a second one; only
    // "Verbs" is new.
    EXPECT_EQ(category_names(), (std::vector<std::string>{"root", "Języki", "Verbs"}));
    category* lang = categories[1];
    EXPECT_EQ(lang->qbgclr, 0xFF111111u);  // not stated in the file: ours stays
    EXPECT_EQ(lang->afntclr, 0xFF222222u);
    // The colour is stored with red in the lowest byte and 0xFF on top, so `#0a0b0c` becomes
    // 0xFF0C0B0A.
    EXPECT_EQ(lang->abgclr, 0xFF0C0B0Au);
    EXPECT_STREQ(lang->qfont, "Sans,120");
    EXPECT_EQ(categories[2]->parent, 1);
    EXPECT_EQ(categories[2]->qfntclr, 0xFF3366CCu);

    elem* verb = item("iść");
    ASSERT_NE(verb, nullptr);
    EXPECT_EQ(verb->id, 1500000001u);
    EXPECT_EQ(verb->ctgr, 2);
    // The file says 200; the value is capped at 127.
    EXPECT_EQ(verb->rp, 127);
    EXPECT_EQ(verb->livl, 8);
    EXPECT_EQ(verb->rllivl, 9);
    EXPECT_EQ(verb->ivl, 10);
    EXPECT_EQ(verb->gr, 4);
    EXPECT_EQ(verb->sstick, 77u);
    EXPECT_EQ(verb->hstick, 78u);
    EXPECT_STREQ(verb->a, "to go, see <a href=\"http://x.pl\">link</a> and\nmore <b>text</b>");
    EXPECT_EQ(item("język")->ctgr, 1);
    EXPECT_EQ(item("outside")->ctgr, 0);

    // Due order, merged items after ours on equal days.
    EXPECT_EQ(questions(), (std::vector<std::string>{"język", "ours early", "outside", "ours late", "iść"}));
    // Our two items plus three merged; the queued question isn't counted.
    EXPECT_EQ(get_elem_count(), 5);
}

TEST_F(MergeTest, OlderFormFile) {
    // The older form has another root name, upper-case `Q` and `A`, differently spelled
    // attributes, and categories that are never closed: an item names its category in `ctgr`
    // instead of sitting inside it. "Stara" is listed twice and "Nowa" only by an item.
    std::string file =
        "<?xml version=\"1.0\"?>\n"
        "<vindra core_version=\"5\" " + start_attr(kOurStart) + ">\n"
        "<category bgcolor=\"255\" name=\"Stara\">\n"
        "<category bgcolor=\"0\" name=\"Stara\">\n"
        "<item id=\"11\" tm_t_rpt=\"15\" stm_t_rpt=\"14\"\n"
        " ctgr=\"Stara\" l_ivl=\"3\" rl_l_ivl=\"4\" ivl=\"5\" rp=\"300\" gr=\"2\">\n"
        "<Q>stare</Q>\n<A><![CDATA[old <i>one</i>]]></A>\n</item>\n"
        "<item id=\"12\" tm_t_rpt=\"16\" stm_t_rpt=\"16\" ctgr=\"Nowa\" l_ivl=\"0\" rl_l_ivl=\"0\" ivl=\"1\" rp=\"1\" gr=\"1\">\n"
        "<Q>nowe</Q>\n<A>new</A>\n</item>\n"
        "</vindra>";
    put("elements.xml", file);
    int code = -1;
    std::string log = capture_log([&] { code = merge_database(folder().c_str()); });
    ASSERT_EQ(code, MERGE_DONE) << log;
    EXPECT_NE(log.find("WARNING: old (pre TN-1-3) elements.xml file detected"), std::string::npos);
    // The repeated "Stara" gives one category, and "Nowa" is created when its item asks for it.
    EXPECT_EQ(category_names(), (std::vector<std::string>{"root", "Języki", "Stara", "Nowa"}));
    // The first block's 255 wins over the repeated block's 0. It is taken as a plain number, with
    // no top byte added, and goes to both question and answer background.
    EXPECT_EQ(categories[2]->qbgclr, 255u);
    EXPECT_EQ(categories[2]->abgclr, 255u);
    elem* old = item("stare");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->ctgr, 2);
    EXPECT_EQ(old->tmtrpt, 15);
    EXPECT_EQ(old->rp, 127);
    EXPECT_STREQ(old->a, "old <i>one</i>");
    EXPECT_EQ(item("nowe")->ctgr, 3);
}

TEST_F(MergeTest, QueueMediaAndTrainingCases) {
    put("elements.xml", xml("core_version=\"12\" " + start_attr(kOurStart), ""));
    // The folder must exist before `put()` can write the image into it.
    mkdir(other.file("imgs").c_str(), 0755);
    put("imgs/kot.png", "PNG bytes");
    put("queue.txt",
        "queue.txt header lines are ignored\n"
        "<q>queued here</q>\n<a>already</a>\n\n"
        "<category name=\"Zwierzęta\">\n"
        "<q><img>imgs/kot.png</img>Kot?</q>\n<a>cat</a>\n"
        "</category>\n");

    // Builds one training case: five floats, each written as its four raw bytes, 20 in all.
    // `memcpy` keeps the exact bit pattern, NaN included.
    auto record = [](float a, float b, float c, float d, float e) {
        Bytes out;
        for (float v : {a, b, c, d, e}) {
            uint32_t bits;
            memcpy(&bits, &v, 4);
            out.u32(bits);
        }
        return out.b;
    };
    std::string cases = record(0.1f, 0.2f, 0.3f, 0.4f, 0.5f) + record(NAN, 0, 0, 0, 0) + record(0.5f, 0.5f, 0.5f, 0.5f, 0.9f);
    put("user_cases.bin", cases);
    // Our own case has to be on disk before `vd_nn_init()` loads the cases, so that the count
    // taken next already includes it.
    write_file(dir.file("user_cases.bin"), record(0.3f, 0.3f, 0.3f, 0.3f, 0.3f));
    vd_nn_init();
    int cases_before = ucases_count;

    ASSERT_EQ(merge_database(folder().c_str()), MERGE_DONE);

    // Appended even where an equal item is queued already; blocks find or add their categories.
    EXPECT_EQ(queued_questions(), (std::vector<std::string>{"queued here", "queued here", "<img>imgs/kot.png</img>Kot?"}));
    EXPECT_EQ(read_file(dir.file("imgs/kot.png")), "PNG bytes");
    // The image is copied, not moved: their folder keeps its own.
    EXPECT_EQ(read_file(other.file("imgs/kot.png")), "PNG bytes");

    EXPECT_EQ(size_of(dir.file("user_cases.bin")), 20 + 60);
    // Their 60 bytes follow our 20 unchanged, the NaN case among them.
    EXPECT_EQ(read_file(dir.file("user_cases.bin")).substr(20), cases);
    EXPECT_EQ(ucases_count, cases_before + 2);  // the damaged case reaches the file only
    // The last case in memory is the third record of their file, the one after the damaged case.
    EXPECT_FLOAT_EQ(ucases[ucases_count - 1]->v[4], 0.9f);
    EXPECT_EQ(read_file(other.file("user_cases.bin")), cases);
}

// The training cases are whole records of 20 bytes: a file cut short in
// the middle of one (by a kill, a full disk) ends in a part of a case, which
// the reading passes over, and the merge writes our file anew with the
// whole cases of both, never a part, keeping its permissions.
TEST_F(MergeTest, PartsOfCasesAreLeftOutAndTheFileIsWrittenWhole) {
    put("elements.xml", xml("core_version=\"12\" " + start_attr(kOurStart), ""));
    auto record = [](float v) {
        Bytes out;
        for (int k = 0; k < 5; k++) {
            uint32_t bits;
            memcpy(&bits, &v, 4);
            out.u32(bits);
        }
        return out.b;
    };
    const std::string ours = record(0.1f) + record(0.2f), theirs = record(0.7f);
    // Two whole cases and 7 stray bytes make 47. Appending straight after them would shift every
    // later record by 7 bytes, so the tail has to go. Mode 0600 is set to see whether the
    // rewritten file keeps it.
    write_file(dir.file("user_cases.bin"), ours + record(0.3f).substr(0, 7), 0600);
    put("user_cases.bin", theirs + record(0.8f).substr(0, 5));
    vd_nn_init();
    ASSERT_EQ(ucases_count, builtin_ucases_count + 2) << "the part of a case is no case";

    ASSERT_EQ(merge_database(folder().c_str()), MERGE_DONE);
    // Exactly three whole cases, 60 bytes, ours first; neither our 7-byte tail nor their 5-byte
    // one is left.
    EXPECT_TRUE(read_file(dir.file("user_cases.bin")) == ours + theirs);
    struct stat st;
    ASSERT_EQ(stat(dir.file("user_cases.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Memory follows the file: one case more than after loading, and it is theirs.
    ASSERT_EQ(ucases_count, builtin_ucases_count + 3);
    EXPECT_FLOAT_EQ(ucases[ucases_count - 1]->v[4], 0.7f);
    EXPECT_EQ(names_in(dir.path()).count("user_cases.tmp"), 0u);
}

// Pipes in the other folder, where its files should be, keep the merge
// waiting on no writer: a pipe for elements.xml is no database; pipes for
// user_cases.bin and queue.txt, and one named as an image of its queue,
// are passed over.
TEST_F(MergeTest, PipesInTheOtherFolderAreNoFilesOfIt) {
    ASSERT_EQ(mkfifo(other.file("elements.xml").c_str(), 0600), 0);
    {
        // The writer's block ends before the pipe is removed. `reached` is read while the writer
        // still exists and must be false after the merge returns.
        pipeWriter writer(other.file("elements.xml"), std::chrono::milliseconds(patienceMs / 4));
        const std::string before = state();
        EXPECT_EQ(merge_database(folder().c_str()), MERGE_NO_DATABASE);
        EXPECT_FALSE(writer.reached) << "the merge waited on elements.xml's writer";
        EXPECT_EQ(state(), before);
    }
    // The pipe must go first: opening it for writing would block, since nobody reads from it.
    unlink(other.file("elements.xml").c_str());
    put("elements.xml", xml("core_version=\"12\" " + start_attr(kOurStart), kGoodItem));
    for (const char* name : {"user_cases.bin", "queue.txt"}) {
        // Clears whatever has the name, since `mkfifo` fails on an existing one; the result is
        // ignored because there may be nothing to remove.
        unlink(other.file(name).c_str());
        ASSERT_EQ(mkfifo(other.file(name).c_str(), 0600), 0);
        pipeWriter writer(other.file(name), std::chrono::milliseconds(patienceMs / 4));
        SetUp();
        // Taken after `SetUp()` and before the merge; if we have no such file this is -1, and the
        // later check then also demands that none was created.
        const off_t cases = size_of(dir.file("user_cases.bin"));
        EXPECT_EQ(merge_database(folder().c_str()), MERGE_DONE) << name;
        EXPECT_FALSE(writer.reached) << "the merge waited on the writer of " << name;
        EXPECT_NE(item("merged"), nullptr) << name;
        EXPECT_EQ(size_of(dir.file("user_cases.bin")), cases) << name;
        // Leaves one pipe per pass, so that a failure points at the file named in its message.
        unlink(other.file(name).c_str());
        engine_reset();
    }
}
