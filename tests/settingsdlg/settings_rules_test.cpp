// The settings dialog's field checks and list tables, without a display.
#include "settingsdlg/settings_rules.h"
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
