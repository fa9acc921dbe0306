// The start, autosave, exit and menu rules of the main window, without it.
#include "mainwin/lifecycle_rules.h"
#include "mainwin/menu_states.h"
#include "framework/main_window_services.h"
#include "mainwin/vd_window.h"
#include "patience.h"
#include "pipe_writer.h"
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

typedef vd_window W;
const time_t kNow = 1750000000;

TEST(StartChores, OrderFollowsTheOptions) {
    startChoreOptions plain;
    plain.soundPlayerSet = true;
    EXPECT_EQ(startChoreIds(plain, kNow), (std::vector<int>{W::ID_NN_INIT, W::ID_SELF_DIAGNOSIS, W::ID_OFFER_BACKUPS}));

    startChoreOptions all;
    all.soft_limit = 30;
    all.check_version = 10800;
    all.last_check_version_data = kNow - 10801;
    all.removeexactduplicates = 1;
    all.removeexactqueueduplicates = 2;
    EXPECT_EQ(startChoreIds(all, kNow),
              (std::vector<int>{W::ID_NN_INIT, W::ID_SELF_DIAGNOSIS, W::ID_RESCHEDULE, W::ID_CHECK_VERSION,
                                W::ID_REMOVE_DUPLICATES, W::ID_REMOVE_QUEUE_DUPLICATES, W::ID_DEFAULT_SOUND_PLAYER,
                                W::ID_OFFER_BACKUPS}));
    // A synchronisation at start takes the place of the middle chores; it
    // queues them itself when done.
    all.netmode = -1;
    EXPECT_EQ(startChoreIds(all, kNow), (std::vector<int>{W::ID_NN_INIT, W::ID_SELF_DIAGNOSIS, W::ID_NETWORK_AUTOSYNC,
                                                          W::ID_DEFAULT_SOUND_PLAYER, W::ID_OFFER_BACKUPS}));
    EXPECT_EQ(afterSyncChoreIds(all, kNow).size(), 4u);
    // The version check waits its interval.
    all.last_check_version_data = kNow - 10800;
    EXPECT_EQ(afterSyncChoreIds(all, kNow),
              (std::vector<int>{W::ID_RESCHEDULE, W::ID_REMOVE_DUPLICATES, W::ID_REMOVE_QUEUE_DUPLICATES}));
}

TEST(ExitExport, ByNetworkModeAndTheLastExport) {
    const struct {
        int netmode;
        int hoursAgo;
        bool hasItem, exports;
    } cases[] = {
        {0, 1000, true, false}, {1, 0, true, true},     {1, 0, false, false}, {24, 23, true, false},
        {24, 25, true, true},   {168, 169, true, true}, {4, 3, true, false},  {-1, 1000, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportDueOnExit(c.netmode, static_cast<int>(kNow - c.hoursAgo * 3600), kNow, c.hasItem), c.exports)
            << c.netmode << " " << c.hoursAgo;
}

// Feeds autosave chores with the flags of each change; gives the changes
// (1-based) after which a save came, and whether that save was binary-only.
std::vector<std::pair<int, bool>> saves(const std::vector<int>& changes, int itemsOption, int reviewsOption,
                                        autosaveCountdowns& c) {
    std::vector<std::pair<int, bool>> out;
    int flags = 0;
    for (size_t i = 0; i < changes.size(); i++) {
        flags |= changes[i];
        if (!autosaveTick(c, flags, itemsOption, reviewsOption)) continue;
        bool binaryOnly = false;
        autosavePlan(c, flags, &binaryOnly);
        out.push_back({static_cast<int>(i + 1), binaryOnly});
        flags = 0;
    }
    return out;
}

TEST(Autosave, CountdownsAndQuickSaves) {
    autosaveCountdowns c;
    // Defaults: every second added item, every fourth review.
    EXPECT_EQ(saves({SAVE_QUEUE, SAVE_QUEUE, SAVE_QUEUE, SAVE_QUEUE}, 2, 4, c),
              (std::vector<std::pair<int, bool>>{{2, false}, {4, false}}));
    autosaveCountdowns r;
    std::vector<int> reviews(20, SAVE_ITEM_DATA);
    // The fifth quick save also writes the XML file.
    EXPECT_EQ(saves(reviews, 2, 4, r),
              (std::vector<std::pair<int, bool>>{{4, true}, {8, true}, {12, true}, {16, true}, {20, false}}));
    // An option of 0 saves at every chore.
    autosaveCountdowns z;
    EXPECT_EQ(saves({SAVE_ITEM_DATA, SAVE_ITEM_DATA}, 0, 0, z).size(), 2u);
    // A countdown set back to -1 reads its option again.
    autosaveCountdowns m;
    m.items = -1;
    EXPECT_FALSE(autosaveTick(m, SAVE_QUEUE, 3, 4));
    EXPECT_EQ(m.items, 2);
}

TEST(BackupOffer, AtMostTwicePerYearAndOnlyWhereItHelps) {
    const long halfYear = 15552000;
    EXPECT_TRUE(backupOfferDue(200, false, 0, kNow));
    EXPECT_FALSE(backupOfferDue(199, false, 0, kNow));
    EXPECT_FALSE(backupOfferDue(5000, true, 0, kNow));
    EXPECT_FALSE(backupOfferDue(5000, false, kNow - halfYear + 1, kNow));
    EXPECT_TRUE(backupOfferDue(5000, false, kNow - halfYear, kNow));
}

TEST(Quotes, LineByTheClock) {
    EXPECT_EQ(cleanQuotes("one\r\ntwo\r\n\n  \t"), "one\ntwo");
    EXPECT_EQ(cleanQuotes(" \n\t\r\n"), "");
    EXPECT_EQ(quoteLine("only", kNow), "only");
    EXPECT_EQ(quoteLine("a\nb\nc", 3), "a");
    EXPECT_EQ(quoteLine("a\nb\nc", 4), "b");
    EXPECT_EQ(quoteLine("a\nb\nc", 5), "c");
    EXPECT_EQ(quoteLine("a\n\nc", 4), "");
}

// The quotes file read as the idle screen reads it: a Windows-1250 file
// converted as it is read, with nothing written beside it (a file of the
// user's named as the copy once was stays as it is); a file of no known
// encoding not recognised, nor one holding a sequence its encoding does not
// allow; a link at its name not followed; a pipe of its name taken for no
// file, its writer never waited for.
TEST(Quotes, ReadAsUtf8WithNoCopyAndNoWait) {
    TempDir folder;
    const std::string dir = folder.slashed();
    folder.write("quotes.tmp", "the user's own");
    folder.write("quotes.txt", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\n");
    bool recognised = false;
    EXPECT_EQ(readQuotesText(dir, &recognised), "Zażółć gęślą jaźń\n");
    EXPECT_TRUE(recognised);
    EXPECT_EQ(read_file(dir + "quotes.tmp"), "the user's own");

    folder.write("quotes.txt", "caf\xE9\n");
    EXPECT_EQ(readQuotesText(dir, &recognised), "");
    EXPECT_FALSE(recognised);

    // UTF-16 with a lone surrogate in its second line: not to be read as
    // UTF-16 either.
    folder.write("quotes.txt", std::string("\xFF\xFEo\0k\0\n\0\0\xDC!\0\n\0", 14));
    recognised = true;
    readQuotesText(dir, &recognised);
    EXPECT_FALSE(recognised);

    // A link at its name is not followed, even to a file that reads well.
    unlink((dir + "quotes.txt").c_str());
    folder.write("elsewhere.txt", "not a quote\n");
    ASSERT_EQ(symlink((dir + "elsewhere.txt").c_str(), (dir + "quotes.txt").c_str()), 0);
    recognised = false;
    EXPECT_EQ(readQuotesText(dir, &recognised), "");
    EXPECT_TRUE(recognised);

    unlink((dir + "quotes.txt").c_str());
    ASSERT_EQ(mkfifo((dir + "quotes.txt").c_str(), 0600), 0);
    pipeWriter writer(dir + "quotes.txt", std::chrono::milliseconds(patienceMs / 4));
    EXPECT_EQ(readQuotesText(dir, &recognised), "");
    EXPECT_TRUE(recognised);
    EXPECT_FALSE(writer.reached) << "the reading waited on the pipe's writer";
    EXPECT_EQ(read_file(dir + "quotes.tmp"), "the user's own");
}

TEST(MenuStates, EntriesFollowTheScreenAndTheDatabase) {
    auto state = [](unsigned char mode, bool learning, bool queued) {
        menuStateInput s;
        s.mode = mode;
        s.learningItems = learning;
        s.queuedItems = queued;
        return s;
    };
    // Only queued items: export and find yes, statistics no.
    menuStateInput queuedOnly = state(SCREEN_IDLE, false, true);
    EXPECT_TRUE(menuEntryEnabled(W::ID_EXPORT_FILE, queuedOnly));
    EXPECT_TRUE(menuEntryEnabled(W::ID_FIND, queuedOnly));
    for (int id : {W::ID_GENERAL_STATISTICS, W::ID_SCHEDULE, W::ID_HISTORY})
        EXPECT_FALSE(menuEntryEnabled(id, queuedOnly)) << id;
    EXPECT_FALSE(menuEntryEnabled(W::ID_EXPORT_FILE, state(SCREEN_IDLE, false, false)));
    // Find: not while finding, not while the results are open.
    EXPECT_FALSE(menuEntryEnabled(W::ID_FIND, state(SCREEN_FIND, true, true)));
    menuStateInput results = state(SCREEN_REVIEW, true, false);
    results.searchResultsOpen = true;
    EXPECT_FALSE(menuEntryEnabled(W::ID_FIND, results));

    // Per screen mode: switching question and answer (question editable or
    // answer shown; an item shown), category fonts, category colours.
    const struct {
        unsigned char mode;
        bool editable, answer, item;
        bool switchQA, fonts, colours;
    } modes[] = {
        {SCREEN_IDLE, true, true, true, false, false, false},
        {SCREEN_REVIEW, false, false, true, false, true, true},
        {SCREEN_REVIEW, false, true, true, true, true, true},
        {SCREEN_NEW, false, true, true, true, true, true},
        {SCREEN_INPUT, true, false, false, true, true, true},
        {SCREEN_FORCE, false, true, true, true, true, true},
        {SCREEN_FIND, true, false, false, false, false, false},
        {SCREEN_SHOWN, true, false, true, true, true, true},
        {SCREEN_EDIT, true, false, true, true, true, true},
        {SCREEN_ADDING, false, true, true, true, true, true},
        {SCREEN_BROWSE, true, false, true, true, true, true},
        {SCREEN_BROWSE, true, false, false, false, true, true},
        {SCREEN_PUBLISH, true, true, true, false, true, false},
    };
    for (const auto& m : modes) {
        menuStateInput s = state(m.mode, true, true);
        s.questionEditable = m.editable;
        s.answerShown = m.answer;
        s.itemShown = m.item;
        EXPECT_EQ(menuEntryEnabled(W::ID_SWITCH_QA, s), m.switchQA) << int(m.mode);
        for (int id : {W::ID_CATEGORY_QUESTION_FONT, W::ID_CATEGORY_ANSWER_FONT, W::ID_CATEGORY_IMAGES})
            EXPECT_EQ(menuEntryEnabled(id, s), m.fonts) << int(m.mode) << " " << id;
        for (int id : {W::ID_CATEGORY_BACK_COLOR, W::ID_CATEGORY_FONT_COLOR})
            EXPECT_EQ(menuEntryEnabled(id, s), m.colours) << int(m.mode) << " " << id;
    }
}

}  // namespace
