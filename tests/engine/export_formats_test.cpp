// The chosen-items export writer and the format dispatch, byte for byte; the
// export of whole categories over many slices, begun again after a change,
// and its target whole or as it was.
#include "engine/export_formats.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "file_fixture.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <vector>
#include <unistd.h>

namespace {

struct ExportWriter : ::testing::Test {
    void SetUp() override {
        engine_reset();
        create_root_cat();
        free(categories[0]->name);
        categories[0]->name = strdup("First");
        int second = find_or_add_cat("Second", 0);
        free(categories[second]->name);
        categories[second]->name = strdup("Second \"quoted\"");
    }
    void TearDown() override { engine_reset(); }

    // What the writer puts into a file for a run of (question, answer, category index) items.
    std::string written(exportFormat format, std::initializer_list<std::tuple<const char*, const char*, int>> items) {
        FILE* f = tmpfile();
        item_export_writer writer(f, format);
        for (const auto& i : items) writer.write(std::get<0>(i), std::get<1>(i), std::get<2>(i));
        writer.finish();
        EXPECT_EQ(writer.written, (int)items.size());
        std::string out;
        rewind(f);
        for (int c; (c = fgetc(f)) != EOF;) out += (char)c;
        fclose(f);
        return out;
    }
};

TEST_F(ExportWriter, WritesEachFormat) {
    EXPECT_EQ(written(EXPORT_SM, {{"line one\nline two", "answer", 0}}), "Q: line one\nQ: line two\nA: answer\n\n");
    EXPECT_EQ(written(EXPORT_TN, {{"q1", "a1", 0}, {"q2", "a2", 1}, {"q3", "a3", 1}}),
              "<category name=\"First\">\n\n<q>q1</q>\n<a>a1</a>\n\n</category>\n\n\n"
              "<category name=\"Second \"quoted\"\">\n\n<q>q2</q>\n<a>a2</a>\n\n<q>q3</q>\n<a>a3</a>\n\n</category>\n\n");
    EXPECT_EQ(written(EXPORT_TN, {}), "");
    EXPECT_EQ(written(EXPORT_TAB, {{"<b>q</b>", "a", 0}, {"q2", "a2", 1}}), "<b>q</b>\ta\nq2\ta2\n");
    EXPECT_EQ(written(EXPORT_CSV, {{"a, b", "say \"hi\"", 0}}), "\"a, b\",\"say \"\"hi\"\"\"\n");
}

TEST_F(ExportWriter, ItemOfNoCategoryGetsAnEmptyBlockName) {
    // An index past the categories (a damaged record) must not be read as one.
    EXPECT_EQ(written(EXPORT_TN, {{"q", "a", 0}, {"lost", "item", 7}}),
              "<category name=\"First\">\n\n<q>q</q>\n<a>a</a>\n\n</category>\n\n\n"
              "<category name=\"\">\n\n<q>lost</q>\n<a>item</a>\n\n</category>\n\n");
}

TEST_F(ExportWriter, EachFormatExportsWholeCategoriesThroughItsExporter) {
    TempDir tmp;
    ASSERT_TRUE(new_elq("pytanie", "odpowiedź", 0));
    const char* expected[EXPORT_FORMAT_COUNT] = {
        "<q>pytanie</q>\n<a>odpowiedź</a>\n\n",
        "Q: pytanie\nA: odpowiedź\n\n",
        "pytanie\todpowiedź\n",
        "pytanie,odpowiedź\n",
    };
    for (int format = 0; format < EXPORT_FORMAT_COUNT; format++) {
        std::string path = tmp.file("export" + std::to_string(format) + ".txt");
        EXPECT_EQ(export_categories((exportFormat)format, path.c_str(), nullptr), 1) << format;
        EXPECT_NE(read_file(path).find(expected[format]), std::string::npos) << format << ": " << read_file(path);
    }
}

// The export of chosen items over more items than a slice takes: the
// writer's bytes in one go, items passed over left out; begun again, it
// gathers the items anew.
TEST_F(ExportWriter, ChosenItemsInSlicesAreTheWritersBytes) {
    TempDir tmp;
    std::vector<std::tuple<std::string, std::string, int>> items;
    for (int i = 0; i < 2500; i++)
        items.emplace_back("q" + std::to_string(i), "a\n" + std::to_string(i), i / 7 % 2);
    int gathered = 0;
    chosen_items chosen;
    chosen.gather = [&] {
        gathered++;
        return items.size();
    };
    chosen.item = [&](size_t place, exported_item* out) {
        if (place % 5 == 3) return false;
        *out = {std::get<0>(items[place]).c_str(), std::get<1>(items[place]).c_str(), std::get<2>(items[place])};
        return true;
    };
    for (int format = 0; format < EXPORT_FORMAT_COUNT; format++) {
        FILE* f = tmpfile();
        item_export_writer writer(f, (exportFormat)format);
        for (size_t place = 0; place < items.size(); place++) {
            exported_item item;
            if (chosen.item(place, &item)) writer.write(item.question, item.answer, item.category);
        }
        writer.finish();
        std::string expected;
        rewind(f);
        for (int c; (c = fgetc(f)) != EOF;) expected += (char)c;
        fclose(f);

        const std::string path = tmp.file("chosen" + std::to_string(format) + ".txt");
        chosen_export job((exportFormat)format, path.c_str(), false, chosen);
        ASSERT_EQ(job.begin(), 0);
        int slices = 0;
        while (job.step()) slices++;
        EXPECT_GT(slices, 2) << format;
        EXPECT_EQ(job.finish(), 2000) << format;
        EXPECT_EQ(read_file(path), expected) << format;
    }
    EXPECT_EQ(gathered, EXPORT_FORMAT_COUNT);

    // Begun again, as after a change to the database: the items as the
    // window now has them.
    const std::string again = tmp.file("again.txt");
    chosen_export job(EXPORT_TAB, again.c_str(), false, chosen);
    ASSERT_EQ(job.begin(), 0);
    ASSERT_TRUE(job.step());
    items.resize(3);
    ASSERT_EQ(job.begin(), 0);
    EXPECT_EQ(job.finish(), 3);
    EXPECT_EQ(read_file(again), "q0\ta\n0\nq1\ta\n1\nq2\ta\n2\n");
}

// The permission bits of the file at path.
mode_t mode_of(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string qa(const std::string& q, const std::string& a) { return "<q>" + q + "</q>\n<a>" + a + "</a>\n\n"; }

// More items than a slice takes, in both lists and both categories (an odd
// number of learning items puts slice ends inside stick groups): every item
// once, in the formats' order, stick groups whole across the slices.
TEST_F(ExportWriter, ManySlicesWriteEveryItemInTheFormatsOrder) {
    TempDir tmp;
    const int pairs = 800, learning = 1501;
    std::string tagged_queue, csv_queue, tagged_learning, csv_learning;
    for (int i = 0; i < pairs; i++) {
        const std::string n = std::to_string(i);
        elem_queue* first = new_elq(("q" + n).c_str(), ("a" + n).c_str(), 0);
        elem_queue* second = new_elq(("r" + n).c_str(), ("b" + n).c_str(), 0);
        first->hstick = second->id;
        tagged_queue += "<hs>\n\n" + qa("q" + n, "a" + n) + qa("r" + n, "b" + n) + "</hs>\n\n";
        csv_queue += "q" + n + ",a" + n + "\nr" + n + ",b" + n + "\n";
    }
    for (int i = 0; i < learning; i++) {
        const std::string n = std::to_string(i);
        addTestItem(5000 + i, ("l" + n).c_str(), ("m" + n).c_str(), 1, (u16)i);
        tagged_learning += qa("l" + n, "m" + n);
        csv_learning += "l" + n + ",m" + n + "\n";
    }
    const std::string tagged = tmp.file("all.txt"), csv = tmp.file("all.csv");
    EXPECT_EQ(export_categories(EXPORT_TN, tagged.c_str(), nullptr), 2 * pairs + learning);
    EXPECT_EQ(read_file(tagged), "<category name=\"First\">\n\n<category name=\"Second \"quoted\"\">\n\n" +
                                     tagged_learning + "</category>\n\n" + tagged_queue + "</category>\n\n");
    EXPECT_EQ(export_categories(EXPORT_CSV, csv.c_str(), nullptr), 2 * pairs + learning);
    EXPECT_EQ(read_file(csv), csv_learning + csv_queue);
    // Only the subcategory: its block inside its parent's, which brings none of its own items.
    const std::string part = tmp.file("part.txt");
    const int second[] = {1, -1};
    EXPECT_EQ(export_categories(EXPORT_TN, part.c_str(), second), learning);
    EXPECT_EQ(read_file(part), "<category name=\"First\">\n\n<category name=\"Second \"quoted\"\">\n\n" +
                                   tagged_learning + "</category>\n\n</category>\n\n");
    EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"all.txt", "all.csv", "part.txt"}));
}

// Begun again after the lists changed between slices, the export writes
// them as they now stand, in the one temporary.
TEST_F(ExportWriter, BegunAgainAfterAChangeWritesTheListsAsTheyStand) {
    TempDir tmp;
    for (int i = 0; i < 3000; i++) new_elq(("q" + std::to_string(i)).c_str(), "a", 0);
    const std::string path = tmp.file("export.txt");
    category_export job(EXPORT_TAB, path.c_str(), nullptr, false);
    ASSERT_EQ(job.begin(), 0);
    ASSERT_TRUE(job.step());
    ASSERT_TRUE(job.step());
    while (queue_list->next) delete_elq(queue_list->next);
    new_elq("late", "item", 0);
    ASSERT_EQ(job.begin(), 0);
    EXPECT_EQ(job.finish(), 2);
    EXPECT_EQ(read_file(path), "q0\ta\nlate\titem\n");
    EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"export.txt"});
}

// The target holds the old file or the whole export, never a part of it;
// the temporary goes whatever the end, and never takes a name in use.
TEST_F(ExportWriter, TheTargetIsWholeOrAsItWas) {
    TempDir tmp;
    for (int i = 0; i < 3000; i++) new_elq(("q" + std::to_string(i)).c_str(), "a", 0);
    const std::string path = tmp.write("export.txt", "old");
    {
        // Dropped on its way, as a cancelled export is.
        category_export job(EXPORT_CSV, path.c_str(), nullptr, true);
        ASSERT_EQ(job.begin(), 0);
        ASSERT_TRUE(job.step());
        EXPECT_EQ(read_file(path), "old");
        EXPECT_EQ(names_in(tmp.path()).size(), 2u);
    }
    EXPECT_EQ(read_file(path), "old");
    EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"export.txt"});
    {
        category_export job(EXPORT_CSV, path.c_str(), nullptr, true);
        ASSERT_EQ(job.begin(), 0);
        EXPECT_EQ(job.finish(), 3000);
    }
    EXPECT_EQ(read_file(path).substr(0, 13), "q0,a\nq1,a\nq2,");
    EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"export.txt"});

    // Not to be replaced: a file that came meanwhile stays as it came.
    const std::string fresh = tmp.file("fresh.txt");
    {
        category_export job(EXPORT_CSV, fresh.c_str(), nullptr, false);
        ASSERT_EQ(job.begin(), 0);
        ASSERT_TRUE(job.step());
        write_file(fresh, "came meanwhile");
        EXPECT_EQ(job.finish(), -2);
        EXPECT_EQ(job.begin(), -2);
    }
    EXPECT_EQ(read_file(fresh), "came meanwhile");
    EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"export.txt", "fresh.txt"}));

    // Another export under way holds the temporary's first name: the next
    // one serves, and the other's temporary is left alone, as is a file of
    // another program's pattern of names.
    const std::string others = tmp.write("new.txt.part", "someone's");
    {
        category_export first(EXPORT_CSV, tmp.file("new.txt").c_str(), nullptr, true);
        ASSERT_EQ(first.begin(), 0);
        ASSERT_TRUE(first.step());
        EXPECT_EQ(export_categories(EXPORT_CSV, tmp.file("new.txt").c_str(), nullptr), 3000);
        EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"export.txt", "fresh.txt", "new.txt", "new.txt.part",
                                                                "new.txt.tessavoran-part"}));
        EXPECT_EQ(first.finish(), 3000);
    }
    EXPECT_EQ(read_file(others), "someone's");
    EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"export.txt", "fresh.txt", "new.txt", "new.txt.part"}));
}

// The names in the folder that are not those given.
std::set<std::string> names_besides(const std::string& folder, std::set<std::string> known) {
    std::set<std::string> left;
    for (const std::string& name : names_in(folder))
        if (!known.count(name)) left.insert(name);
    return left;
}

// An export killed on its way leaves its temporary, which the next export of
// the name takes over, however many were killed, so the folder never holds
// more than one and the user's Overwrite always writes. What only looks like
// such a temporary stays as it is: a link to another file under its name, a
// file with another name too.
TEST_F(ExportWriter, ATemporaryAKilledExportLeftIsTakenOver) {
    TempDir tmp;
    for (int i = 0; i < 3000; i++) new_elq(("q" + std::to_string(i)).c_str(), "a", 0);
    const std::string path = tmp.write("export.txt", "old");
    auto killedOnItsWay = [&] {
        const pid_t child = fork();
        if (child == 0) {
            category_export* job = new category_export(EXPORT_CSV, path.c_str(), nullptr, true);
            if (job->begin() == 0) job->step();
            kill(getpid(), SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    };
    for (int kills = 0; kills < 3; kills++) {
        killedOnItsWay();
        EXPECT_EQ(names_besides(tmp.path(), {"export.txt"}).size(), 1u) << kills + 1 << " killed";
    }
    EXPECT_EQ(read_file(path), "old");
    {
        category_export job(EXPORT_CSV, path.c_str(), nullptr, true);
        ASSERT_EQ(job.begin(), 0);
        EXPECT_EQ(job.finish(), 3000);
    }
    EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"export.txt"});
    EXPECT_EQ(read_file(path).substr(0, 10), "q0,a\nq1,a\n");

    killedOnItsWay();
    const std::set<std::string> leftovers = names_besides(tmp.path(), {"export.txt"});
    ASSERT_EQ(leftovers.size(), 1u);
    const std::string temporary = tmp.file(*leftovers.begin());
    ASSERT_EQ(unlink(temporary.c_str()), 0);
    for (bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "a symbolic link" : "a second name");
        const std::string kept = tmp.write("kept.txt", "keep me");
        ASSERT_EQ(symbolic ? symlink(kept.c_str(), temporary.c_str()) : link(kept.c_str(), temporary.c_str()), 0);
        category_export job(EXPORT_CSV, path.c_str(), nullptr, true);
        ASSERT_EQ(job.begin(), 0);
        EXPECT_EQ(job.finish(), 3000);
        EXPECT_EQ(read_file(kept), "keep me");
        EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"export.txt", "kept.txt", *leftovers.begin()}));
        ASSERT_EQ(unlink(temporary.c_str()), 0);
    }
}

// A file the export replaces keeps its permissions; a new one has those the
// user's file-creation mask gives.
TEST_F(ExportWriter, AReplacedFileKeepsItsPermissions) {
    TempDir tmp;
    new_elq("q", "a", 0);
    const mode_t mask = umask(022);
    for (mode_t mode : {0600, 0640, 0444}) {
        const std::string path = tmp.write("export.txt", "old", mode);
        category_export job(EXPORT_CSV, path.c_str(), nullptr, true);
        ASSERT_EQ(job.begin(), 0);
        EXPECT_EQ(job.finish(), 1);
        EXPECT_EQ(read_file(path), "q,a\n");
        EXPECT_EQ(mode_of(path), mode) << std::oct << mode;
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
    EXPECT_EQ(export_categories(EXPORT_CSV, tmp.file("new.txt").c_str(), nullptr), 1);
    EXPECT_EQ(mode_of(tmp.file("new.txt")), 0644u);
    umask(mask);
}

}  // namespace
