// The program run as a child process on database folders: the item options
// on good and bad ids, the folder states that stop it, the help switch, the
// window start and the exit statuses.
#include "patience.h"
#include "program_fixture.h"
#include <algorithm>

namespace {

using Ids = std::vector<u32>;

// Returns the ids in the order the container yields them. The tests compare the result with
// ascending lists, so a different order would fail as surely as a wrong id.
Ids item_ids(const FolderContents& c) {
    Ids ids;
    for (auto& item : c.items) ids.push_back(item.first);
    return ids;
}

// Adds nothing to ProgramTest. It gives these tests a suite name of their own and is the base from
// which WindowStart takes the same helpers.
class Cli : public ProgramTest {};

TEST_F(Cli, DeletesTheListedItemsOfEveryDeleteOption) {
    std::string db = make_sample();
    // The option is given twice and the lists add up: 101 and 103 from the first, 105 from the
    // second, which leaves 102 and 104.
    RunResult r = run(with_folder(db, {"--delete-item", "101,103", "--delete-item", "105"}));
    EXPECT_EQ(r.status, 0) << r.err;
    FolderContents c = contents(db);
    EXPECT_EQ(item_ids(c), (Ids{102, 104}));
    // The two entries queued in the sample are still the only ones: a deleted item does not go
    // back to the queue, as a reset one does.
    EXPECT_EQ(c.queue.size(), 2u);
    EXPECT_FALSE(exists(db + "lockfile"));
}

TEST_F(Cli, IdListsSeparatedBySpacesAndReadUpToAnEmptyPiece) {
    std::string db = make_sample();
    RunResult r = run(with_folder(db, {"--delete-item", "101 102 103"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item_ids(contents(db)), (Ids{104, 105}));

    // A comma followed by a space leaves an empty piece: reading stops there.
    r = run(with_folder(db, {"--delete-item", "104, 105"}));
    // The text "104, 105" splits into "104", an empty piece and "105". Only 104 is deleted, and
    // the part left unread is no error, so the status is still 0.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item_ids(contents(db)), (Ids{105}));
}

// Ids are unsigned 32-bit numbers: one beyond them names no item (it must
// not wrap around onto a small id), and ids from 2^31 up can be named.
TEST_F(Cli, IdsBeyondThirtyTwoBitsAreNotFoundAndHighIdsCanBeNamed) {
    // Item 101 is the one a wrapped id would hit: 4294967397 is 2^32 + 101, so cut to 32 bits it
    // would become 101 and delete that item. The other two ids are 2^31 and 2^32 - 1, the largest
    // that fits.
    std::string db = make_database("db", [] {
        time_of_start = SAMPLE_START;
        add_item(101, "q101", "a101", 0);
        add_item(2147483648u, "q2^31", "a2^31", 0);
        add_item(4294967295u, "qmax", "amax", 0);
    });
    RunResult r = run(with_folder(db, {"--delete-item", "4294967397", "--reset-item", "4294967296,-101"}));
    EXPECT_EQ(r.status, 1);
    // The message repeats the id as it was typed, sign and excess digits included, and not a value
    // already cut to 32 bits. A negative number is thus reported as not found, not refused as
    // invalid.
    for (const char* line : {"Element with id=4294967397 cannot be found.", "Element with id=4294967296 cannot be found.",
                             "Element with id=-101 cannot be found."})
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    FolderContents c = contents(db);
    EXPECT_EQ(item_ids(c), (Ids{101, 2147483648u, 4294967295u}));
    EXPECT_TRUE(c.queue.empty());

    // Both high ids must be found for the status to be 0: 2^31 is deleted, while 2^32 - 1 only
    // changes its category and so stays in the list checked below.
    r = run(with_folder(db, {"--delete-item", "2147483648", "--change-item-category", "4294967295", "root"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item_ids(contents(db)), (Ids{101, 4294967295u}));
}

TEST_F(Cli, ResetMovesItemsToTheQueueWithTheirTextsAndCategory) {
    std::string db = make_sample();
    RunResult r = run(with_folder(db, {"--reset-item", "102"}));
    EXPECT_EQ(r.status, 0) << r.err;
    FolderContents c = contents(db);
    EXPECT_EQ(c.items.count(102), 0u);
    // Two entries were queued in the sample and the reset adds one. The assertion is fatal, but
    // the position of the new entry is left open, so the search below looks through the whole
    // queue.
    ASSERT_EQ(c.queue.size(), 3u);
    EXPECT_NE(std::find(c.queue.begin(), c.queue.end(), FolderContents::Item{"q102", "a102", "/root/Sciences", {0, 0}}),
              c.queue.end());
}

// An id that names no learning item (a queued item's id included) is
// reported; the other operations still run and are saved; the status is 1.
TEST_F(Cli, UnknownIdsAreReportedAndTheRestStillRuns) {
    std::string db = make_sample();
    // The resets have an unknown id on either side of 104, and the deletions have one after 101.
    // Both known ids must still be handled, so a failure may not end the list it occurs in.
    RunResult r = run(with_folder(db, {"--reset-item", "999,104,1", "--delete-item", "101,998"}));
    EXPECT_EQ(r.status, 1);
    for (const char* line : {"Element with id=999 cannot be found.", "Element with id=998 cannot be found.",
                             "Element with id=1 cannot be found."}) {
        // Each message has to appear twice, on the program's error output and in the error.log of
        // the database folder.
        EXPECT_NE(r.err.find(line), std::string::npos) << line;
        EXPECT_NE(read_file(db + "error.log").find(line), std::string::npos) << line;
    }
    FolderContents c = contents(db);
    EXPECT_EQ(item_ids(c), (Ids{102, 103, 105}));
    // The sample's two entries and the reset item 104 make three; the ids that were not found add
    // nothing.
    EXPECT_EQ(c.queue.size(), 3u);
}

// Deletions run before resets: an id given to both is deleted, then not found.
TEST_F(Cli, DeletionsRunBeforeResets) {
    std::string db = make_sample();
    // The reset is named first on purpose: the order of the options must not matter. If the reset
    // ran first, 103 would end up in the queue and the count below would be 3.
    RunResult r = run(with_folder(db, {"--reset-item", "103", "--delete-item", "103"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Element with id=103 cannot be found."), std::string::npos);
    FolderContents c = contents(db);
    EXPECT_EQ(c.items.count(103), 0u);
    EXPECT_EQ(c.queue.size(), 2u);
}

TEST_F(Cli, CategoryChangesByNamePathOrExactNameWithSlash) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Sciences", "/root/Sciences"},
        {"/root/Sciences/Physics/", "/root/Sciences/Physics"},
        {"root/Sciences/Physics", "/root/Sciences/Physics"},
        {"/root/Physics", "/root/Physics"},
        {"A/B", "/root/A/B"},
    };
    // One database serves all the cases, so from the second case on the items start in the
    // category where the previous case left them.
    std::string db = make_sample();
    for (auto& c : cases) {
        RunResult r = run(with_folder(db, {"--change-item-category", "101,104", c.name}));
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        FolderContents after = contents(db);
        // Indexing a missing id creates a blank entry, so an item lost by the run shows up as a
        // wrong category here.
        EXPECT_EQ(after.items[101].category, c.expected) << c.name;
        EXPECT_EQ(after.items[104].category, c.expected) << c.name;
    }
}

// A name that denotes no single category stops the category changes and the
// synchronisation; what ran before is still saved and the status is 1.
TEST_F(Cli, AmbiguousOrUnknownCategoryStopsTheCategoryChanges) {
    struct Case {
        const char* name;
        const char* message;
    } cases[] = {
        {"Physics",
         "Category \"Physics\" is ambigous (i.e., more than one (sub)category has this name), please specify the full "
         "category tree, e.g.: \"/rootCategory/aSubCategory/Physics\""},
        {"Chemistry", "Category \"Chemistry\" not found."},
        {"/root/Chemistry/", "Category \"/root/Chemistry/\" not found."},
        {"/", "Category \"/\" not found."},
    };
    int n = 0;
    for (auto& c : cases) {
        // Each case gets a folder of its own (db0, db1 and so on), because every run deletes 105
        // and moves 101 before it stops.
        std::string db = make_sample(("db" + std::to_string(n++)).c_str());
        // The bad name stands between two good changes. Item 101 comes before it and is moved, 103
        // comes after it and keeps its category, and the deletion of 105 has already run by then.
        RunResult r = run(with_folder(
            db, {"--delete-item", "105", "--change-item-category", "101", "Sciences", "--change-item-category", "102",
                 c.name, "--change-item-category", "103", "Sciences", "--network-export"}));
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "the synchronisation must not run";
        FolderContents after = contents(db);
        EXPECT_EQ(after.items.count(105), 0u) << c.name;
        EXPECT_EQ(after.items[101].category, "/root/Sciences") << c.name;
        EXPECT_EQ(after.items[103].category, "/root/Sciences/Physics") << c.name;
    }
}

TEST_F(Cli, CategoryChangeOfAnUnknownItemFails) {
    std::string db = make_sample();
    RunResult r = run(with_folder(db, {"--change-item-category", "101,1", "Sciences"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Element with id=1 cannot be found."), std::string::npos);
    // An unknown item does not stop the category changes as an unknown category does: 101 is moved
    // although id 1 in the same list fails.
    EXPECT_EQ(contents(db).items[101].category, "/root/Sciences");
}

// Bad command lines end with status 1 before the folder is opened.
TEST_F(Cli, BadCommandLinesTouchNoFolder) {
    struct Case {
        std::vector<std::string> args;
        // Looked for as a part of the error output, so a row may give just the beginning of the
        // message.
        std::string message;
    } cases[] = {
        {{"--delete-item", "abc"}, "Given item's number (\"abc\") is invalid, no actions were taken."},
        {{"--delete-item", "101", "--reset-item", "0,5"}, "Given item's number (\"0\") is invalid"},
        {{"--delete-item", ",101"}, "No items given to --delete-item argument"},
        {{"--reset-item", ""}, "No items given to --reset-item argument"},
        {{"--change-item-category", " 1", "root"}, "No items given to --change-item-category argument"},
        {{"--delete-item"}, "No argument to --delete-item"},
        {{"--reset-item"}, "No argument to --reset-item"},
        {{"--change-item-category", "101"},
         "--change-item-category needs TWO arguments: item's (or items') number(s) and new category name"},
        {{"--delete-item", "101", "-s"}, "No argument to -s"},
        // The settings file named last is the one used.
        {{"--delete-item", "101", "-s", base}, "Settings file \"" + base + "\" cannot be used: it is a folder"},
        {{"--delete-item", "101", "-s", base + "/missing/o.ini"},
         "Settings file \"" + base + "/missing/o.ini\" cannot be used: its folder does not exist"},
    };
    // The cases can share one database because none of them may change it. Several start with a
    // valid deletion of 101, which must not happen when a later argument is bad.
    std::string db = make_sample();
    std::string before = read_file(db + "elements.bin");
    for (auto& c : cases) {
        std::vector<std::string> args = {"-d", db};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = run(args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(exists(db + "lockfile"));
        EXPECT_FALSE(exists(db + "error.log"));
    }
    // The file is compared byte for byte, so even a save that wrote other bytes for the same items
    // would be noticed.
    EXPECT_EQ(read_file(db + "elements.bin"), before);
    EXPECT_EQ(item_ids(contents(db)).size(), 5u);
}

TEST_F(Cli, FolderThatCannotBeUsed) {
    std::string missing = base + "/missing";
    RunResult r = run(with_folder(missing, {"--delete-item", "101"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("DIR_NOT_ACCESSIBLE"), std::string::npos) << r.err;

    // A folder with no database: said so, naming the folder as it was given,
    // and left without a lock file or log.
    std::string empty = folder("empty");
    ASSERT_EQ(mkdir(empty.c_str(), 0777), 0);
    for (const std::string& given : {base + "/empty", empty}) {
        r = run(with_folder(given, {"--delete-item", "101"}));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Database in this path (" + given + ") doesn't exist."), std::string::npos) << r.err;
    }
    // Here the folder is relative and the program is started in the base folder. The message then
    // names the full path, the working directory joined with what was given.
    r = run({"-d", "empty", "--delete-item", "101"}, base);
    EXPECT_NE(r.err.find("Database in this path (" + base + "/empty) doesn't exist."), std::string::npos) << r.err;
    // The -A switch lists hidden files too, so the command succeeds only if nothing at all was
    // left in the folder.
    EXPECT_EQ(system(("test -z \"$(ls -A '" + empty + "')\"").c_str()), 0) << "the folder must stay empty";
}

TEST_F(Cli, FolderLockedByARunningCopy) {
    std::string db = make_sample();
    // This process plays the running copy: it opens the folder and keeps it open while the child
    // tries to. The result is a set of flags, and only these two would mean that the folder was
    // not obtained.
    ASSERT_EQ(vd_init(db.c_str()) & (VD_LOCKED | VD_NOT_ACCESSIBLE), 0);
    RunResult r = run(with_folder(db, {"--delete-item", "101"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Tessavoran is already running"), std::string::npos) << r.err;
    EXPECT_EQ(elem_count, 5);
    // The folder is closed and the engine's lists are emptied before the contents are read again,
    // so that the last check sees what is on disk and not what this process held.
    vd_deinit(1);
    engine_reset();
    EXPECT_EQ(item_ids(contents(db)).size(), 5u);
}

// When the changes cannot be written the status says so, and the folder is
// not left locked.
TEST_F(Cli, FailedSaveEndsWithStatusOneAndNoLock) {
    std::string db = make_sample();
    // A leftover temporary that cannot be removed makes the save fail.
    ASSERT_EQ(mkdir((db + "elements.tmp").c_str(), 0777), 0);
    // With a file inside, the directory can be removed neither as a file nor as an empty
    // directory.
    write_file(db + "elements.tmp/keep", "x");
    RunResult r = run(with_folder(db, {"--delete-item", "101"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("could not be saved"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(db + "lockfile"));
    EXPECT_EQ(item_ids(contents(db)).size(), 5u);
}

TEST_F(Cli, RelativeFolderJoinedOrSeparate) {
    std::string db = make_sample();
    // The program runs in the base folder, so "db" names the sample there. This run joins the
    // value to its switch and the next one separates it and ends it with a slash; each deletes a
    // different item, so both must have reached the same database.
    RunResult r = run({"-s", settings, "-ddb", "--delete-item", "101"}, base);
    EXPECT_EQ(r.status, 0) << r.err;
    r = run({"-s", settings, "-d", "db/", "--delete-item", "102"}, base);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(item_ids(contents(db)), (Ids{103, 104, 105}));
}

TEST_F(Cli, HelpPrintsTheTextAndReadsNothingAfterIt) {
    std::string db = make_sample();
    RunResult r = run({"-d", db, "--bogus", "-h", "--delete-item", "101"});
    // The unknown option before -h is reported but does not change the status. The deletion after
    // -h is not carried out, as the count of five below shows.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Tessavoran supports following command-line options:\n-t\n\tshow time spent on starting\n", 0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\te.g.: --change-item-category 10 \"/Root/Sciences/Physics/\"\n"), std::string::npos);
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "0\"\n");
    EXPECT_NE(r.err.find("Unrecognized command-line option: --bogus"), std::string::npos);
    EXPECT_EQ(item_ids(contents(db)).size(), 5u);
    // The other spellings must print exactly the same text, and they need no database folder.
    for (const char* help : {"/?", "/h", "--h"}) EXPECT_EQ(run({help}).out, r.out) << help;
}

// Without item or network options the program opens its main window on the
// folder; SIGTERM closes it like the Exit command: the folder saved and
// unlocked, the options written.
class WindowStart : public Cli {
protected:
    // Starts the program, waits until its window is on the display, sends
    // SIGTERM and collects the result.
    RunResult runUntilMapped(const std::vector<std::string>& args, const std::string& folderShown) {
        // The output goes to files, so the parent need not empty a pipe while it is waiting for
        // the window.
        std::string out = base + "/out.txt", err = base + "/err.txt";
        std::string binary = program();
        pid_t pid = fork();
        if (pid == 0) {
            // Set in the child alone: the program takes its home from the test's folder and the
            // test process keeps its own.
            setenv("HOME", home.c_str(), 1);
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
            // The pointers refer to the strings of binary and args, which live until execv
            // replaces the process. The list has to end with a null pointer.
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if the program could not be started. Unlike exit, _exit does not run
            // the exit handlers or flush the buffers that fork copied from the test process.
            _exit(127);
        }
        // The quotes around the title are part of the pattern, so the whole title has to match:
        // for the folder /x/db/ it is "/x/db/ - Tessavoran". With -F the dots and slashes of the
        // path are plain text.
        std::string look = "xwininfo -root -tree | grep -q -F '\"" + folderShown + " - Tessavoran\"'";
        bool mapped = false;
        time_t deadline = time(nullptr) + patienceMs / 1000;
        // Asks whether the child has ended without collecting it: WNOHANG leaves si_pid at 0 while
        // it runs, and WNOWAIT keeps its status for the waitpid below. A program that fails at
        // once thus ends the wait early.
        auto running = [pid] {
            siginfo_t info = {};
            return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
        };
        while (!mapped && time(nullptr) < deadline && running()) {
            mapped = system(look.c_str()) == 0;
            if (!mapped) usleep(50000);
        }
        // Not a fatal check: the steps below still have to end the child and collect it when no
        // window appeared.
        EXPECT_TRUE(mapped) << read_file(err);
        // A child that has already ended keeps its pid until waitpid collects it, so the signal
        // cannot reach some other process.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        RunResult r;
        // A program killed by the signal instead of handling it gives -1, so the status 0 the
        // tests expect means that it closed in an orderly way.
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read_file(out);
        r.err = read_file(err);
        // A sanitizer's report on the error output fails the test even if the exit status is 0.
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        return r;
    }
};

TEST_F(WindowStart, OpensTheFolderAndSigtermLeavesItSavedAndUnlocked) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs the X display make test starts";
    std::string db = make_sample();
    FolderContents before = contents(db);
    RunResult r = run(with_folder(db, {"--unknown", "-h"}));
    EXPECT_EQ(r.status, 0) << "-h still prints the help and ends";
    // Neither -t nor an unknown option counts as an item or network option, so the window still
    // opens.
    r = runUntilMapped(with_folder(db, {"-t", "--unknown"}), db);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Unrecognized command-line option: --unknown"), std::string::npos);
    EXPECT_FALSE(exists(db + "lockfile"));
    EXPECT_TRUE(contents(db) == before);
    EXPECT_NE(read_file(settings).find("pathtodatadir"), std::string::npos) << "the options were saved";
}

TEST_F(WindowStart, WithoutAFolderTheDefaultOneIsCreated) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs the X display make test starts";
    // The folder the program picks when no -d is given lies under the home that runUntilMapped
    // sets. The same path, with its final slash, is expected in the window title.
    std::string made = home + "/tessavorandb/";
    RunResult r = runUntilMapped({"-s", settings}, made);
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat st;
    EXPECT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(exists(made + "lockfile"));
}

}  // namespace
