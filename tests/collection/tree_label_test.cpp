// Entry labels of the collection trees: pure functions, checked byte for
// byte.
#include "collection/tree_label.h"

#include <gtest/gtest.h>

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
