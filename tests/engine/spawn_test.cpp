// The words of a command setting, split without a shell, and a word quoted so
// that it reads back as itself.
#include "engine/spawn.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CommandWords, SplitAtBlanksOutsideQuotes) {
    struct {
        const char* setting;
        std::vector<std::string> words;
    } cases[] = {
        {"mplayer", {"mplayer"}},
        {"  mplayer \t-really-quiet  -ao null ", {"mplayer", "-really-quiet", "-ao", "null"}},
        {"\"/opt/My Player/play\" -q", {"/opt/My Player/play", "-q"}},
        {"'/opt/a \"b\"/play' --x='1 2'", {"/opt/a \"b\"/play", "--x=1 2"}},
        {"play \"\" ''", {"play", "", ""}},
        {"a\"b c\"d", {"ab cd"}},
        {"/opt/x\\ y", {"/opt/x\\", "y"}},  // a backslash is an ordinary character
        {"\"open to the end", {"open to the end"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(commandWords(c.setting), c.words) << c.setting;
}

TEST(CommandWords, AQuotedWordReadsBackAsItself) {
    for (std::string word : {"/usr/bin/mplayer", "/opt/My Player/play", "", "a\"b", "it's", "tab\there", "\"'\"'"}) {
        std::string setting = quotedCommandWord(word) + " -q";
        EXPECT_EQ(commandWords(setting), (std::vector<std::string>{word, "-q"})) << setting;
    }
    EXPECT_EQ(quotedCommandWord("/usr/bin/mplayer"), "/usr/bin/mplayer");
    EXPECT_EQ(quotedCommandWord("/opt/My Player/play"), "\"/opt/My Player/play\"");
}
