// The tagged text format: queue.txt's exact bytes with stick groups, reading
// it back, hand-written files (line ends, links, blocks, broken endings),
// the export with category sets, and media copied beside an import.
#include "engine/tagged_text.h"
#include "file_fixture.h"
#include "killed_writes.h"
#include "patience.h"
#include "pipe_writer.h"
#include <sys/stat.h>
#include <thread>

namespace {

const size_t QUEUE_HEADER_SIZE = 610;

class TaggedTextTest : public FileTest {
protected:
    std::string folder = dir.path() + "/";
    std::string queue_file = folder + "queue.txt";

    void SetUp() override {
        FileTest::SetUp();
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.c_str());
    }
    // Empties the queue as opening a folder does, then reads path into it.
    static int reload(const std::string& path, int category = 0) {
        free_queue();
        elq_next_id = 1;
        return append_queue(path.c_str(), category);
    }
    int read_text(const std::string& text, int category = 0, std::string* log = nullptr) {
        std::string path = dir.file("in.txt");
        write_file(path, text);
        int n;
        std::string out = capture_log([&] { n = append_queue(path.c_str(), category); });
        if (log) *log = out;
        return n;
    }
    static elem_queue* queued(int i) {
        elem_queue* q = queue_list;
        while (i-- && q) q = q->next;
        return q;
    }
    static std::string body_of(const std::string& file) { return file.substr(QUEUE_HEADER_SIZE); }
};

TEST_F(TaggedTextTest, EmptyQueueWritesOnlyTheHeader) {
    create_root_cat();
    ASSERT_EQ(save_queue(), 0);
    std::string file = read_file(queue_file);
    EXPECT_EQ(file.size(), QUEUE_HEADER_SIZE);
    EXPECT_EQ(file.substr(0, 10), "queue.txt\n");
    EXPECT_EQ(file.substr(file.size() - 50), "\nThis file should be saved using UTF-8 encoding.\n\n");
    EXPECT_EQ(access((folder + "queue.tmp").c_str(), F_OK), -1);
}

TEST_F(TaggedTextTest, QueueFileBytesAndStickGroups) {
    int lang = find_or_add_cat("Lang", -1);
    int german = find_or_add_cat("German", lang);
    find_or_add_cat("Empty", -1);
    int misc = find_or_add_cat("Misc", -1);
    elem_queue* a = new_elq("A", "a", german);
    elem_queue* own = new_elq("own", "o", lang);
    elem_queue* b = new_elq("B", "b", german);
    elem_queue* m = new_elq("m1", "m", misc);
    a->hstick = b->id;   // B is A's successor among German items
    own->sstick = 99;    // a learning item
    m->hstick = 77;      // neither partner follows: the hard one is written
    m->sstick = 78;
    ASSERT_EQ(save_queue(), 0);
    EXPECT_EQ(body_of(read_file(queue_file)),
              "<category name=\"Lang\">\n\n"
              "<category name=\"German\">\n\n"
              "<hs>\n\n"
              "<q>A</q>\n<a>a</a>\n\n"
              "<q>B</q>\n<a>b</a>\n\n"
              "</hs>\n\n"
              "</category>\n\n"
              "<sstick=99>\n"
              "<q>own</q>\n<a>o</a>\n\n"
              "</category>\n\n"
              "<category name=\"Misc\">\n\n"
              "<hstick=77>\n"
              "<q>m1</q>\n<a>m</a>\n\n"
              "</category>\n\n");

    ASSERT_EQ(reload(queue_file), 4);
    EXPECT_EQ(queued_questions(), (std::vector<std::string>{"A", "B", "own", "m1"}));
    EXPECT_EQ(queued(0)->hstick, queued(1)->id);
    EXPECT_EQ(queued(1)->id, queued(0)->id + 1);
    EXPECT_EQ(queued(1)->hstick, 0u);
    EXPECT_EQ(queued(2)->sstick, 99u);
    EXPECT_EQ(queued(3)->hstick, 77u);
    EXPECT_EQ(queued(3)->sstick, 0u);
    EXPECT_EQ(queued(0)->ctgr, german);
    EXPECT_EQ(queued(2)->ctgr, lang);
}

TEST_F(TaggedTextTest, StickGroupsStayInTheirCategory) {
    int x = find_or_add_cat("X", -1);
    int y = find_or_add_cat("Y", -1);
    elem_queue* a = new_elq("A", "a", x);
    elem_queue* b = new_elq("B", "b", x);
    new_elq("C", "c", y);
    new_elq("D", "d", y);
    a->hstick = b->id;
    b->hstick = 500;  // a learning item: the groups are still open when X ends
    a->sstick = b->id;
    b->sstick = 600;  // only one link line per item: the hard one is written
    ASSERT_EQ(save_queue(), 0);
    ASSERT_EQ(reload(queue_file), 4);
    EXPECT_EQ(queued(0)->hstick, queued(1)->id);
    EXPECT_EQ(queued(0)->sstick, queued(1)->id);
    EXPECT_EQ(queued(1)->hstick, 500u);
    EXPECT_EQ(queued(1)->sstick, 0u);
    for (int i : {2, 3}) {
        EXPECT_EQ(queued(i)->hstick, 0u) << i;
        EXPECT_EQ(queued(i)->sstick, 0u) << i;
    }
}

TEST_F(TaggedTextTest, InvalidQueuedCategoryMovesToFirst) {
    create_root_cat();
    new_elq("q", "a", 0)->ctgr = 9;
    std::string log = capture_log([] { EXPECT_EQ(save_queue(), 0); });
    EXPECT_NE(log.find("Element in queue has invalid category, moving it to first main category (elq->ctgr=9, "
                       "Categories=1)"),
              std::string::npos);
    EXPECT_EQ(queue_list->ctgr, 0);
    EXPECT_EQ(body_of(read_file(queue_file)), "<category name=\"root\">\n\n<q>q</q>\n<a>a</a>\n\n</category>\n\n");
}

TEST_F(TaggedTextTest, HandWrittenFile) {
    create_root_cat();
    int fallback = find_or_add_cat("Fallback", -1);
    std::string text = "\xEF\xBB\xBF<q>first</q>\r\n"
                       "<a>one</a>\r\n"
                       "\t<q>indented lines are not tags</q>\n"
                       "</category>\n"
                       "<category name=\"German\">\n"
                       "<category name=Verbs>\n"
                       "<q>multi\r\nline\r\nquestion</q>\r\n"
                       "ignored while the answer is awaited\n"
                       "<a>see <a href=\"http://x\">this</a> and\r\n"
                       "more</a>\r\n"
                       "</category>\n"
                       "<q>in German</q>\n<a>g</a>\n"
                       "</category>\n"
                       "<q>unfinished</q>\n";
    std::string log;
    EXPECT_EQ(read_text(text, fallback, &log), 3);
    EXPECT_NE(log.find("WARNING: excessive </category> tag detected."), std::string::npos);
    EXPECT_NE(log.find("append_queue(), state=2"), std::string::npos);
    EXPECT_EQ(category_names(), (std::vector<std::string>{"root", "Fallback", "German", "Verbs"}));
    EXPECT_EQ(categories[3]->parent, 2);
    EXPECT_STREQ(queued(0)->q, "first");
    EXPECT_STREQ(queued(0)->a, "one");
    EXPECT_EQ(queued(0)->ctgr, fallback);
    EXPECT_STREQ(queued(1)->q, "multi\nline\nquestion");
    EXPECT_STREQ(queued(1)->a, "see <a href=\"http://x\">this</a> and\nmore");
    EXPECT_EQ(queued(1)->ctgr, 3);
    EXPECT_EQ(queued(2)->ctgr, 2);

    // Read again: nothing new in the tree, every item appended a second time.
    EXPECT_EQ(read_text(text, fallback), 3);
    EXPECT_EQ(categories_count, 4);
    EXPECT_EQ(get_elq_count(), 6);
}

// queue.txt is written and read back at every open: a carriage return inside
// a text (not a line end) must survive that.
TEST_F(TaggedTextTest, CarriageReturnsInsideTextsSurviveTheQueueFile) {
    create_root_cat();
    const char* const texts[][2] = {{"one\rline", "answer\r"}, {"\rq", "two\nlines\rhere"}, {"a\r\nb", "c"}};
    for (auto& t : texts) new_elq(t[0], t[1], 0);
    ASSERT_EQ(save_queue(), 0);
    ASSERT_EQ(reload(queue_file), 3);
    EXPECT_STREQ(queued(0)->q, "one\rline");
    EXPECT_STREQ(queued(0)->a, "answer\r");
    EXPECT_STREQ(queued(1)->q, "\rq");
    EXPECT_STREQ(queued(1)->a, "two\nlines\rhere");
    // A carriage return that ends a line is the file's line end, not text.
    EXPECT_STREQ(queued(2)->q, "a\nb");
}

TEST_F(TaggedTextTest, ReaderLimits) {
    create_root_cat();
    std::string text;
    for (int i = 0; i < 100; i++) text += "<category name=\"L" + std::to_string(i) + "\">\n";
    text += "<hstick=99999999999>\n<q>" + std::string(9000, 'x') + "\n" + std::string(9000, 'y') + "</q>\n";
    text += "<a>" + std::string(20000, 'z') + "</a>\n";
    ASSERT_EQ(read_text(text), 1);
    EXPECT_EQ(categories_count, 101);
    EXPECT_EQ(queue_list->ctgr, 100);
    EXPECT_EQ(queue_list->hstick, 0u);
    EXPECT_EQ(strlen(queue_list->q), 8191u);
    EXPECT_LE(strlen(queue_list->a), 8191u);
    EXPECT_EQ(parse_stick_id("123>"), 123u);
    EXPECT_EQ(parse_stick_id("4294967295>"), 4294967295u);
    EXPECT_EQ(parse_stick_id("4294967296>"), 0u);
}

// Each category line costs one look-up however many categories came before
// it: a walk over the table per line makes a large shared file take minutes.
// The answers stay those of find_or_add_cat: known names are found again.
TEST_F(TaggedTextTest, CategoryLookupsGrowLinearlyWithTheFile) {
    create_root_cat();
    int known = find_or_add_cat("Cat 7", -1);
    const int blocks = 3000;
    std::string text;
    for (int i = 0; i < blocks; i++)
        text += "<category name=\"Cat " + std::to_string(i) + "\">\n<category name=\"Sub\">\n<q>q" +
                std::to_string(i) + "</q>\n<a>a</a>\n</category>\n</category>\n";
    unsigned long before = cat_lookup_steps;
    ASSERT_EQ(read_text(text), blocks);
    EXPECT_LE(cat_lookup_steps - before, 2ul * blocks) << "one step per category line";
    EXPECT_EQ(categories_count, 2 * blocks + 1);
    EXPECT_EQ(categories[queued(7)->ctgr]->parent, known);
    EXPECT_STREQ(categories[queued(7)->ctgr]->name, "Sub");
    EXPECT_EQ(find_or_add_cat("Sub", known), queued(7)->ctgr);

    ASSERT_EQ(read_text(text), blocks);
    EXPECT_EQ(categories_count, 2 * blocks + 1) << "read again, every name is found";
    EXPECT_EQ(queued(blocks + 7)->ctgr, queued(7)->ctgr);
}

// Lines as a damaged or hand-edited file holds them: a zero byte, a line
// cut into pieces at the reader's line limit with a tag across the cut, two
// tags on one line, a file ending inside a line. Each reads as it always
// has: the items (question|answer, sticks), the cut texts, the items lost.
TEST_F(TaggedTextTest, OddLines) {
    create_root_cat();
    const std::string cut(8191 - 3 - 2, 'c');  // "<q>" and this fill a piece up to two bytes
    const std::string zero("\0", 1);
    const struct {
        std::string text, items;
        int lost;
    } cases[] = {
        {"<q>a" + zero + "b</q>\n<a>x</a>\n", "", 1},
        {"<q>q</q>\n<a>a" + zero + "b</a>\n", "", 1},
        {"<q>q</q>\n<a>a</a>" + zero + "\n<q>r</q>\n<a>b</a>\n", "q|a r|b", 0},
        {"<q>" + cut + "</q>\n<a>a</a>\n", "", 1},
        {"<q>" + cut + "<q></q>\n<a>a</a>\n", cut + "<q>|a", 0},
        {"<q>" + cut + "q</q>\n<a>a</a>\n", "", 1},
        {"<q>q</q>\n<a>" + cut + "</a>\n", "", 1},
        {"<q>q</q><a>a</a>\n<a>b</a>\n", "q|b", 0},
        {"<q>q</q>\n<q>r</q>\n<a>a</a>\n", "q|a", 1},
        {"<q>q</q>\n<a>a</a>", "q|a", 0},
        {"<q>q</q>\n<a>a</a", "", 1},
        {"<q>q</q>\n<a>a<a href=x>l</a></a> <a href=y>\n", "q|a<a href=x>l</a>", 0},
        {"<q>q</q>\n<a><a href=x>l\n</a>\nb</a>\n", "q|<a href=x>l\n", 0},
        {"<q>q</q>\n<a>\r\n</a>\r\n", "q|\n", 0},
        {"<q>q\r</q>\n<a>a</a\r>\nx</a>\n", "q\r|a</a>\nx", 0},
        {"<hstick=7" + zero + "8>\n<sstick= \t12x>\n<q>q</q>\n<a>a</a>\n", "q|a h7 s12", 0},
        {"<hstick=" + std::string(8183, '0') + "5\n<q>q</q>\n<a>a</a>\n", "q|a", 0},
        {"<category name=\"N" + zero + "\">\n<q>q</q>\n<a>a</a>\n</category>\n", "q|a @N", 0},
        {"<category name=O>x\"\n<q>q</q>\n<a>a</a>\n", "q|a @O>x", 0},
        {"\xEF\xBB\xBF\xEF\xBB\xBF<q>q</q>\n<a>a</a>\n<q>\xEF\xBB\xBF</q>\n<a>b</a>\n", "\xEF\xBB\xBF|b", 0},
        {"\xEF\xBB\xBF", "", 0},
        {"<q></q>\n<a></a>\n<q>\n</q>\n<a>\n\n</a>\n", "| \n|\n\n", 0},
    };
    int line = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(line++);
        free_queue();
        std::string log;
        int n = read_text(c.text, 0, &log);
        std::string items;
        for (elem_queue* q = queue_list; q; q = q->next) {
            items += (items.empty() ? "" : " ") + std::string(q->q) + "|" + q->a;
            if (q->hstick) items += " h" + std::to_string(q->hstick);
            if (q->sstick) items += " s" + std::to_string(q->sstick);
            if (q->ctgr) items += std::string(" @") + categories[q->ctgr]->name;
        }
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(n, get_elq_count());
        size_t at = log.find("WARNING: ");
        EXPECT_EQ(at == std::string::npos ? 0 : atoi(log.c_str() + at + 9), c.lost) << log;
    }
}

TEST_F(TaggedTextTest, GroupsReadFromAFile) {
    create_root_cat();
    std::string text = "<ss>\n<q>1</q>\n<a>1</a>\n<sstick=42>\n<q>2</q>\n<a>2</a>\n<q>3</q>\n<a>3</a>\n</ss>\n"
                       "<q>4</q>\n<a>4</a>\n";
    ASSERT_EQ(read_text(text), 4);
    EXPECT_EQ(queued(0)->sstick, queued(1)->id);
    EXPECT_EQ(queued(1)->sstick, 42u);  // its own line wins over the group
    EXPECT_EQ(queued(2)->sstick, 0u);   // the group's last item
    EXPECT_EQ(queued(3)->sstick, 0u);
}

TEST_F(TaggedTextTest, ExportResults) {
    std::string path = dir.file("export.txt");
    EXPECT_EQ(tn_export_tn(path.c_str(), nullptr), -1);
    create_root_cat();
    new_elq("q", "a", 0);
    write_file(path, "keep me");
    EXPECT_EQ(tn_export_tn(path.c_str(), nullptr), -2);
    EXPECT_EQ(read_file(path), "keep me");
    EXPECT_EQ(tn_export_tn(dir.file("no/such/dir/x.txt").c_str(), nullptr), -3);
    if (access("/dev/full", W_OK) == 0) {
        // /dev/full exists, so it is refused before any write.
        EXPECT_EQ(tn_export_tn("/dev/full", nullptr), -2);
    }
}

TEST_F(TaggedTextTest, ExportOfASetAndOfEverything) {
    int lang = find_or_add_cat("Lang", -1);
    int german = find_or_add_cat("German", lang);
    int verbs = find_or_add_cat("Verbs", german);
    int french = find_or_add_cat("French", lang);
    find_or_add_cat("Empty", -1);
    add_elem("lang item", "l", 1, 1001, lang);
    add_elem("german item", "g", 2, 1002, german);
    add_elem("verb item", "v", 3, 1003, verbs);
    add_elem("french item", "f", 4, 1004, french);
    elem_queue* q1 = new_elq("queued german", "qg", german);
    elem_queue* q2 = new_elq("queued german 2", "qg2", german);
    q1->hstick = q2->id;

    std::string part = dir.file("part.txt");
    int set[] = {german, -1};
    EXPECT_EQ(tn_export_tn(part.c_str(), set), 4);
    EXPECT_EQ(read_file(part),
              "<category name=\"Lang\">\n\n"
              "<category name=\"German\">\n\n"
              "<category name=\"Verbs\">\n\n"
              "<q>verb item</q>\n<a>v</a>\n\n"
              "</category>\n\n"
              "<hs>\n\n"
              "<q>queued german</q>\n<a>qg</a>\n\n"
              "<q>queued german 2</q>\n<a>qg2</a>\n\n"
              "</hs>\n\n"
              "<q>german item</q>\n<a>g</a>\n\n"
              "</category>\n\n"
              "</category>\n\n");

    std::string all = dir.file("all.txt");
    EXPECT_EQ(tn_export_tn(all.c_str(), nullptr), 6);
    std::vector<std::string> names = category_names();

    fresh();
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder.c_str());
    create_root_cat();
    time_t before = get_db_modified_time();
    vd_set_now(1700000100);
    EXPECT_EQ(tn_import_tn(all.c_str(), 0), 6);
    EXPECT_NE(get_db_modified_time(), before);
    names.insert(names.begin(), "root");
    EXPECT_EQ(category_names(), names);
    EXPECT_STREQ(queued(1)->q, "queued german");
    EXPECT_EQ(queued(1)->hstick, queued(2)->id);
}

TEST_F(TaggedTextTest, MediaCopiedFromTheImportFolder) {
    create_root_cat();
    TempDir src;
    mkdir((src.path() + "/imgs").c_str(), 0777);
    write_file(src.file("imgs/pic.png"), std::string(3000, 'p'));
    write_file(src.file("snd.wav"), "new sound");
    write_file(folder + "snd.wav", "existing sound");
    write_file(dir.file("secret"), "outside");
    std::string text = "<q>look <img>imgs/pic.png</img></q>\n"
                       "<a><snd>snd.wav</snd> and <img>../" + dir.path().substr(dir.path().rfind('/') + 1) +
                       "/secret</img></a>\n"
                       "<q>abs <img>/etc/hostname</img></q>\n<a>x</a>\n";
    write_file(src.file("in.txt"), text);
    int n;
    std::string log = capture_log([&] { n = append_queue(src.file("in.txt").c_str(), 0); });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(read_file(folder + "imgs/pic.png"), std::string(3000, 'p'));
    EXPECT_EQ(read_file(folder + "snd.wav"), "existing sound");
    EXPECT_NE(log.find("Refused file name"), std::string::npos) << log;

    // A file read from the folder itself copies nothing.
    unlink((folder + "imgs/pic.png").c_str());
    write_file(folder + "in.txt", text);
    capture_log([&] { append_queue((folder + "in.txt").c_str(), 0); });
    EXPECT_EQ(access((folder + "imgs/pic.png").c_str(), F_OK), -1);

    // A pipe named as a picture beside the file, or in the folder where the
    // copy would go, is no file to copy, and no writer of it is waited on.
    for (const std::string& pipe : {src.file("piped.png"), folder + "target.png"}) {
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        write_file(src.file("pipes.txt"), "<q><img>piped.png</img></q>\n<a><img>target.png</img></a>\n");
        if (pipe == folder + "target.png") write_file(src.file("target.png"), "picture");
        pipeWriter writer(pipe, std::chrono::milliseconds(patienceMs / 4));
        capture_log([&] { EXPECT_EQ(append_queue(src.file("pipes.txt").c_str(), 0), 1); });
        EXPECT_FALSE(writer.reached) << "the copy waited on the writer of " << pipe;
        struct stat st;
        EXPECT_NE(stat((folder + "piped.png").c_str(), &st), 0);
        EXPECT_TRUE(stat((folder + "target.png").c_str(), &st) != 0 || S_ISFIFO(st.st_mode));
    }
}

// An import killed while it copies an image leaves no part of it under its
// name, so the next import of the file copies it whole.
TEST_F(TaggedTextTest, AnImportKilledWhileItCopiesAnImageLeavesNoPartOfIt) {
    create_root_cat();
    TempDir src;
    mkdir((src.path() + "/imgs").c_str(), 0777);
    const std::string picture(20000, 'p');
    write_file(src.file("imgs/pic.png"), picture);
    write_file(src.file("in.txt"), "<q>look <img>imgs/pic.png</img></q>\n<a>a</a>\n");
    // Past the first 4096 bytes the copy writes again: the kill comes then.
    for (int kills = 0; kills < 2; kills++)
        ASSERT_TRUE(killedWhileWriting(4096, [&] { append_queue(src.file("in.txt").c_str(), 0); }));
    EXPECT_EQ(access((folder + "imgs/pic.png").c_str(), F_OK), -1);

    EXPECT_EQ(append_queue(src.file("in.txt").c_str(), 0), 1);
    EXPECT_TRUE(read_file(folder + "imgs/pic.png") == picture);
    EXPECT_EQ(names_in(folder + "imgs"), std::set<std::string>{"pic.png"});
}

// A queue larger than the reader's chunks, its lines crossing from one
// chunk to the next, comes back whole; its records and texts, made in
// the reader's blocks, are then changed, deleted and freed as any others
// (the address checker sees a block freed piecemeal).
TEST_F(TaggedTextTest, LargeQueueReadBackAndItsRecordsFreed) {
    create_root_cat();
    int second = find_or_add_cat("Second", -1);
    std::vector<std::pair<std::string, std::string>> texts;
    for (int i = 0; i < 700; i++) {
        // Lengths up to the longest question whose line fits one piece.
        size_t len = (size_t[]){1, 90, 8183, 4097, 8000}[i % 5];
        std::string q = std::to_string(i) + std::string(len - std::min(len, std::to_string(i).size()), 'q');
        std::string a = "a" + std::to_string(i) + (i % 7 ? "\r" : "\nin two lines");
        new_elq(q.c_str(), a.c_str(), i < 350 ? 0 : second);
        texts.emplace_back(q, a);
    }
    ASSERT_EQ(save_queue(), 0);
    ASSERT_GT(read_file(queue_file).size(), 2u << 20);
    ASSERT_EQ(reload(queue_file), 700);
    int i = 0;
    for (elem_queue* q = queue_list; q; q = q->next, i++) {
        ASSERT_EQ(q->q, texts[i].first) << i;
        ASSERT_EQ(q->a, texts[i].second) << i;
        ASSERT_EQ(q->ctgr, i < 350 ? 0 : second) << i;
    }

    // A second file read beside the first has blocks of its own.
    EXPECT_EQ(read_text("<q>more</q>\n<a>m</a>\n"), 1);
    free_item_text(queued(1)->q);
    queued(1)->q = xstrdup("changed");
    delete_elq(queued(2));
    delete_elq(queued(get_elq_count() - 1));
    EXPECT_EQ(get_elq_count(), 699);
    EXPECT_STREQ(queued(1)->q, "changed");
    free_queue();
    EXPECT_EQ(get_elq_count(), 0);
}

// A path that is no regular file (here a pipe) tells no size: its records
// and texts are allocated one by one.
TEST_F(TaggedTextTest, PipeReadWithoutAKnownSize) {
    create_root_cat();
    std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string text = "<hs>\n<q>one</q>\n<a>1</a>\n<q>two</q>\n<a>2</a>\n</hs>\n<q>" + std::string(9000, 'x') +
                             "</q>\n<a>3</a>\n";
    std::thread writer([&] { write_file(pipe, text); });
    int unreadable = 0;
    int n = append_queue_checked(pipe.c_str(), 0, &unreadable);
    writer.join();
    EXPECT_EQ(n, 3);
    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(queued(0)->hstick, queued(1)->id);
    EXPECT_EQ(queued(1)->hstick, 0u);
    EXPECT_EQ(strlen(queued(2)->q), 8191u);
    delete_elq(queued(0));
    free_queue();
}

TEST_F(TaggedTextTest, FailedQueueWriteKeepsTheOldFile) {
    create_root_cat();
    write_file(queue_file, "old queue");
    mkdir((folder + "queue.tmp").c_str(), 0777);  // the temporary cannot be created
    new_elq("q", "a", 0);
    std::string log = capture_log([] { EXPECT_EQ(save_queue(), 1); });
    EXPECT_NE(log.find("ERROR: can't open queue.txt file for writing."), std::string::npos);
    EXPECT_EQ(read_file(queue_file), "old queue");
}

}  // namespace
