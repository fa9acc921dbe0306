// The chosen-items export writer and the format dispatch, byte for byte.
#include "engine/export_formats.h"
#include "engine/categories.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "file_fixture.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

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

}  // namespace
