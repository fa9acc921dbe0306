// The command-line mode in this process: the item operations on an engine
// filled here, and the line and exit status of each synchronisation result.
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "mainwin/cli_mode.h"
#include "netclient/netsync.h"
#include "../engine/file_fixture.h"
#include "test_database.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

elem* add_item(u32 id, const char* q, u16 tmtrpt) { return addTestItem(id, q, "a", 0, tmtrpt); }

class ItemOperations : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        create_root_cat();
    }
    void TearDown() override { engine_reset(); }
};

// The items of the tests below; the command line that deletes one twin and
// resets the others.
void add_twins_and_sticks() {
    add_item(30, "thirty", 1)->hstick = 10;
    elem* twin_first = add_item(20, "twenty first", 2);
    twin_first->sstick = 30;
    add_item(20, "twenty second", 3);
    add_item(10, "ten", 4);
}
CommandLine delete_twin_reset_rest() {
    CommandLine cl;
    cl.deleteIds = {20};
    cl.resetIds = {30, 20, 10};
    return cl;
}
void expect_twin_deleted_rest_queued() {
    EXPECT_EQ(elem_list, nullptr);
    EXPECT_EQ(elem_count, 0);
    std::vector<std::string> queued;
    for (elem_queue* q = queue_list; q; q = q->next) queued.push_back(q->q);
    EXPECT_EQ(queued, (std::vector<std::string>{"ten", "twenty second", "thirty"}));
    ASSERT_EQ(get_elq_count(), 3);
    EXPECT_EQ(queue_list->next->next->hstick, 10u);
}

// Items return to the queue in id order with their stick partners; where two
// items share an id, the one met first in the list is taken first.
TEST_F(ItemOperations, ResetsKeepSticksAndIdOrder) {
    add_twins_and_sticks();
    bool stopped = false;
    EXPECT_EQ(run_item_operations(delete_twin_reset_rest(), &stopped), 0);
    EXPECT_FALSE(stopped);
    expect_twin_deleted_rest_queued();
}

// The same on a folder, where the load finds the items as it reads them.
TEST(CommandLineMode, OperatesOnTheItemsTheLoadFound) {
    engine_reset();
    TempDir dir;
    std::string folder = dir.slashed();
    ASSERT_FALSE(dir.path().empty());
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    add_twins_and_sticks();
    mark_db_modified();
    ASSERT_EQ(vd_deinit(0), 0);
    engine_reset();
    // The mode closes the folder as a process about to end does, leaving
    // the lists in memory.
    EXPECT_EQ(run_command_line_mode(folder.c_str(), delete_twin_reset_rest()), 0);
    expect_twin_deleted_rest_queued();
    engine_reset();
}

TEST_F(ItemOperations, ChangesAreRecordedForSaving) {
    int sub = find_or_add_cat("sub", 0);
    add_item(5, "five", 1);
    db_modified_time = db_saved_time = 0;
    CommandLine cl;
    cl.categoryChanges = {{5, "sub"}, {6, "sub"}};
    bool stopped = false;
    EXPECT_EQ(run_item_operations(cl, &stopped), 1);
    EXPECT_EQ(elem_list->ctgr, sub);
    EXPECT_NE(db_modified_time, 0);
}

// When the closing save fails, the message says whether the changes reached
// the folder: not at all, or with only elements.xml left behind.
TEST(CommandLineMode, AFailedSaveSaysWhetherTheChangesWereKept) {
    static const char* failing = nullptr;
    struct Case {
        const char* step;
        const char* message;
        bool kept;
    } cases[] = {
        {"save.commit", "the database could not be saved; the changes made now are lost", false},
        {"elements.xml", "the changes were saved, but not every file of the database could be written", true},
    };
    for (const Case& c : cases) {
        engine_reset();
        TempDir dir;
        std::string folder = dir.slashed();
        ASSERT_FALSE(dir.path().empty());
        ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
        add_item(101, "q", 1);
        mark_db_modified();
        ASSERT_EQ(vd_deinit(0), 0);

        failing = c.step;
        save_step_fault = [](const char* name) { return strcmp(name, failing) == 0 ? EIO : 0; };
        CommandLine cl;
        cl.deleteIds = {101};
        int status = -1;
        std::string err = capture_log([&] { status = run_command_line_mode(folder.c_str(), cl); });
        EXPECT_EQ(status, 1) << c.step;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.step << "\n" << err;

        engine_reset();
        ASSERT_EQ(vd_init(folder.c_str()), 0);
        EXPECT_EQ(elem_count, c.kept ? 0 : 1) << c.step;
        EXPECT_EQ(vd_deinit(0), 0);
        engine_reset();
    }
}

// Many ids deleted, re-queued and moved, and the process killed (SIGKILL)
// at each step of the closing save in turn: the next open finds all of
// the command or none of it, never a part; none while the commit mark was
// not yet made, all once it was.
TEST(CommandLineMode, AKillDuringTheSaveLeavesAllOrNoneOfTheCommand) {
    static const char* killAt = nullptr;
    struct Case {
        const char* step;
        bool all;
    } cases[] = {{"save.commit", false}, {"queue.txt", true}, {"elements.bin", true}, {"elements.xml", true}};
    for (const Case& c : cases) {
        engine_reset();
        TempDir dir;
        std::string folder = dir.slashed();
        ASSERT_FALSE(dir.path().empty());
        ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
        int sub = find_or_add_cat("sub", 0);
        for (u32 i = 0; i < 300; i++) add_item(1000 + i, ("item " + std::to_string(i)).c_str(), (u16)(1 + i % 5));
        new_elq("already queued", "a", 0);
        mark_db_modified();
        ASSERT_EQ(vd_deinit(0), 0);
        CommandLine cl;
        for (u32 i = 0; i < 100; i++) cl.deleteIds.insert(1000 + 3 * i);
        for (u32 i = 0; i < 100; i++) cl.resetIds.insert(1001 + 3 * i);
        for (u32 i = 0; i < 100; i++) cl.categoryChanges[1002 + 3 * i] = "sub";

        engine_reset();
        killAt = c.step;
        fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            save_step_fault = [](const char* name) {
                if (strcmp(name, killAt) == 0) raise(SIGKILL);
                return 0;
            };
            run_command_line_mode(folder.c_str(), cl);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << c.step << ": the save never came there";

        engine_reset();
        ASSERT_EQ(vd_init(folder.c_str()), 0) << c.step;
        int deleted = 0, queued = 0, moved = 0, untouched = 0;
        for (u32 i = 0; i < 300; i++) {
            elem* e = find_elem_by_id(1000 + i);
            if (!e)
                (i % 3 == 0 ? deleted : i % 3 == 1 ? queued : moved)++;
            else if (i % 3 == 2 && e->ctgr == sub)
                moved++;
            else
                untouched++;
        }
        const int done = c.all ? 100 : 0;
        EXPECT_EQ(deleted, done) << c.step;
        EXPECT_EQ(queued, done) << c.step;
        EXPECT_EQ(moved, done) << c.step;
        EXPECT_EQ(untouched, 300 - 3 * done) << c.step;
        EXPECT_EQ(get_elq_count(), 1 + done) << c.step;
        EXPECT_EQ(vd_deinit(0), 0);
        engine_reset();
    }
}

TEST(NetworkOutcome, EveryResultHasItsLineAndStatus) {
    struct Case {
        int result;
        const char* line;
        int status;
    } cases[] = {
        {NET_OK, "OK, done\n", 0},
        {NET_ALREADY_SYNCED, "OK, done (database is already synced)\n", 0},
        {NET_IMPORTED, "OK, done\n", 0},
        {NET_EXPORTED, "OK, done\n", 0},
        {NET_DNS_ERROR, "DNS Error\n", 1},
        {NET_CONNECTION_PROBLEM, "Connection problem\n", 1},
        {NET_AUTHORIZATION_PROBLEM, "Authorization problem\n", 1},
        {NET_DIRECTION_UNCERTAIN,
         "Cannot conclude sync-direction with certainty, please use explicit network-import or network-export\n", 1},
        {NET_CONNECTION_TERMINATED, "Connection terminated\n", 1},
        {NET_NO_DB_ON_SERVER, "No DB on server\n", 1},
        {NET_NO_LOCAL_DB, "No local DB, cannot copy empty database to the server\n", 1},
        {NET_CLOCK_MISSET, "DB is not synced due to mis-set clock on this device\n", 1},
        {6, "Unknown error (6)\n", 1},
        {NET_ABORTED, "Unknown error (25)\n", 1},
        {-1700000000, "Unknown error (-1700000000)\n", 1},
    };
    for (auto& c : cases) {
        NetworkOutcome o = network_outcome(c.result);
        EXPECT_EQ(o.line, c.line) << c.result;
        EXPECT_EQ(o.status, c.status) << c.result;
    }
}

}  // namespace
