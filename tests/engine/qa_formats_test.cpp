// Q:/A:, tab-delimited and CSV files: format guess, import, export and the
// round trips through each format.
#include "engine/qa_formats.h"
#include "engine/categories.h"
#include "engine/encoding.h"
#include "engine/engine.h"
#include "engine/file_io.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/queue_import.h"
#include "engine/tagged_text.h"
#include "file_fixture.h"
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

typedef std::vector<std::pair<std::string, std::string>> Pairs;

struct QaFormats : ::testing::Test {
    TempDir tmp;
    void SetUp() override {
        engine_reset();
        create_root_cat();
    }
    void TearDown() override { engine_reset(); }
    std::string put(const std::string& name, const std::string& bytes) {
        write_file(file(name), bytes);
        return file(name);
    }
    std::string file(const std::string& name) { return tmp.file(name); }
    static std::string slurp(const std::string& p) { return read_file(p); }
    static Pairs queued(int ctgr) {
        Pairs out;
        for (elem_queue* q = queue_list; q; q = q->next)
            if (q->ctgr == ctgr) out.push_back({q->q, q->a});
        return out;
    }
};

// Texts every format must carry unchanged (the tab format only those
// without tabs and line feeds).
const Pairs kAwkward = {
    {"Zażółć gęślą jaźń?", "ZAŻÓŁĆ GĘŚLĄ JAŹŃ"},
    {"He said \"yes\", then \"no\"", "\"quoted\""},
    {"a,b,,c", ",leading comma"},
    {"<b>bold</b> and <span style=\"color:#ff0000\">red</span>", "<a href=\"http://x.pl/?a=1,2\">link</a> after"},
    {"<img>imgs/kot ąę.png</img>Kot?", "<snd>snds/kot.ogg</snd>cat"},
    {"empty answer", ""},
    {"", "empty question"},
    {"Q: looks like a tag", "A: so does this"},
    {"trailing blank ", " leading blank"},
};
const Pairs kMultiline = {
    {"line one\nline two", "answer\nover\nthree lines"},
    {"tab\tinside", "tab\tand\nline, \"all\""},
    {"ends with a line feed\n", "\nstarts with one"},
    {"a\n\nblank line inside", "x"},
};

}  // namespace

TEST_F(QaFormats, DetectionTable) {
    struct { const char* name; std::string bytes; int format; } cases[] = {
        {"qa.txt", "Q: a\nA: b\n\n", IMPORT_FORMAT_QA},
        {"qa_first.txt", "Q: x, y\n<q>a</q>\n", IMPORT_FORMAT_QA},
        {"qa_bom.txt", "\xEF\xBB\xBFQ: a\nA: b\n", IMPORT_FORMAT_QA},
        {"tab.txt", "pytanie\todpowiedź\n", IMPORT_FORMAT_TAB},
        {"tab_lf.txt", "x\t\n", IMPORT_FORMAT_TAB},                  // the line feed counts as a character
        {"tab_eof.txt", "x\t", IMPORT_FORMAT_UNKNOWN},               // nothing after the tab
        {"tab_first_col.txt", "\tx\n", IMPORT_FORMAT_UNKNOWN},
        {"tab_second_line.txt", "x\ny\tz\n", IMPORT_FORMAT_UNKNOWN},  // only the first piece counts
        {"tab_long.txt", std::string(300, 'x') + "\ty\n", IMPORT_FORMAT_UNKNOWN},
        {"csv.txt", "a,b\nc,d\n", IMPORT_FORMAT_CSV},
        {"csv_then_tag.txt", "a,b\nc,d\n<q>x</q>\n<a>y</a>\n", IMPORT_FORMAT_TAGGED},
        {"tag_then_csv.txt", "<category name=\"x\">\na,b\n", IMPORT_FORMAT_TAGGED},
        {"tagged_bom.txt", "\xEF\xBB\xBF<q>a</q>\n", IMPORT_FORMAT_TAGGED},
        {"indented_tag.txt", " <q>a</q>\n", IMPORT_FORMAT_UNKNOWN},
        {"plain.txt", "just text\nmore\n", IMPORT_FORMAT_UNKNOWN},
        {"empty.txt", "", IMPORT_FORMAT_UNKNOWN},
    };
    for (auto& c : cases) EXPECT_EQ(detect_import_format(put(c.name, c.bytes).c_str()), c.format) << c.name;
    EXPECT_EQ(detect_import_format(file("missing.txt").c_str()), IMPORT_FORMAT_UNKNOWN);
}

TEST_F(QaFormats, QaImportStatesAndWarnings) {
    std::string text =
        "\xEF\xBB\xBFQ: first\r\n"
        "Q: second line\r\n"
        "ignored line\r\n"
        "A: answer\r\n"
        "A: more\r\n"
        "Q: straight after an answer\n"
        "A:\n"
        "\n"
        "Quick line starts a question\n"
        "A: x\n"
        "Qnocolon\n"            // ends the item above and is dropped
        "A: stray answer\n"
        "\n"
        "Q: no answer at the end\n";
    EXPECT_EQ(tn_import_sm(put("sm.txt", text).c_str(), 0), 3);
    Pairs expect = {
        {"first\nsecond line", "answer\nmore"},
        {"straight after an answer", ""},
        {"ck line starts a question", "x"},
    };
    EXPECT_EQ(queued(0), expect);
    EXPECT_EQ(tn_import_sm(file("missing.txt").c_str(), 0), 0);
}

TEST_F(QaFormats, TabImport) {
    std::string text = "\xEF\xBB\xBFkot\tcat\r\nno tab here\npies\tdog\twith a tab\n\t\nkot\tcat\n";
    EXPECT_EQ(tn_import(put("tab.txt", text).c_str(), 0), 3);
    Pairs expect = {{"kot", "cat"}, {"pies", "dog\twith a tab"}, {"", ""}};
    EXPECT_EQ(queued(0), expect);
    EXPECT_EQ(tn_import(file("tab.txt").c_str(), 0), 0);  // every pair is queued already
}

// The tab import never reads the open folder's own queue file into the
// queue, however the path spells the folder.
TEST_F(QaFormats, TabImportRefusesTheFoldersOwnQueueFileInAnySpelling) {
    const std::string db = file("db"), link = file("link");
    ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
    ASSERT_EQ(symlink(db.c_str(), link.c_str()), 0);
    snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", db.c_str());
    write_file(db + "/queue.txt", "kot\tcat\n");
    for (const std::string& path : {db + "/queue.txt", db + "//queue.txt", db + "/./queue.txt", link + "/queue.txt"}) {
        std::string log = capture_log([&] { EXPECT_EQ(tn_import(path.c_str(), 0), 0) << path; });
        EXPECT_NE(log.find("the same as QUEUE_FILE"), std::string::npos) << path;
    }
    EXPECT_EQ(get_elq_count(), 0);
}

// A file of many blocks, its first block far denser than the rest: every
// pair comes in file order, each repeated one refused, whatever the
// duplicate index was sized for at the start.
TEST_F(QaFormats, TabImportOfALargeFileWithUnevenLines) {
    std::string text;
    Pairs expect;
    for (int i = 0; i < 6000; i++) {
        std::string q = "q" + std::to_string(i), a = i < 4000 ? "a" : std::string(200 + i % 50, 'x');
        text += q + "\t" + a + "\n";
        expect.push_back({q, a});
        if (i % 10 == 3) text += q + "\t" + a + "\r\n";
    }
    ASSERT_GT(text.size(), 3u << 16);
    EXPECT_EQ(tn_import(put("large.txt", text).c_str(), 0), 6000);
    EXPECT_EQ(queued(0), expect);
}

// Texts are kept cut at the creation limit, and a duplicate is judged on
// what is kept: lines differing only past the cut, or only by the answer's
// carriage returns, are one item; the question keeps its carriage returns.
TEST_F(QaFormats, TabImportJudgesDuplicatesOnTheTextsKept) {
    const size_t kept = MAX_TEXT_CREATE - 1;
    std::string longQ(kept, 'q'), longA(kept + 40, 'a');
    std::string text = longQ + "one\t" + longA + "\n" +
                       longQ + "two\t" + longA + "b\n" +
                       "cr\r\tin\rside\r\n" +
                       "cr\r\tinside\n" +
                       "cr\tinside\n" +
                       "nul#hides\tthe tab\n" +  // the line ends at its null byte: no tab, no pair
                       "last\tan#swer\n" +
                       "long line" + std::string(3 << 20, 'z') + "\tlonger than the reader's block\n" +
                       "after\tit";  // no line feed at the end
    std::replace(text.begin(), text.end(), '#', '\0');
    EXPECT_EQ(tn_import(put("cut.txt", text).c_str(), 0), 6);
    Pairs expect = {{longQ, longA.substr(0, kept)}, {"cr\r", "inside"}, {"cr", "inside"}, {"last", "an"},
                    {("long line" + std::string(kept, 'z')).substr(0, kept), "longer than the reader's block"},
                    {"after", "it"}};
    EXPECT_EQ(queued(0), expect);
}

// An import large enough for its records and texts to be carved from
// blocks of their own: its items are deleted, edited and cleared like any
// others, the items still queued read whole while others from the same
// blocks are gone, a second import beside them, and nothing freed twice or
// lost (the sanitizers and the leak checker watch).
TEST_F(QaFormats, ItemsOfALargeImportLiveAndGoOneByOne) {
    const int kLines = 80000;
    auto tab_text = [](const char* tag) {
        std::string text;
        for (int i = 0; i < kLines; i++) text += std::string(tag) + std::to_string(i) + "\tthe answer to it, " + std::to_string(i) + "\n";
        return text;
    };
    ASSERT_EQ(tn_import(put("first.txt", tab_text("first ")).c_str(), 0), kLines);
    // Every other line's item goes (ids count from 1 in file order).
    auto odd_id = [](const elem_queue* q, void*) { return q->id % 2 == 1; };
    ASSERT_EQ(delete_elqs_if(odd_id, nullptr), kLines / 2);
    free_item_text(queue_list->q);
    queue_list->q = strdup("edited");
    ASSERT_EQ(tn_import(put("second.txt", tab_text("second ")).c_str(), 0), kLines);
    std::vector<std::string> expect, got;
    for (int i = 1; i < kLines; i += 2) expect.push_back(i == 1 ? "edited" : "first " + std::to_string(i));
    for (int i = 0; i < kLines; i++) expect.push_back("second " + std::to_string(i));
    for (elem_queue* q = queue_list; q; q = q->next) got.push_back(q->q);
    EXPECT_EQ(got, expect);
    // Both files again: every pair is queued already but the deleted ones.
    EXPECT_EQ(tn_import(file("first.txt").c_str(), 0), kLines / 2 + 1);
    free_queue();
    EXPECT_EQ(tn_import(file("second.txt").c_str(), 0), kLines);
}

TEST_F(QaFormats, CsvReader) {
    std::string text =
        "\xEF\xBB\xBF\"quoted, with comma\",plain\n"
        "\n\n"
        "\"multi\nline\",\"say \"\"hi\"\"\"\r\n"
        "q only,\n"
        ",a only\n"
        ",\n"
        "\"\",\"\"\n"
        "last,\"unterminated\n";
    EXPECT_EQ(tn_import_csv(put("in.csv", text).c_str(), 0), 6);
    Pairs expect = {
        {"quoted, with comma", "plain"}, {"multi\nline", "say \"hi\""}, {"q only", ""}, {"", "a only"},
        {"", ""}, {"last", "unterminated\n"},
    };
    // ",\n" and "\"\",\"\"\n" are the same empty pair, queued once.
    EXPECT_EQ(queued(0), expect);
}

TEST_F(QaFormats, CsvRowQuoting) {
    struct { const char* text; const char* field; } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nfeed", "\"line\nfeed\""},
        {"carriage\rreturn", "carriage\rreturn"},  // a carriage return alone stays plain
        {"tab\there", "tab\there"},
    };
    for (auto& c : cases) {
        std::string path = file("row.csv");
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        write_csv_row(f, c.text, "x");
        fclose(f);
        EXPECT_EQ(slurp(path), std::string(c.field) + ",x\n") << c.text;
    }
}

TEST_F(QaFormats, CsvFieldTooLongStopsTheImport) {
    std::string text = "a,b\nc,d\n" + std::string(8192, 'x') + ",e\nf,g\n";
    EXPECT_EQ(tn_import_csv(put("long.csv", text).c_str(), 0), 2);
    EXPECT_EQ(queued(0), (Pairs{{"a", "b"}, {"c", "d"}}));

    std::string fits = std::string(8191, 'y');
    FILE* f = fopen(put("fits.csv", fits + ",\"" + fits + "\"\n").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string buf(8192, '\0');
    EXPECT_EQ(read_csv_field(f, &buf[0], 1), 0);
    EXPECT_EQ(strlen(buf.c_str()), 8191u);
    EXPECT_EQ(read_csv_field(f, &buf[0], 0), 0);
    EXPECT_EQ(buf.c_str(), fits);
    EXPECT_EQ(read_csv_field(f, &buf[0], 1), 1);
    fclose(f);
}

TEST_F(QaFormats, ExportResultsAndCategorySet) {
    typedef int (*Exporter)(const char*, const int*);
    Exporter exporters[] = {tn_export_csv, tn_export_tab, tn_export_sm};
    for (Exporter exp : exporters) EXPECT_EQ(exp(file("none.txt").c_str(), nullptr), -1);

    int lang = find_or_add_cat("Języki", -1);
    int verbs = find_or_add_cat("Verbs", lang);
    int other = find_or_add_cat("Other", -1);
    new_elq("queued verb", "q1", verbs);
    new_elq("queued lang", "q2", lang);
    new_elq("queued other", "q3", other);
    addTestItem(1005, "learned verb", "l1", verbs, 5);
    addTestItem(1003, "learned root", "l0", 0, 3);

    int only_lang[] = {lang, -1};
    EXPECT_EQ(tn_export_tab(file("lang.txt").c_str(), only_lang), 3);
    EXPECT_EQ(slurp(file("lang.txt")), "learned verb\tl1\nqueued verb\tq1\nqueued lang\tq2\n");
    EXPECT_EQ(tn_export_csv(file("all.csv").c_str(), nullptr), 5);
    EXPECT_EQ(slurp(file("all.csv")),
              "learned root,l0\nlearned verb,l1\nqueued verb,q1\nqueued lang,q2\nqueued other,q3\n");
    int only_verbs[] = {verbs, -1};
    EXPECT_EQ(tn_export_sm(file("verbs.txt").c_str(), only_verbs), 2);
    EXPECT_EQ(slurp(file("verbs.txt")), "Q: learned verb\nA: l1\n\nQ: queued verb\nA: q1\n\n");

    std::string existing = put("exists.txt", "keep me");
    for (Exporter exp : exporters) {
        EXPECT_EQ(exp(existing.c_str(), nullptr), -2);
        EXPECT_EQ(exp(file("no/such/folder.txt").c_str(), nullptr), -3);
    }
    EXPECT_EQ(slurp(existing), "keep me");

    // A write that fails part way (here the file size limit) is no export:
    // -3, and no partial file is left behind. The tagged format alike.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved, small = {16, 16};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    small.rlim_max = saved.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Exporter all[] = {tn_export_csv, tn_export_tab, tn_export_sm, tn_export_tn};
    std::vector<int> results;
    for (Exporter exp : all) results.push_back(exp(file("cut.txt").c_str(), nullptr));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_EQ(results, std::vector<int>(4, -3));
    EXPECT_FALSE(std::ifstream(file("cut.txt")).good());
}

TEST_F(QaFormats, ExportThenImportGivesTheSameItems) {
    struct Format {
        const char* name;
        int (*exporter)(const char*, const int*);
        int (*importer)(const char*, int);
        int detected;
        bool multiline;
    } formats[] = {
        {"csv", tn_export_csv, tn_import_csv, IMPORT_FORMAT_CSV, true},
        {"sm", tn_export_sm, tn_import_sm, IMPORT_FORMAT_QA, true},
        {"tab", tn_export_tab, tn_import, IMPORT_FORMAT_TAB, false},
        {"tagged", tn_export_tn, tn_import_tn, IMPORT_FORMAT_TAGGED, true},
    };
    for (auto& fmt : formats) {
        engine_reset();
        create_root_cat();
        Pairs items = kAwkward;
        if (fmt.multiline) items.insert(items.end(), kMultiline.begin(), kMultiline.end());
        for (auto& p : items) ASSERT_NE(new_elq(p.first.c_str(), p.second.c_str(), 0), nullptr);
        std::string path = file(std::string("round.") + fmt.name);
        ASSERT_EQ(fmt.exporter(path.c_str(), nullptr), (int)items.size()) << fmt.name;
        EXPECT_EQ(detect_import_format(path.c_str()), fmt.detected) << fmt.name;
        // A fresh database: the tagged format brings its own category, the others take the one given.
        engine_reset();
        create_root_cat();
        EXPECT_EQ(fmt.importer(path.c_str(), 0), (int)items.size()) << fmt.name;
        EXPECT_EQ(queued(0), items) << fmt.name;
    }
}

TEST_F(QaFormats, Utf16FileImportsConvertedAsItIsRead) {
    std::u16string text = u"\uFEFFżółw\tturtle\r\nźrebię\tfoal\r\n";
    std::string bytes;
    for (char16_t c : text) {
        bytes += (char)(c & 0xFF);
        bytes += (char)(c >> 8);
    }
    text_file src(put("utf16.txt", bytes).c_str());
    ASSERT_TRUE(src.detect_encoding(SIZE_MAX));
    ASSERT_EQ(src.encoding(), ENC_UTF16LE);
    FILE* f = src.open_stream();
    import_format_guess guess(f);
    EXPECT_TRUE(guess.step(SIZE_MAX));
    close_read_stream(f, src.path().c_str());
    EXPECT_EQ(guess.format(), IMPORT_FORMAT_TAB);
    queue_import job(src, IMPORT_FORMAT_TAB, 0);
    EXPECT_TRUE(job.step(SIZE_MAX));
    EXPECT_EQ(job.count(), 2);
    EXPECT_EQ(queued(0), (Pairs{{"żółw", "turtle"}, {"źrebię", "foal"}}));
}
