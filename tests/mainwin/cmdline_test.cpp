// Reading the command line in this process: the operations each option adds,
// the operands the options take, the stops, and the arguments kept from the
// toolkit.
#include "engine/engine.h"
#include "framework/app.h"
#include "mainwin/cmdline.h"
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "process_state.h"

namespace {

// Turns lists of strings into the argc and argv a main function gets, runs parse_command_line on
// them in this process, and compares the result and the filled CommandLine with what is expected.
// Most tests go through one helper that starts from a fresh CommandLine. The last two carry on to
// the steps after parsing: taking the settings arguments out of argv, and copying the start values
// into globals shared by the whole process, which have to be freed and cleared again.
struct Parsed {
    CommandLineResult result;
    CommandLine cl;
};

// The program name goes in before any pointer is taken, because inserting into the vector may move
// the strings. The pointers lead into this function's own copy of args, so they end with the call.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "tessavoran");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    Parsed p;
    // args.size() counts the program name but not the closing null: two options give an argc of 3
    // and four entries in argv.
    p.result = parse_command_line((int)args.size(), argv.data(), p.cl);
    return p;
}

using IdSet = std::set<CommandLineId>;
using CategoryMap = std::map<CommandLineId, std::string>;

TEST(CommandLine, OptionsCollectTheirOperations) {
    // Id 4 comes from the second --delete-item and joins 3, 90 and 100 from the first. Id 6 stands
    // in both category lists, so "Other" reaches only 9.
    Parsed p = parse({"--delete-item", "3,100,90", "--reset-item", "7 8", "--delete-item", "4",
                      "--change-item-category", "5,6", "/Root/Sciences/", "--change-item-category", "6 9", "Other",
                      "--network-sync", "--network-export"});
    ASSERT_EQ(p.result, CommandLineResult::Run);
    EXPECT_EQ(p.cl.deleteIds, (IdSet{3, 4, 90, 100}));
    EXPECT_EQ(p.cl.resetIds, (IdSet{7, 8}));
    // An id keeps the first category it was given.
    EXPECT_EQ(p.cl.categoryChanges,
              (CategoryMap{{5, "/Root/Sciences/"}, {6, "/Root/Sciences/"}, {9, "Other"}}));
    EXPECT_EQ(p.cl.networkMode, 2);
    EXPECT_TRUE(wants_command_line_mode(p.cl));
}

// A comma and a space each end a piece, so "3, 100" holds an empty piece after 3, and reading
// stops there with {3}. An empty first piece leaves no id and fails. Digits before other text
// count, as 12 in "12abc", but a piece that is 0 or has no number fails the whole list, even after
// a good 5.
TEST(CommandLine, IdPiecesReadAsIntegers) {
    struct Case {
        const char* list;
        CommandLineResult result;
        IdSet ids;
    } cases[] = {
        {"3,100,90", CommandLineResult::Run, {3, 90, 100}},
        {"3 100 90", CommandLineResult::Run, {3, 90, 100}},
        {"3, 100", CommandLineResult::Run, {3}},
        {"3,,100", CommandLineResult::Run, {3}},
        {"3,", CommandLineResult::Run, {3}},
        {"12abc,-4", CommandLineResult::Run, {-4, 12}},
        {"3,3", CommandLineResult::Run, {3}},
        // Read without wrapping at 32 bits: the cli reports these as not found.
        {"4294967297,2147483648", CommandLineResult::Run, {2147483648ll, 4294967297ll}},
        {",3", CommandLineResult::Fail, {}},
        {"", CommandLineResult::Fail, {}},
        {"0,5", CommandLineResult::Fail, {}},
        {"5,x", CommandLineResult::Fail, {}},
    };
    for (auto& c : cases) {
        Parsed p = parse({"--reset-item", c.list});
        EXPECT_EQ(p.result, c.result) << c.list;
        // Ids are compared only after Run; what a failed list leaves in resetIds is not laid down
        // here.
        if (c.result == CommandLineResult::Run) {
            EXPECT_EQ(p.cl.resetIds, c.ids) << c.list;
        }
    }
}

TEST(CommandLine, OperandsAreNotReadAsOptions) {
    // Each option takes what follows it unseen: "-h" becomes the category of 4 and "-s" the folder
    // of "-d", so neither help nor a settings file is asked for.
    Parsed p = parse({"--change-item-category", "4", "-h", "--delete-item", "5", "-d", "-s"});
    ASSERT_EQ(p.result, CommandLineResult::Run);
    EXPECT_EQ(p.cl.categoryChanges, (CategoryMap{{4, "-h"}}));
    EXPECT_EQ(p.cl.deleteIds, (IdSet{5}));
    EXPECT_EQ(p.cl.dataDir, "-s");
    EXPECT_FALSE(p.cl.settingsFileGiven);
}

TEST(CommandLine, HelpStopsReadingWhereItStands) {
    for (const char* help : {"/?", "/h", "-h", "--h"}) {
        // "abc" would fail as an id list, so getting Help shows that nothing after the help option
        // was read.
        Parsed p = parse({"-d", "/x", help, "--delete-item", "abc"});
        EXPECT_EQ(p.result, CommandLineResult::Help) << help;
    }
    // What stands before the help is read first.
    EXPECT_EQ(parse({"--delete-item", "abc", "-h"}).result, CommandLineResult::Fail);
}

TEST(CommandLine, MissingOperandsFail) {
    // Every list ends one operand short; --change-item-category needs two and has only its ids.
    for (auto args : std::vector<std::vector<std::string>>{
             {"--delete-item"}, {"--reset-item"}, {"--change-item-category", "5"}, {"-d"}, {"-s"}})
        EXPECT_EQ(parse(args).result, CommandLineResult::Fail) << args[0];
}

TEST(CommandLine, WithoutItemOrNetworkOptionsTheWindowsStart) {
    // "-x" and "--network" are no known options, yet they neither fail the reading nor switch to
    // command line mode.
    Parsed p = parse({"-d", "/db", "-s", "/o.ini", "-t", "-x", "--network"});
    ASSERT_EQ(p.result, CommandLineResult::Run);
    EXPECT_FALSE(wants_command_line_mode(p.cl));
    EXPECT_TRUE(p.cl.timing);
    EXPECT_EQ(p.cl.settingsFile, "/o.ini");
}

// Every argument that begins with "-d" or "-s" is the folder or settings
// option, with its operand joined or following.
TEST(CommandLine, FolderAndSettingsOperandsJoinedOrFollowing) {
    Parsed p = parse({"-d/a/b", "-sopt.ini"});
    EXPECT_EQ(p.cl.dataDir, "/a/b");
    EXPECT_TRUE(p.cl.dataDirGiven);
    EXPECT_EQ(p.cl.settingsFile, "opt.ini");
    p = parse({"-display", ":1", "-s", "rel/opt.ini"});
    EXPECT_EQ(p.cl.dataDir, "isplay");
    EXPECT_EQ(p.cl.settingsFile, "rel/opt.ini");
}

TEST(CommandLine, RelativeFolderBecomesAbsoluteWhenItExists) {
    TempDir folder;
    std::string base = folder.path();
    ASSERT_FALSE(base.empty());
    // Longer than any fixed buffer the resolution could be tempted to use.
    std::string deep = base;
    std::string relative = ".";
    for (int i = 0; i < 12; i++) {
        std::string part(100, 'a' + i);
        // Each folder is made inside the one before, so the path grows by 101 characters a round,
        // 1212 in all.
        deep += "/" + part;
        relative += "/" + part;
        ASSERT_EQ(mkdir(deep.c_str(), 0777), 0);
    }
    ScopedWorkingDir inBase(base);
    ASSERT_TRUE(inBase.moved());
    // The leading "." and, in the next check, the trailing slash are gone from the resolved path;
    // a folder that does not exist keeps its text as given.
    EXPECT_EQ(parse({"-d", relative}).cl.dataDir, deep);
    EXPECT_EQ(parse({"-d" + relative + "/"}).cl.dataDir, deep);
    EXPECT_EQ(parse({"-d", "missing/db"}).cl.dataDir, "missing/db");
}

// A settings file not there yet is created on saving; one that exists but
// cannot be read, a folder, or a file in a folder that is not there stops.
TEST(CommandLine, SettingsFileThatCannotBeUsedFails) {
    TempDir folder;
    std::string base = folder.path();
    ASSERT_FALSE(base.empty());
    std::string existing = base + "/o.ini";
    FILE* f = fopen(existing.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("[SETTINGS]\n", f);
    fclose(f);
    // The refused cases include a path whose parent is a file, and /dev/null, which can be opened
    // but is not a regular file.
    struct Case {
        std::string file;
        CommandLineResult result;
    } cases[] = {
        {existing, CommandLineResult::Run},
        {base + "/new.ini", CommandLineResult::Run},
        {base, CommandLineResult::Fail},
        {base + "/", CommandLineResult::Fail},
        {base + "/missing/o.ini", CommandLineResult::Fail},
        {existing + "/o.ini", CommandLineResult::Fail},
        {"/dev/null", CommandLineResult::Fail},
    };
    for (auto& c : cases) EXPECT_EQ(parse({"-s", c.file}).result, c.result) << c.file;
}

TEST(CommandLine, SettingsArgumentsAreDroppedForTheToolkit) {
    // "-sx" is the category given to id 1, so it must stay although it looks like a settings
    // option. Both real settings options go, even though only the later, b.ini, takes effect.
    std::vector<std::string> args = {"tessavoran", "-s", "a.ini", "-display", ":1",
                                     "--change-item-category", "1", "-sx", "-sb.ini", "-t"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = (int)args.size();
    CommandLine cl;
    ASSERT_EQ(parse_command_line(argc, argv.data(), cl), CommandLineResult::Run);
    EXPECT_EQ(cl.settingsFile, "b.ini");
    // Lowers argc from 10 to 7: "-s", "a.ini" and "-sb.ini" are taken out and the rest close up in
    // order.
    drop_arguments(argc, argv.data(), cl.settingsArgs);
    std::vector<std::string> kept(argv.begin(), argv.begin() + argc);
    EXPECT_EQ(kept, (std::vector<std::string>{"tessavoran", "-display", ":1", "--change-item-category", "1", "-sx",
                                              "-t"}));
    // The closing null has to move down with the arguments, to argv[7].
    EXPECT_EQ(argv[argc], nullptr);
}

TEST(CommandLine, StartValuesForTheOptionsAndTheMainWindow) {
    Parsed p = parse({"-d", "/a/b", "-s", "/o.ini", "-t"});
    apply_start_values(p.cl);
    // A slash is added to "/a/b", while "/a/" further down does not get a second one.
    EXPECT_STREQ(startDataDir, "/a/b/");
    EXPECT_STREQ(settingsFile, "/o.ini");
    EXPECT_TRUE(dataDirFromCommandLine);
    ASSERT_NE(startClock, nullptr);
    EXPECT_EQ(*startClock, p.cl.clockAtTiming);
    // The globals own malloc'd memory. They are cleared as well as freed because the next call,
    // given neither "-s" nor "-t", is expected to leave settingsFile and startClock null.
    free(startDataDir);
    free(settingsFile);
    free(startClock);
    startDataDir = settingsFile = nullptr;
    startClock = nullptr;

    // The parsed CommandLine is a temporary gone after this statement, so startDataDir has to be a
    // copy of its own.
    apply_start_values(parse({"-d", "/a/"}).cl);
    EXPECT_STREQ(startDataDir, "/a/");
    EXPECT_EQ(settingsFile, nullptr);
    EXPECT_EQ(startClock, nullptr);
    free(startDataDir);
    startDataDir = nullptr;
}

}  // namespace
