// Entry labels of the collection trees and the item writers of the exports:
// pure functions, checked byte for byte.
#include "collection/export_writers.h"
#include "collection/tree_label.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(TreeLabel, DropsTagsJoinsLinesAndMarksMedia) {
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"<b>Hund</b> <img>dog.png</img>\nanimal", "Hund <img> animal"},
        {"a<u>b</u>c<s>d</s>", "abcd"},
        {"sound <snd>bark.wav</snd> here", "sound <snd> here"},
        {"open <img>never closed", "open img>never closed"},
        {"<span style=\"color:#ff0000\">red</span> rest", "red rest"},
        {"<a href=\"http://x.pl\">link</span> after", "link after"},
        {"plain </span> stays", "plain </span> stays"},
        {"empty <> and </> tags", "empty <> and  tags"},
        {"3 < 4 <span style=broken", "3 < 4 span style=broken"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(std::string(treeLabel(c.text)), c.label) << c.text;
}

TEST(TreeLabel, CutsLongTextsOnWholeCharacters) {
    std::string plain(400, 'x');
    EXPECT_EQ(std::string(treeLabel(plain.c_str())), std::string(314, 'x') + "...");
    // A two-byte letter straddling the cut is left out whole.
    std::string polish = std::string(313, 'a') + "ż" + "tail";
    EXPECT_EQ(std::string(treeLabel(polish.c_str())), std::string(313, 'a') + "...");
    // A media marker may carry the label past the limit before the cut.
    std::string media = std::string(312, 'b') + "<img>x.png</img>more";
    EXPECT_EQ(std::string(treeLabel(media.c_str())), std::string(312, 'b') + "<img>...");
}

namespace {

// What the writer puts into a file for a run of (question, answer, category) items.
std::string written(exportFormat format, std::initializer_list<std::tuple<const char*, const char*, int>> items) {
    FILE* f = tmpfile();
    itemExportWriter writer(f, format);
    const char* names[] = {"First", "Second \"quoted\""};
    for (const auto& i : items) writer.write(std::get<0>(i), std::get<1>(i), std::get<2>(i), names[std::get<2>(i)]);
    writer.finish();
    std::string out;
    rewind(f);
    for (int c; (c = fgetc(f)) != EOF;) out += (char)c;
    fclose(f);
    return out;
}

}  // namespace

TEST(ItemExportWriter, WritesEachFormat) {
    EXPECT_EQ(written(EXPORT_SM, {{"line one\nline two", "answer", 0}}),
              "Q: line one\nQ: line two\nA: answer\n\n");
    EXPECT_EQ(written(EXPORT_TN, {{"q1", "a1", 0}, {"q2", "a2", 1}, {"q3", "a3", 1}}),
              "<category name=\"First\">\n\n<q>q1</q>\n<a>a1</a>\n\n</category>\n\n\n"
              "<category name=\"Second \"quoted\"\">\n\n<q>q2</q>\n<a>a2</a>\n\n<q>q3</q>\n<a>a3</a>\n\n</category>\n\n");
    EXPECT_EQ(written(EXPORT_TN, {}), "");
    EXPECT_EQ(written(EXPORT_TAB, {{"<b>q</b>", "a", 0}, {"q2", "a2", 1}}), "<b>q</b>\ta\nq2\ta2\n");
    EXPECT_EQ(written(EXPORT_CSV, {{"a, b", "say \"hi\"", 0}}), "\"a, b\",\"say \"\"hi\"\"\"\n");
}
