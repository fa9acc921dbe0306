// The settings dialog's field checks and list tables, without a display.
#include "settingsdlg/settings_rules.h"
#include "framework/quotes.h"
#include "settingsdlg/quotes_file.h"
#include "killed_writes.h"
#include "file_size_limit.h"
#include "engine/dbfolder.h"
#include "patience.h"
#include "pipe_writer.h"
#include "temp_dir.h"
#include <dirent.h>
#include <sys/stat.h>
#include <array>
#include <set>
#include <gtest/gtest.h>

namespace {

TEST(SettingsRulesTest, NewDayTakesHoursAndMinutesOnly) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"0:00", true},   {"03:30", true},   {"3:30", true},      {"29:59", true},   {"23:05", true},
        {"3:5", false},   {"3:60", false},   {"3.30", false},     {" 3:30", false},  {"3:30 ", false},
        {"", false},      {"30:00", false},  {"123:30", false},   {"x3:30", false},  {"3:30\n4:00", false},
        {":30", false},
    };
    for (const Case& c : cases) EXPECT_EQ(newDayAccepted(c.text), c.accepted) << '"' << c.text << '"';

    int hour = -1, minute = -1;
    newDayTime("03:07", hour, minute);
    EXPECT_EQ(hour, 3);
    EXPECT_EQ(minute, 7);
    newDayTime("29:59", hour, minute);
    EXPECT_EQ(hour, 29);
    EXPECT_EQ(minute, 59);
}

TEST(SettingsRulesTest, SoftLimitIsReadLenientlyAndMustBeZeroOrTwenty) {
    struct Case {
        const char* text;
        int value;
        bool accepted;
    };
    const Case cases[] = {
        {"", 0, true},    {"0", 0, true},     {"abc", 0, true},   {"19", 19, false}, {"-5", -5, false},
        {"20", 20, true}, {"25x", 25, true},  {"1", 1, false},    {"9999", 9999, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingInteger(c.text), c.value) << c.text;
        EXPECT_EQ(softLimitAccepted(leadingInteger(c.text)), c.accepted) << c.text;
    }
}

TEST(SettingsRulesTest, NetworkModeRowsAndValues) {
    const int values[] = {0, -1, 1, 4, 12, 24, 72, 168};
    for (int row = 0; row < 8; row++) {
        EXPECT_EQ(netModeValue(row), values[row]);
        EXPECT_EQ(netModeRow(values[row]), row);
    }
    // A value no row offers opens on "Disabled" and is saved as 0.
    EXPECT_EQ(netModeRow(2), 0);
    EXPECT_EQ(netModeValue(netModeRow(2)), 0);
    EXPECT_EQ(netModeValue(8), 0);
    EXPECT_EQ(netModeValue(-1), 0);
}

TEST(SettingsRulesTest, SaveFrequencyRowsAndValues) {
    const int values[] = {1, 2, 4, 8, 16, 32, -1};
    for (int row = 0; row < 7; row++) {
        EXPECT_EQ(saveFrequencyValue(row), values[row]);
        EXPECT_EQ(saveFrequencyRow(values[row]), row);
    }
    for (int unlisted : {0, 3, 5, 64, -2}) EXPECT_EQ(saveFrequencyRow(unlisted), 0) << unlisted;
}

TEST(SettingsRulesTest, CounterOrderStaysInsideTheStringAndTheRows) {
    EXPECT_EQ(counterRow("1230", 0), 1);
    EXPECT_EQ(counterRow("1230", 2), 3);
    EXPECT_EQ(counterRow("1230", 3), 0);
    // Short or damaged orders show "Hide" where they hold nothing usable.
    EXPECT_EQ(counterRow("12", 2), 0);
    EXPECT_EQ(counterRow("", 0), 0);
    EXPECT_EQ(counterRow("9x5-", 0), 0);
    EXPECT_EQ(counterRow("9x5-", 1), 0);
    EXPECT_EQ(counterRow("9x5-", 2), 5);

    const int rows[4] = {5, 0, 4, 1};
    EXPECT_EQ(counterOrder("1230", rows), FXString("5041"));
    EXPECT_EQ(counterOrder("", rows), FXString("5041"));
    EXPECT_EQ(counterOrder("123456", rows), FXString("504156"));
}

}  // namespace

// Each weight changed alone, against the defaults 40, 60, 80, 90, 100, 125
// unless the case gives others; then the engine's own clamping.
TEST(SettingsRulesTest, GradeWeightsAreCorrectedAgainstTheirNeighbours) {
    struct Case {
        int grade;
        int typed;
        std::array<int, 6> before;
        int dialog;  // after the dialog's correction
    };
    const std::array<int, 6> d = {40, 60, 80, 90, 100, 125};
    const Case cases[] = {
        {1, 25, d, 45},                          // dragged below grade 0: 40 + 5
        {5, 200, d, 150},                        // above the top of the range
        {5, 90, d, 110},                         // below grade 4 + 4, then the floor of 110
        {4, 82, {40, 60, 70, 77, 100, 125}, 82}, // clear of both neighbours: kept
        {4, 79, {40, 60, 70, 74, 100, 125}, 85}, // below 80 becomes 85
        {4, 130, d, 115},                        // too close to grade 5, then the ceiling
        {0, 58, d, 55},                          // too close to grade 1
        {0, 10, d, 25},                          // the floor
        {2, 89, d, 85},                          // too close to grade 3
        {3, 81, d, 85},                          // too close to grade 2
    };
    for (const Case& c : cases) {
        std::array<int, 6> w = c.before;
        w[c.grade] = c.typed;
        correctGradeWeight(w.data(), c.grade);
        EXPECT_EQ(w[c.grade], c.dialog) << "grade " << c.grade << " typed " << c.typed;
        for (int k = 0; k < 6; k++) {
            if (k != c.grade) {
                EXPECT_EQ(w[k], c.before[k]);
            }
        }
    }
    for (int typed : {-5, 0, 150, 300, 301, 400}) EXPECT_EQ(clampPadding(typed), typed < 0 ? 0 : std::min(typed, 300));
}

TEST(SettingsRulesTest, MediaLimitsAndTheirRows) {
    const int limits[] = {100, 200, 400, 600, 1024, 2048};
    const int shrinks[] = {0, 1, 50, 100, 300, 600};
    for (int row = 0; row < 6; row++) {
        EXPECT_EQ(sizeLimitValue(row), limits[row]);
        EXPECT_EQ(sizeLimitRow(limits[row]), row);
        EXPECT_EQ(shrinkValue(row), shrinks[row]);
        EXPECT_EQ(shrinkRow(shrinks[row]), row);
    }
    EXPECT_EQ(sizeLimitRow(500), 2);  // unlisted: 400KiB
    EXPECT_EQ(shrinkRow(7), 0);       // unlisted: off
    // 1MiB and more only while the server shrinks.
    EXPECT_FALSE(sizeLimitAllowed(1024, 0));
    EXPECT_TRUE(sizeLimitAllowed(1024, 300));
    EXPECT_TRUE(sizeLimitAllowed(600, 0));
    // Shrinking switched off brings a big limit down to 600.
    EXPECT_EQ(sizeLimitWithShrink(2048, 0), 600);
    EXPECT_EQ(sizeLimitWithShrink(400, 0), 400);
    EXPECT_EQ(sizeLimitWithShrink(2048, 50), 2048);
}

TEST(SettingsRulesTest, GradeLabelsByMode) {
    const char* const words[] = {"Null", "Fail", "Poor", "Pass", "Good", "Ideal"};
    const char* const letters[] = {"F", "E", "D", "C", "B", "A"};
    for (int grade = 0; grade < 6; grade++) {
        EXPECT_STREQ(gradeLabel(grade, 0), words[grade]);
        EXPECT_EQ(gradeLabel(grade, 1), std::to_string(grade));
        EXPECT_STREQ(gradeLabel(grade, 2), letters[grade]);
    }
    // The labels list: the Polish list has no words row.
    EXPECT_EQ(gradeLabelsRow(2, false), 2);
    EXPECT_EQ(gradeLabelsRow(7, false), 2);
    EXPECT_EQ(gradeLabelsRow(2, true), 1);
    EXPECT_EQ(gradeLabelsRow(1, true), 0);
    EXPECT_EQ(gradeLabelsRow(0, true), 0);
}

// The custom quotes file: read without carriage returns, never made,
// emptied or followed through a link by the reading; made empty only where
// nothing has its name; written back byte for byte; a pipe of its name is
// refused.
TEST(QuotesFileTest, ReadingLeavesTheFileAndWritingReplacesIt) {
    TempDir folder;
    std::string dir = folder.path() + "/";
    FXString path = quotesFilePath(dir.c_str());
    EXPECT_EQ(path, FXString((dir + "quotes.txt").c_str()));

    FXString text = "old";
    EXPECT_FALSE(readQuotesFile(path, text));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(FXStat::exists(path)) << "reading made the file";
    ASSERT_TRUE(makeQuotesFile(path));
    EXPECT_TRUE(FXStat::isFile(path));
    ASSERT_TRUE(readQuotesFile(path, text));
    EXPECT_EQ(text, "");

    write_file(path.text(), "Pierwszy cytat — Zażółć\r\nSecond\r\n");
    EXPECT_FALSE(makeQuotesFile(path)) << "a file there is not made anew";
    ASSERT_TRUE(readQuotesFile(path, text));
    EXPECT_EQ(text, "Pierwszy cytat — Zażółć\nSecond\n");
    ASSERT_TRUE(writeQuotesFile(path, "short"));
    EXPECT_EQ(read_file(path.text()), "short");

    // A link under the name, leading to a missing file: nothing is made
    // where it leads.
    unlink(path.text());
    const std::string elsewhere = folder.file("elsewhere.txt");
    ASSERT_EQ(symlink(elsewhere.c_str(), path.text()), 0);
    EXPECT_FALSE(readQuotesFile(path, text));
    EXPECT_FALSE(makeQuotesFile(path));
    EXPECT_FALSE(FXStat::exists(elsewhere.c_str()));
    // Leading to a file: the file is not read through it.
    write_file(elsewhere, "not a quote");
    EXPECT_FALSE(readQuotesFile(path, text));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(text, "");
    unlink(path.text());

    FXString missing = quotesFilePath((folder.path() + "/no/such/").c_str());
    EXPECT_FALSE(readQuotesFile(missing, text));
    EXPECT_FALSE(makeQuotesFile(missing));
    EXPECT_FALSE(writeQuotesFile(missing, "x"));

    // A pipe of the name is refused, and its writer never waited for.
    ASSERT_EQ(mkfifo(path.text(), 0600), 0);
    pipeWriter writer(path.text(), std::chrono::milliseconds(patienceMs / 4));
    EXPECT_FALSE(readQuotesFile(path, text));
    EXPECT_FALSE(writer.reached) << "the reading waited on the pipe's writer";
}

// A write killed part way leaves the quotes as they were, with their
// permissions; the next write takes over the temporary the killed one left.
TEST(QuotesFileTest, AWriteKilledPartWayLeavesTheQuotesWhole) {
    TempDir folder;
    FXString path = quotesFilePath((folder.path() + "/").c_str());
    const std::string old(10000, 'o'), typed(10000, 't');
    write_file(path.text(), old, 0640);
    for (int kills = 0; kills < 3; kills++)
        ASSERT_TRUE(killedWhileWriting(4096, [&] { writeQuotesFile(path, typed.c_str()); }));
    EXPECT_TRUE(read_file(path.text()) == old);
    EXPECT_EQ(names_in(folder.path()).size(), 2u) << "one temporary, whatever the kills";

    ASSERT_TRUE(writeQuotesFile(path, typed.c_str()));
    EXPECT_TRUE(read_file(path.text()) == typed);
    EXPECT_EQ(names_in(folder.path()), std::set<std::string>{"quotes.txt"});
    struct stat st;
    ASSERT_EQ(stat(path.text(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Quotes written back on a full disk (here the file size limit) keep the
// file as it was, and leave nothing beside it; a private file stays private.
TEST(QuotesFileTest, AWriteThatFailsKeepsTheQuotesTheUserHad) {
    TempDir folder;
    const FXString path = quotesFilePath((folder.path() + "/").c_str());
    write_file(path.text(), "First quote\nSecond quote\n", 0600);
    {
        fileSizeLimit diskFull(8);
        EXPECT_FALSE(writeQuotesFile(path, "A third quote, longer than the limit"));
    }
    EXPECT_EQ(read_file(path.text()), "First quote\nSecond quote\n");
    DIR* d = opendir(folder.path().c_str());
    int names = 0;
    while (dirent* e = readdir(d)) names += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(names, 1);
    ASSERT_TRUE(writeQuotesFile(path, "A third quote"));
    EXPECT_EQ(read_file(path.text()), "A third quote");
    struct stat st;
    ASSERT_EQ(stat(path.text(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Past a user's limit on the size of the files it writes (`ulimit -f`, its
// signal left at its default action), the quotes written back by a program
// that has opened its database folder fail as on a full disk: the program
// goes on and the quotes file stays as it was.
TEST(QuotesFileTest, AWritePastTheFileSizeLimitKeepsTheQuotes) {
    TempDir folder;
    const std::string db = folder.slashed();
    const FXString path = quotesFilePath(db.c_str());
    write_file(path.text(), "First quote\n");
    const limitedRun run = runUnderFileSizeLimit(64, [&] {
        if (vd_init(db.c_str(), false) & (VD_NOT_ACCESSIBLE | VD_LOCKED)) return 200;
        return writeQuotesFile(path, std::string(1000, 'q').c_str()) ? 1 : 0;
    });
    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_file(path.text()), "First quote\n");
    for (const std::string& name : names_in(folder.path())) EXPECT_EQ(name.find("quotes.txt."), std::string::npos) << name;
}

TEST(QuotesFileTest, BuiltInQuotesOneALine) {
    FXString quotes = builtInQuotes();
    int lines = 1;
    for (FXint k = 0; k < quotes.length(); k++) lines += quotes[k] == '\n';
    int count = 0;
    while (getQuote(count)) count++;
    EXPECT_EQ(lines, count);
    EXPECT_EQ(quotes.before('\n'), getQuote(0));
    EXPECT_NE(quotes[quotes.length() - 1], '\n');
}
