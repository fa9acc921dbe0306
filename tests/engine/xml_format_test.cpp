// elements.xml: the writer's exact bytes, a full round trip, the reader's
// rules for hand-edited files (versions, CR LF, links, limits, nesting,
// damaged input) and the older form.
#include "engine/xml_format.h"
#include "file_fixture.h"

namespace {

// Builds small elements.xml texts, loads them and compares the global state (elem_list,
// elem_count, categories, time_of_start), the return value and the log with hand-worked results.
// Most tests compose a text with doc() and item() and pass it to load(), which writes it to path
// and runs load_xml() on it; the writer tests go the other way through save_xml(). Because the
// state is global, a test that loads more than once calls fresh() before a load whose counts it
// checks.
class XmlFormatTest : public FileTest {
protected:
    std::string path = dir.file("elements.xml");

    // The attributes are pasted straight after the tag name, so root_attrs must start with a space
    // or be empty. The start time is fixed at 1600000000, which lets tests check that the root was
    // read.
    static std::string doc(const std::string& body, const std::string& root_attrs = " core_version=\"12\"") {
        return "<tessavoran" + root_attrs + " time_of_start=\"1600000000\">\n\n" + body + "</tessavoran>";
    }
    // Both texts go in unescaped, so a caller can pass markup on purpose but must escape or wrap
    // anything that should be plain text.
    static std::string item(const std::string& attrs, const std::string& q, const std::string& a) {
        return "<item " + attrs + ">\n<q>" + q + "</q>\n<a>" + a + "</a>\n</item>\n\n";
    }
    // Replaces the file from any earlier load in the same test. The log is captured in every case
    // but handed back only when the caller gives a string for it.
    int load(const std::string& text, std::string* log = nullptr) {
        write_file(path, text);
        int r;
        std::string out = capture_log([&] { r = load_xml(path.c_str()); });
        if (log) *log = out;
        return r;
    }
};

// Everything ahead of the root element has a fixed length, so it is checked by offset: the header
// ends at 759, the first comment takes 304 bytes more, and the legend runs from 1063 to 1617.
// Changing a word of that preamble shifts these numbers.
TEST_F(XmlFormatTest, WriterBytes) {
    time_of_start = 1600000000;
    int lang = find_or_add_cat("Lang", -1);
    find_or_add_cat("German", lang);
    categories[lang]->qfntclr = 0xFF3366CC;  // alpha 255, blue 33, green 66, red CC
    categories[lang]->qimg = xstrdup("q.png");
    // The third argument is the day (tmtrpt), the fourth the id and the fifth the category index,
    // as the expected items below show.
    elem* a = add_elem("a < b", "yes", 3, 1, lang);
    a->sstick = 2;
    add_elem("Hund", "dog & cat", 4, 2, 1)->hstick = 1;
    ASSERT_EQ(save_xml(path.c_str()), 0);
    std::string file = read_file(path);

    // Has to be an ASSERT: substr() throws when its start lies beyond the end of the string, so a
    // short file must stop the test here.
    ASSERT_GT(file.size(), 1617u);
    EXPECT_EQ(file.substr(0, 38), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ(file.substr(759 - 4, 4), "]>\n\n");
    EXPECT_EQ(file.substr(759, 26), "<!--\nTessavoran saves both");
    EXPECT_EQ(file.substr(759 + 304 - 2, 2), "\n\n");
    EXPECT_EQ(file.substr(759 + 304, 8), "LEGEND:\n");
    EXPECT_EQ(file.substr(1617 - 6, 6), "-->\n\n\n");
    // A category's subcategories come before its own items, so item 2 in German precedes item 1 in
    // Lang. Unset colours, images and stick values are left out, and only texts holding < or & are
    // wrapped in CDATA.
    EXPECT_EQ(file.substr(1617),
              "<tessavoran core_version=\"12\" time_of_start=\"1600000000\">\n\n"
              "<category name=\"Lang\" qfntclr=\"#cc6633\" qimg=\"q.png\">\n\n"
              "<category name=\"German\">\n\n"
              "<item id=\"2\" tmtrpt=\"4\" stmtrpt=\"4\" livl=\"0\" rllivl=\"0\" ivl=\"0\" rp=\"0\" gr=\"0\" hstick=\"1\">\n"
              "<q>Hund</q>\n<a><![CDATA[dog & cat]]></a>\n</item>\n\n"
              "</category>\n\n"
              "<item id=\"1\" tmtrpt=\"3\" stmtrpt=\"3\" livl=\"0\" rllivl=\"0\" ivl=\"0\" rp=\"0\" gr=\"0\" sstick=\"2\">\n"
              "<q><![CDATA[a < b]]></q>\n<a>yes</a>\n</item>\n\n"
              "</category>\n\n"
              "</tessavoran>");
}

TEST_F(XmlFormatTest, RoundTripKeepsEveryField) {
    build_full_database();
    ASSERT_EQ(save_xml(path.c_str()), 0);
    std::string first = read_file(path);
    // Taken before fresh(), so that the comparison after loading can only succeed with what came
    // from the file.
    std::string before = dump_state();

    fresh();
    ASSERT_EQ(load_xml(path.c_str()), 0);
    EXPECT_EQ(dump_state(), before);
    // Saving again and comparing bytes also catches a loss that shows in the file but not in
    // dump_state().
    ASSERT_EQ(save_xml(path.c_str()), 0);
    EXPECT_EQ(read_file(path), first);
}

TEST_F(XmlFormatTest, Colours) {
    ASSERT_EQ(load(doc("<category name=\"A\" qbgclr=\"#cc6633\" afntclr=\"#abc\">\n\n</category>\n\n"
                       "<category name=\"B\" abgclr=\"#zz\">\n\n</category>\n\n")),
              0);
    // The lowest byte is red, so the pairs appear reversed: cc, 66, 33 become 0xFF3366CC. The top
    // byte FF marks a colour as set, which keeps black (0xFF000000) apart from 0, no colour.
    EXPECT_EQ(categories[0]->qbgclr, 0xFF3366CCu);
    EXPECT_EQ(categories[0]->abgclr, 0u);
    EXPECT_EQ(categories[0]->afntclr, 0xFF0C0B0Au);  // each digit one component of 0-15
    // An unreadable colour counts as unset and does not make the load fail.
    EXPECT_EQ(categories[1]->abgclr, 0u);
}

TEST(XmlPieces, ParseHexColourAndFindAttrInTag) {
    struct {
        const char* value;
        u32 colour;
    } colours[] = {
        {"#cc6633\"", 0xFF3366CCu}, {"#CC6633", 0xFF3366CCu}, {"#000000", 0xFF000000u},
        {"#abc", 0xFF0C0B0Au},       {"#abc\"", 0xFF0C0B0Au},  {"#zz", 0u},
        {"cc6633", 0u},              {"", 0u},
    };
    for (auto& c : colours) EXPECT_EQ(parse_hex_colour(c.value), c.colour) << c.value;

    // The search covers only the first tag and stops at its closing bracket: in "<a>x <q>" the
    // pattern "<q>" is not found, although it stands later in the text. Text before the tag is
    // skipped, hence offset 2 for two leading spaces.
    struct {
        const char* text;
        const char* pattern;
        int at;  // -1: not found
    } tags[] = {
        {"<q>x</q>", "<q>", 0},    {"  <q>x", "<q>", 2},       {"<a>x <q>", "<q>", -1},
        {"<a>x <q>", "<a>", 0},    {"</item>", "<q>", -1},     {"text only", "<q>", -1},
    };
    for (auto& t : tags) {
        const char* found = find_attr_in_tag(t.text, t.pattern);
        EXPECT_EQ(found ? (int)(found - t.text) : -1, t.at) << t.text;
    }
}

// A root without time_of_start fails the load before any category is added. The wording of the
// message tells which reader refused it, and version 13 is turned down for its version even though
// the time is missing too.
TEST_F(XmlFormatTest, RootWithoutStartTime) {
    struct {
        const char* root;
        const char* message;
    } cases[] = {
        {"<tessavoran core_version=\"12\">\n", "ERROR: problem while reading "},
        {"<tessavoran>\n", "ERROR: problem while reading "},
        {"<vindra core_version=\"10\">\n", "ERROR: error while reading "},
        {"<tessavoran core_version=\"13\">\n", "I'm not prepared to this version!"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.root);
        fresh();
        std::string log;
        EXPECT_EQ(load(std::string(c.root) + "<category name=\"A\">\n</category>\n", &log), 1);
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(categories_count, 0);
    }
}

TEST_F(XmlFormatTest, CoreVersions) {
    std::string body = "<category name=\"A\">\n\n" + item("id=\"1\" tmtrpt=\"1\"", "q", "a") + "</category>\n\n";
    // A null message means that the current reader takes the file without a complaint to look for;
    // the item count below relies on this to tell it from the older reader.
    struct {
        const char* root_attrs;
        int result;
        const char* message;
    } cases[] = {
        {" core_version=\"13\"", 1, "ERROR: your 'Tessavoran core version'=12, while elements.xml file I'm just reading "
                                    "was saved using 13 version. I'm not prepared to this version! Please upgrade me."},
        {" core_version=\"11\"", 0, nullptr},
        {"", 0, nullptr},
        {" core_version=\"10\"", 0, "WARNING: old (pre TN-1-3) elements.xml file detected, will read using old routines"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.root_attrs);
        fresh();
        std::string log;
        EXPECT_EQ(load(doc(body, c.root_attrs), &log), c.result);
        if (c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
        if (c.result == 0) {
            EXPECT_EQ(time_of_start, 1600000000);
        }
        // The older form knows neither these tags nor lower-case texts.
        EXPECT_EQ(elem_count, c.result == 0 && !c.message ? 1 : 0);
    }
}

TEST_F(XmlFormatTest, HandEditedTexts) {
    std::string body = "<category name=\"A\">\r\n\r\n"
                       "<item id=\"1\" tmtrpt=\"1\" stmtrpt=\"1\" livl=\"0\" rllivl=\"0\" ivl=\"0\" rp=\"0\" gr=\"0\">\r\n"
                       "<q>first\r\nsecond\r\nthird</q>\r\n"
                       "<a>see <a href=\"http://x\">here</a> and more</a>\r\n"
                       "</item>\r\n"
                       "<item id=\"2\" tmtrpt=\"2\">\r\n"
                       "<q><![CDATA[x </q> y\r\nz]]></q>\r\n"
                       "<a><![CDATA[<b>bold</b>]]>tail</a>\r\n"
                       "</item>\r\n"
                       "</category>\r\n";
    ASSERT_EQ(load(doc(body)), 0);
    ASSERT_EQ(elem_count, 2);
    // CR LF becomes LF inside plain texts and CDATA alike. The closing tag of the inner link does
    // not end the answer, a </q> inside CDATA does not end the question, and text after a CDATA
    // section is joined to it.
    EXPECT_STREQ(elem_list->q, "first\nsecond\nthird");
    EXPECT_STREQ(elem_list->a, "see <a href=\"http://x\">here</a> and more");
    EXPECT_STREQ(elem_list->next->q, "x </q> y\nz");
    EXPECT_STREQ(elem_list->next->a, "<b>bold</b>tail");
}

TEST_F(XmlFormatTest, LimitsOnLengths) {
    std::string long_img(200, 'i');
    std::string body = "<category name=\"A\" qimg=\"" + long_img + "\">\n\n" +
                       item("id=\"1\" tmtrpt=\"1\"", std::string(5000, 'q') + "\n" + std::string(5000, 'r'), "a") +
                       item("id=\"2\" tmtrpt=\"2\"", "next", "one") + "</category>\n\n";
    std::string log;
    ASSERT_EQ(load(doc(body), &log), 0);
    EXPECT_EQ(std::string(categories[0]->qimg), long_img.substr(0, 128));
    ASSERT_EQ(elem_count, 2);
    // The question has 5000 + 1 + 5000 = 10001 bytes, of which the first 8191 are kept. The rest
    // must still be read past, or the next item would not load intact.
    EXPECT_EQ(strlen(elem_list->q), 8191u);
    EXPECT_NE(log.find("WARNING: Too long question (or answer) in the XML file (limit is 8191B per question and 8191B"),
              std::string::npos);
    EXPECT_STREQ(elem_list->next->q, "next");
}

TEST_F(XmlFormatTest, AttributesEndWithTheStartTag) {
    std::string body = "<category name=\"A\">\n\n"
                       "<item id=\"1\" tmtrpt=\"4\"\n"
                       "  stmtrpt=\"3\" rp=\"300\" gr=\"2\">\n"
                       "<q>text with hstick=\"5\" sstick=\"6\" in it</q>\n"
                       "<a>a</a>\n</item>\n\n"
                       "<item tmtrpt=\"2\" id=\"9\">\n<q>q</q>\n<a>a</a>\n</item>\n\n"
                       "</category>\n\n";
    ASSERT_EQ(load(doc(body)), 0);
    ASSERT_EQ(elem_count, 2);
    // The list runs by ascending day. Item 9 was loaded with day 0, so it stands ahead of item 1
    // with day 4 despite coming later in the file.
    elem* second = elem_list;  // day 2 sorts first
    elem* first = elem_list->next;
    EXPECT_EQ(first->id, 1u);
    EXPECT_EQ(first->tmtrpt, 4);
    EXPECT_EQ(first->stmtrpt, 3);
    // The file says 300; a value too large for the field is held at 127 and does not wrap round.
    EXPECT_EQ(first->rp, 127);
    EXPECT_EQ(first->gr, 2);
    EXPECT_EQ(first->hstick, 0u);
    EXPECT_EQ(first->sstick, 0u);
    // Attributes are taken in their fixed order only: "id" after "tmtrpt" is
    // found, "tmtrpt" before it is passed over.
    EXPECT_EQ(second->id, 9u);
    EXPECT_EQ(second->tmtrpt, 0);
}

// The sort spans categories and is stable: a5 and b5 share day 5 and stay in file order, while b1
// moves from last place to first.
TEST_F(XmlFormatTest, ItemsAreOrderedByDayKeepingFileOrder) {
    std::string body = "<category name=\"A\">\n\n" + item("id=\"1\" tmtrpt=\"5\"", "a5", "x") +
                       item("id=\"2\" tmtrpt=\"2\"", "a2", "x") + "</category>\n\n<category name=\"B\">\n\n" +
                       item("id=\"3\" tmtrpt=\"5\"", "b5", "x") + item("id=\"4\" tmtrpt=\"1\"", "b1", "x") +
                       "</category>\n\n";
    ASSERT_EQ(load(doc(body)), 0);
    EXPECT_EQ(questions(), (std::vector<std::string>{"b1", "a2", "a5", "b5"}));
    EXPECT_EQ(elem_count, 4);
}

TEST_F(XmlFormatTest, DeepNestingAndStrayTags) {
    std::string body;
    for (int i = 0; i < 100; i++) body += "<category name=\"L" + std::to_string(i) + "\">\n";
    body += item("id=\"1\" tmtrpt=\"1\"", "deep", "a");
    for (int i = 0; i < 100; i++) body += "</category>\n";
    // One closing tag more than was opened: it is only warned about, and the item after it, with
    // no category open, lands in category 0.
    body += "</category>\n";
    body += item("id=\"2\" tmtrpt=\"2\"", "outside", "a");
    std::string log;
    ASSERT_EQ(load(doc(body), &log), 0);
    ASSERT_EQ(categories_count, 100);
    // Categories are numbered in the order they open, so each level's parent is the index just
    // before it.
    for (int i = 1; i < 100; i++) EXPECT_EQ(categories[i]->parent, i - 1);
    EXPECT_EQ(elem_list->ctgr, 99);
    EXPECT_EQ(elem_list->next->ctgr, 0);
    EXPECT_NE(log.find("WARNING: excessive </category> tag detected."), std::string::npos);
}

// A failed load leaves nothing behind: in the first case a good item precedes the damage and is
// dropped as well. A load that succeeds with a warning keeps the one item it could read.
TEST_F(XmlFormatTest, DamagedFiles) {
    std::string good_item = item("id=\"1\" tmtrpt=\"1\"", "q", "a");
    struct {
        const char* what;
        std::string text;
        int result;
        const char* message;
    } cases[] = {
        {"end of file inside a question",
         doc("<category name=\"A\">\n" + good_item + "<item id=\"2\">\n<q>never closed\n"), 1,
         "ERROR: extract_cdata() hit EOF"},
        {"answer never closed", "<tessavoran time_of_start=\"1\">\n<item id=\"2\">\n<q>q</q>\n<a>open\n", 1,
         "ERROR: a problem while reading an answer in elements.xml - aborting reading"},
        {"item without a question", doc("<category name=\"A\">\n<item id=\"2\">\n<a>a</a>\n</item>\n"), 1,
         "(missing question), aborting reading"},
        {"item without an answer", doc("<category name=\"A\">\n<item id=\"2\">\n<q>q</q>\n</item>\n"), 1,
         "(missing answer), aborting reading"},
        {"no root", "<category name=\"A\">\n" + good_item, 1, "ERROR: problem while reading"},
        {"no closing root", "<tessavoran core_version=\"12\" time_of_start=\"1\">\n<category name=\"A\">\n" + good_item,
         0, "WARNING: </tessavoran> tag in elements.xml file not found, some elements could be lost."},
        {"comment hiding a root", "<!-- <tessavoran time_of_start=\"5\">\n-->\n" + doc(good_item), 0, nullptr},
        {"empty first category name", doc("<category name=\"\" qbgclr=\"#010203\">\n" + good_item), 0, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        std::string log;
        EXPECT_EQ(load(c.text, &log), c.result);
        if (c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
        if (c.result) {
            EXPECT_EQ(elem_list, nullptr);
            EXPECT_EQ(elem_count, 0);
            EXPECT_EQ(categories_count, 0);
        } else {
            EXPECT_EQ(elem_count, 1);
            // Some cases put the item outside any category or in one with an empty name; it must
            // still point at a category that exists.
            EXPECT_GE(categories_count, 1);
            EXPECT_LT(elem_list->ctgr, categories_count);
        }
    }
    // Left by the last case of the table, whose root comes from doc().
    EXPECT_EQ(time_of_start, 1600000000);
    EXPECT_EQ(load_xml(dir.file("missing.xml").c_str()), 1);
}

// Characters before the first digit are skipped, so the text may start at the equals sign of an
// attribute. Missing digits and null both give 0 with a warning, and a number too large for an int
// stops at 2147483647.
TEST_F(XmlFormatTest, ReadANumber) {
    std::string log = capture_log([] {
        EXPECT_EQ(read_a_number("=\"42\""), 42);
        EXPECT_EQ(read_a_number("x"), 0);
        EXPECT_EQ(read_a_number(nullptr), 0);
        EXPECT_EQ(read_a_number("99999999999999999999"), 2147483647);
    });
    EXPECT_NE(log.find("WARNING: read_a_number(): cannot find any digit in string!"), std::string::npos);
    EXPECT_NE(log.find("WARNING: read_a_number(): got NULL"), std::string::npos);
}

// Older files use upper-case text tags and other attribute names. Items lacking an id or an answer
// are skipped without failing the load, so two of the four remain.
TEST_F(XmlFormatTest, OlderForm) {
    std::string text =
        "<?xml version=\"1.0\"?>\n"
        "<!-- an old\ncomment -->\n"
        "<vindra core_version=\"5\" time_of_start=\"1500000000\">\n"
        "<category bgcolor=\"255\" name=\"Words\">\n"
        "<category bgcolor=\"7\" name=\"\">\n"
        "<category name=\"Words\">\n"
        "<item id=\"10\" tm_t_rpt=\"4\" stm_t_rpt=\"3\"\n"
        " ctgr=\"Words\" l_ivl=\"5\" rl_l_ivl=\"6\" ivl=\"7\" rp=\"300\" gr=\"4\">\n"
        "<Q>Hund\nBellen</Q>\n"
        "<A><![CDATA[<b>dog</b>]]></A>\n"
        "</item>\n"
        "<item id=\"11\" tm_t_rpt=\"2\" ctgr=\"Animals\">\n<Q>Katze</Q>\n<A>cat</A>\n</item>\n"
        "<item tm_t_rpt=\"1\">\n<Q>no id</Q>\n<A>skipped</A>\n</item>\n"
        "<item id=\"12\" tm_t_rpt=\"1\">\n<Q>no answer</Q>\n</item>\n"
        "</vindra>\n";
    std::string log;
    ASSERT_EQ(load(text, &log), 0);
    EXPECT_NE(log.find("WARNING: old (pre TN-1-3) elements.xml file detected"), std::string::npos);
    EXPECT_NE(log.find("WARNING: </tessavoran> tag in elements.xml file not found, some items could be missed."),
              std::string::npos);
    EXPECT_EQ(time_of_start, 1500000000);
    // The repeated name and the empty one add no category, and the empty one's bgcolor of 7 does
    // not replace 255. Animals exists only because an item names it in ctgr.
    EXPECT_EQ(category_names(), (std::vector<std::string>{"Words", "Animals"}));
    EXPECT_EQ(categories[0]->qbgclr, 255u);
    EXPECT_EQ(categories[0]->abgclr, 255u);
    // Animals has index 1 and is its own parent, so it is not nested under Words.
    EXPECT_EQ(categories[1]->parent, 1);
    ASSERT_EQ(elem_count, 2);
    elem* katze = elem_list;
    elem* hund = elem_list->next;
    EXPECT_STREQ(katze->q, "Katze");
    EXPECT_EQ(katze->ctgr, 1);
    EXPECT_STREQ(hund->q, "Hund\nBellen");
    EXPECT_STREQ(hund->a, "<b>dog</b>");
    EXPECT_EQ(hund->id, 10u);
    EXPECT_EQ(hund->tmtrpt, 4);
    EXPECT_EQ(hund->stmtrpt, 3);
    EXPECT_EQ(hund->livl, 5);
    EXPECT_EQ(hund->rllivl, 6);
    EXPECT_EQ(hund->ivl, 7);
    EXPECT_EQ(hund->rp, 127);
    EXPECT_EQ(hund->gr, 4);
}

// The version picks the older reader here, even though the root has the newer name. Without a
// category in the file, one called "root" is made to hold the item.
TEST_F(XmlFormatTest, OlderFormWithoutCategories) {
    std::string text = "<tessavoran core_version=\"9\" time_of_start=\"1\">\n"
                       "<item id=\"10\" tm_t_rpt=\"4\">\n<Q>q</Q>\n<A>a</A>\n</item>\n</tessavoran>\n";
    ASSERT_EQ(load(text), 0);
    EXPECT_EQ(category_names(), (std::vector<std::string>{"root"}));
    EXPECT_EQ(elem_count, 1);
    EXPECT_EQ(elem_list->ctgr, 0);
}

// Writes to /dev/full fail for lack of space, which buffered output may notice only when it is
// flushed at closing; save_xml() must therefore check the close as well. The second path fails
// earlier, at opening, because its parent directories do not exist.
TEST_F(XmlFormatTest, FailedWriteIsReported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    build_full_database();
    std::string log = capture_log([] { EXPECT_EQ(save_xml("/dev/full"), 1); });
    EXPECT_NE(log.find("ERROR: cannot close \"/dev/full\""), std::string::npos);
    log = capture_log([&] { EXPECT_EQ(save_xml(dir.file("no/such/dir").c_str()), 1); });
    EXPECT_NE(log.find("ERROR: save_xml(): cannot write/create/access"), std::string::npos);
}

}  // namespace
