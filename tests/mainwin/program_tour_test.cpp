// The whole program as a user meets it: the real binary started as a child
// process on a fresh folder, driven only through the X server with real key
// presses, and checked through its windows and the files it leaves behind.
#include "engine/replacing_file.h"
#include "gui/bell_counter.h"
#include "gui/foreign_windows.h"
#include "gui/gui_app.h"
#include "gui/real_input.h"
#include "gui/screenshot.h"
#include "image_bomb.h"
#include "options_file.h"
#include "program_fixture.h"
#include "server/sync_server.h"
#include "server/test_server.h"
#include <fxkeys.h>
#include <memory>
#include <sys/resource.h>

namespace {

// 2 March 2026, 10:00 UTC: the day the tour begins.
const time_t TOUR_DAY = 1772445600;
const time_t DAY = 86400;

class ProgramTour : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        gui_.reset(new gui::GuiApp());
        input_.reset(new gui::RealInput(gui_->app()));
        write_file(settings, "[SETTINGS]\ntitle=" + std::string(TITLE) + "\n");
    }

    void TearDown() override {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        input_.reset();
        gui_.reset();
        ProgramTest::TearDown();
    }

    // The title template the program runs with: its counters tell the test
    // when a step has gone through.
    static constexpr const char* TITLE = "%i items, %q queued, %r due - Tessavoran";
    static std::string title(int items, int queued, int due) {
        return std::to_string(items) + " items, " + std::to_string(queued) + " queued, " + std::to_string(due) +
               " due - Tessavoran";
    }

    FXApp* app() const { return gui_->app(); }
    gui::RealInput& input() { return *input_; }

    // Starts the program with args on the clock `now` (0: the real clock);
    // its output goes to files in the test's folder.
    void start(const std::vector<std::string>& args, time_t now,
               const std::vector<std::pair<std::string, std::string>>& env = {}) {
        ASSERT_LE(child, 0) << "the previous run has ended";
        runs++;
        outPath = base + "/out" + std::to_string(runs) + ".txt";
        std::string binary = program();
        child = fork();
        if (child == 0) {
            if (fileSizeLimitOfRuns) {
                // As a shell's `ulimit -f` leaves the program: the limit, its signal at the default action.
                signal(SIGXFSZ, SIG_DFL);
                struct rlimit limit;
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = fileSizeLimitOfRuns;
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(out, 2);
            setenv("HOME", home.c_str(), 1);
            if (now) setenv("TESSAVORAN_NOW", std::to_string(now).c_str(), 1);
            for (auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(binary.c_str())};
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
    }

    // Waits for the program to end; its exit status, -1 when it did not end
    // normally within the time. A sanitizer report fails the test.
    int waitExit(int timeoutMs = patienceMs) {
        int status = 0;
        pid_t done = 0;
        for (int waited = 0; waited < timeoutMs && (done = waitpid(child, &status, WNOHANG)) == 0; waited += 20)
            usleep(20000);
        if (done != child) return -1;
        child = -1;
        std::string out = read_file(outPath);
        EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
        EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The program's window or dialog whose title matches, raised and given
    // the keyboard focus; fails the test when it does not come.
    gui::ForeignWindow window(const std::function<bool(const std::string&)>& match, const std::string& what) {
        gui::ForeignWindow w = gui::waitForWindow(app(), match);
        EXPECT_NE(w.id, 0u) << what << " did not come; shown: " << shownTitles() << "\n" << read_file(outPath);
        if (w.id)
            input().focusWindow(w.id);
        else
            shot(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_failed");
        return w;
    }
    gui::ForeignWindow mainWindow(int items, int queued, int due) {
        return window(gui::titleIs(title(items, queued, due)), "the main window titled " + title(items, queued, due));
    }
    std::string shownTitles() {
        std::string list;
        for (auto& w : gui::shownTopWindows(app())) list += "[" + w.title + "] ";
        return list;
    }
    // File > Import/Export: the File menu opened by its key, the entry
    // clicked (the ninth, separators counted). The pointer is parked in the
    // screen's corner first: left by an earlier test where the menu opens, it
    // would open the entry's cascade before the click.
    void openImportExportMenu() {
        input().moveToScreen(0, 0);
        keys({{KEY_l, ALTMASK}});
        clickMenuEntry(8);
        still();
    }
    // A click on an entry (separators count) of the menu pane opened last.
    void clickMenuEntry(size_t index) {
        std::vector<gui::ForeignWindow> entries = gui::lastMenuPaneEntries(app());
        ASSERT_GT(entries.size(), index) << "the menu pane is open";
        input().moveToScreen(entries[index].x + entries[index].width / 2, entries[index].y + entries[index].height / 2);
        still();
        input().pressButton(1);
        input().releaseButton(1);
    }
    // File > Import/Export > Network > Network Autosync.
    void autosyncFromTheMenu() {
        openImportExportMenu();
        clickMenuEntry(0);
        still();
        clickMenuEntry(0);
    }
    // Keys pressed one after the other, each once the program has handled
    // the one before (menus open their panes on their own time).
    void keys(const std::vector<std::pair<FXuint, FXuint>>& list) {
        for (auto& key : list) {
            input().tapKey(key.first, key.second);
            still();
        }
    }
    // File > Exit by its key (Alt+F4); true when the program ended with 0.
    bool closeProgram() {
        input().tapKey(KEY_F4, ALTMASK);
        return waitExit() == 0;
    }
    // In Review or New: for each of `count` items, OK (Space) for the answer
    // and the grade's key; the first answer is photographed. The title after
    // the i-th grade is titleAfter(i): each grade is seen to have counted
    // before the next key goes, so a key the program did not take fails here
    // and not as a chain of waits later.
    void gradeEach(int count, FXuint gradeKey, const std::string& firstAnswerShot,
                   const std::function<std::string(int)>& titleAfter) {
        for (int i = 0; i < count; i++) {
            changing(KEY_space);  // the answer comes
            if (i == 0) shot(firstAnswerShot);
            changing(gradeKey);  // the next question, or the end
            ASSERT_NE(window(gui::titleIs(titleAfter(i)), "the title after grade " + std::to_string(i + 1)).id, 0u);
        }
    }
    // A key whose effect shows: pressed once the screen is still, then
    // waited for until the screen has changed and is still again.
    void changing(FXuint key, FXuint modifiers = 0) {
        still();
        std::string before = gui::screenPicture(app());
        input().tapKey(key, modifiers);
        EXPECT_TRUE(gui::waitScreenChange(app(), before)) << "key " << key;
        still();
    }
    // Starts the program on the new folder db holding a tab-delimited file of
    // three capitals, which File > Import/Export > Import Questions&Answers
    // From A File To The Queue... brings in; returns with the box that tells
    // how many items came in open.
    void startAndImportCapitals(const std::string& db) {
        ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
        write_file(db + "capitals.txt", "Capital of Spain?\tMadrid\nCapital of Italy?\tRome\nCapital of Norway?\tOslo\n");
        start({"-s", settings, "-d", db}, TOUR_DAY);
        mainWindow(0, 0, 0);
        openImportExportMenu();
        clickMenuEntry(2);
        gui::ForeignWindow dialog = window(gui::titleIs("Import Questions/Answers From File"), "the import dialog");
        still();
        // The dialog opens on the database folder: a click in its list of files,
        // the file's first letters, Return.
        gui::ForeignWindow list = gui::largestInside(app(), dialog);
        input().moveToScreen(list.x + list.width / 2, list.y + list.height - 10);  // below the entries
        input().pressButton(1);
        input().releaseButton(1);
        still();
        input().type("capitals");
        still();
        input().tapKey(KEY_Return);
        // Tab-delimited items need a category: the chooser, Select for "root".
        window(gui::titleIs("Select a target category"), "the target category chooser");
        input().tapKey(KEY_s, ALTMASK);
        window(gui::titleIs("Import"), "the box telling how many items came in");
        still();
    }
    // Lets the program catch up with the keys sent so far. A still screen
    // alone is not enough: on a loaded machine the program may not have run
    // at all since the last key, and would then take the next key at once
    // after it, inside the moment after an answer in which grade buttons do
    // not act yet. So the program must also be seen asleep, waiting.
    void still() {
        for (int round = 0; round < 40; round++) {
            EXPECT_TRUE(gui::waitScreenStill(app()));
            if (child <= 0 || (programAsleep() && (usleep(50000), programAsleep()))) return;
        }
        ADD_FAILURE() << "the program never went idle";
    }
    // True when the program's main thread sleeps (state S in /proc).
    bool programAsleep() const {
        std::string stat = read_file("/proc/" + std::to_string(child) + "/stat");
        size_t end = stat.rfind(')');
        return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S';
    }
    void shot(const std::string& name) {
        gui::saveScreenArea(app(), gui::screenshotFolder() + "tour_" + name + ".png", 0, 0, 1280, 1024);
    }

    pid_t child = -1;
    int runs = 0;
    std::string outPath;
    rlim_t fileSizeLimitOfRuns = 0;  // the limit on the size of the files the program writes; 0: none set

private:
    std::unique_ptr<gui::GuiApp> gui_;
    std::unique_ptr<gui::RealInput> input_;
};

// Five items a new user types on the first day.
const std::pair<const char*, const char*> FIRST_ITEMS[] = {
    {"What is the capital of France?", "Paris"},
    {"How many legs has a spider?", "Eight"},
    {"Who wrote Hamlet?", "William Shakespeare"},
    {"What is the boiling point of water at sea level?", "100 degrees Celsius"},
    {"Which planet is the largest?", "Jupiter"},
};

TEST_F(ProgramTour, FirstRunTypesLearnsAndReviewsTheNextDay) {
    // Started with no folder, the program makes its default database.
    std::string db = home + "/tessavorandb/";
    // The chooser opens under the pointer: parked in the corner, wherever an
    // earlier test left it.
    input().moveToScreen(0, 0);
    start({"-s", settings}, TOUR_DAY);
    ASSERT_NE(mainWindow(0, 0, 0).id, 0u);
    EXPECT_TRUE(exists(db + "lockfile"));
    // The first key only once the new program has ended its start.
    still();

    // Input, into the queue: the chooser's check, then Select.
    input().tapKey(KEY_i, ALTMASK);
    window(gui::titleIs("Select a Category For New Items"), "the category chooser");
    input().tapKey(KEY_Tab);
    input().tapKey(KEY_space);
    input().tapKey(KEY_s, ALTMASK);
    ASSERT_TRUE(gui::waitWindowGone(app(), gui::titleIs("Select a Category For New Items")));
    ASSERT_NE(mainWindow(0, 0, 0).id, 0u);
    for (auto& item : FIRST_ITEMS) {
        input().type(item.first);
        input().tapKey(KEY_Down);  // from the question's last line to the answer
        input().type(item.second);
        still();  // OK is enabled once the answer is there
        // Tab: Finish, OK; Return presses OK, which stores the item.
        input().tapKey(KEY_Tab);
        input().tapKey(KEY_Tab);
        input().tapKey(KEY_Return);
        still();
    }
    input().tapKey(KEY_Escape);
    ASSERT_NE(mainWindow(0, 5, 0).id, 0u) << "the typed items went to the queue";

    // New: each queued item's question, OK (Space) for the answer, a grade.
    input().tapKey(KEY_n, ALTMASK);
    gradeEach(5, KEY_4, "new_answer", [](int i) { return title(i + 1, 4 - i, 0); });
    shot("learnt");
    ASSERT_TRUE(closeProgram());
    EXPECT_FALSE(exists(db + "lockfile"));

    FolderContents learnt = contents(db);
    EXPECT_EQ(learnt.start, TOUR_DAY) << "the database begins on the day it was made";
    EXPECT_TRUE(learnt.queue.empty());
    ASSERT_EQ(learnt.items.size(), 5u);
    int lastDue = 0;
    for (auto& kv : learnt.items) {
        const FolderContents::Item& item = kv.second;
        EXPECT_EQ(item.category, "/root");
        EXPECT_GE(item.fields[0], 1u) << item.q << ": the first review lies after the first day";
        EXPECT_EQ(item.fields[6], 4u) << item.q << ": the grade given";
        lastDue = std::max(lastDue, static_cast<int>(item.fields[0]));
    }
    for (auto& typedItem : FIRST_ITEMS) {
        bool found = false;
        for (auto& kv : learnt.items) found = found || (kv.second.q == typedItem.first && kv.second.a == typedItem.second);
        EXPECT_TRUE(found) << typedItem.first;
    }

    // The day all five are due: Review them, grading each 5.
    time_t reviewDay = TOUR_DAY + lastDue * DAY;
    start({"-s", settings}, reviewDay);
    ASSERT_NE(mainWindow(5, 0, 5).id, 0u);
    input().tapKey(KEY_r, ALTMASK);
    gradeEach(5, KEY_5, "review_answer", [](int i) { return title(5, 0, 4 - i); });
    shot("reviewed");
    ASSERT_TRUE(closeProgram());

    // Reopened the same day, nothing is due; the files hold the new schedule.
    start({"-s", settings}, reviewDay);
    mainWindow(5, 0, 0);
    ASSERT_TRUE(closeProgram());
    FolderContents reviewed = contents(db);
    ASSERT_EQ(reviewed.items.size(), 5u);
    for (auto& kv : reviewed.items) {
        const FolderContents::Item& before = learnt.items[kv.first];
        const FolderContents::Item& after = kv.second;
        EXPECT_EQ(after.q, before.q);
        EXPECT_GT(after.fields[0], static_cast<u32>(lastDue)) << after.q << ": the next review lies ahead";
        EXPECT_GT(after.fields[4], before.fields[4]) << after.q << ": a good recall lengthens the interval";
        EXPECT_EQ(after.fields[5], before.fields[5] + 1) << after.q << ": one more review";
        EXPECT_EQ(after.fields[6], 5u) << after.q;
    }
}

// The program as it is built rings the toolkit's bells only as "beep" in its
// options allows: BackSpace in the empty question area of Input rings
// nothing with "beep" 0 and rings with "beep" 1.
TEST_F(ProgramTour, TheToolkitsBellFollowsTheBeepOption) {
    std::string db = folder("bells");
    ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
    for (int beep : {0, 1}) {
        SCOPED_TRACE("beep " + std::to_string(beep));
        write_file(settings, "[SETTINGS]\ntitle=" + std::string(TITLE) + "\nalwaysdefaultcat=1\nsplash=0\nbeep=" +
                                 std::to_string(beep) + "\n");
        start({"-s", settings, "-d", db}, TOUR_DAY);
        ASSERT_NE(mainWindow(0, 0, 0).id, 0u);
        still();
        gui::BellCounter bells(app());
        keys({{KEY_i, ALTMASK}});
        // The placeholder, selected, goes with the first BackSpace.
        keys({{KEY_BackSpace, 0}, {KEY_BackSpace, 0}, {KEY_BackSpace, 0}});
        int rung = bells.count();
        std::cerr << "the program, beep " << beep << ": BackSpace three times in Input: " << rung << " bells\n";
        if (beep)
            EXPECT_GE(rung, 1);
        else
            EXPECT_EQ(rung, 0);
        keys({{KEY_Escape, 0}});
        ASSERT_TRUE(closeProgram());
    }
}

// SIGTERM while a box waits for its answer: the program saves what was done
// and ends with 0, as it does without the box. Each round grades one typed
// item (a change to save), then grades a question with no answer and sends
// the signal while "Please type an answer." is open.
TEST_F(ProgramTour, SignalWhileABoxIsOpenSavesAndExits) {
    write_file(settings, "[SETTINGS]\ntitle=" + std::string(TITLE) + "\nalwaysdefaultcat=1\n");
    std::string db = home + "/tessavorandb/";
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        start({"-s", settings}, TOUR_DAY);
        mainWindow(round, 0, 0);
        input().tapKey(KEY_i, ALTMASK);
        still();
        input().type(FIRST_ITEMS[round].first);
        input().tapKey(KEY_Down);
        input().type(FIRST_ITEMS[round].second);
        still();
        input().tapKey(KEY_4, CONTROLMASK);
        still();
        input().type("A question still without its answer");
        still();
        input().tapKey(KEY_4, CONTROLMASK);
        window(gui::titleIs("Empty answer"), "the box asking for the answer");
        still();
        kill(child, SIGTERM);
        EXPECT_EQ(waitExit(), 0) << read_file(outPath);
        EXPECT_FALSE(exists(db + "lockfile"));
        EXPECT_EQ(contents(db).items.size(), static_cast<size_t>(round + 1)) << "the graded items were saved";
    }
}

// A termination signal ends the program without a click, however the exit
// that sends the database to the server goes: begun by the signal, with
// the server breaking every connection (the result box of a broken
// transfer would wait for OK), or begun by the Exit key and met by the
// signal while the server keeps silent. The item typed before is saved and
// the folder released.
TEST_F(ProgramTour, ATerminationSignalEndsTheExitSynchronisationWithoutAClick) {
    struct Case {
        int signal;
        bool byExitKey;  // the exit begins by its key, the signal comes while the transfer waits
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGQUIT, false}, {SIGTERM, true}};
    TempDir serverMedia;
    TestServer server;
    server.store().accounts["alice"] = "secret";
    SyncServer sync(serverMedia.path());
    sync.attach(server);
    server.start();
    std::vector<std::pair<std::string, std::string>> env = {
        {"TESSAVORAN_SERVER", "127.0.0.1:" + std::to_string(server.port())}};
    write_file(settings, "[SETTINGS]\ntitle=" + std::string(TITLE) +
                             "\nsplash=0\nnetmode=1\nalwaysdefaultcat=1\n[Network]\nlogin=alice\npassword=secret\n");
    std::string db = make_sample();
    size_t items = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.byExitKey ? " after the Exit key" : ""));
        {
            std::lock_guard<std::mutex> l(sync.lock());
            sync.script().break_at = c.byExitKey ? SyncBreak::none : SyncBreak::after_header;
            sync.script().breaks = 2;
            // Silent until the program has gone.
            sync.script().held = c.byExitKey;
        }
        int connections = server.connections();
        start({"-s", settings, "-d", db}, 0, env);
        window(gui::titleHas(std::to_string(items) + " items, 2 queued"), "the main window");
        still();
        input().tapKey(KEY_i, ALTMASK);
        still();
        input().type(FIRST_ITEMS[items - 5].first);
        input().tapKey(KEY_Down);
        input().type(FIRST_ITEMS[items - 5].second);
        still();
        input().tapKey(KEY_4, CONTROLMASK);
        items++;
        still();
        if (c.byExitKey) {
            input().tapKey(KEY_F4, ALTMASK);
            window(gui::titleIs("Synchronizing Data"), "the exit's transfer");
        }
        kill(child, c.signal);
        int status = waitExit(60000);
        EXPECT_EQ(status, 0) << "shown: " << shownTitles() << "\n" << read_file(outPath);
        if (status != 0) {
            shot("exit_synchronisation_signal_failed");
            kill(child, SIGKILL);
            waitExit();
        }
        EXPECT_GT(server.connections(), connections) << "the exit's transfer began";
        EXPECT_FALSE(exists(db + "lockfile"));
        EXPECT_EQ(contents(db).items.size(), items) << "the typed item was saved";
    }
    server.stop();
}

// The high-water mark of a process's memory, in KiB.
long peakMemoryKiB(pid_t pid) {
    std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
    size_t at = status.find("VmHWM:");
    return at == std::string::npos ? -1 : atol(status.c_str() + at + 6);
}

// Review shows an item whose 35-byte GIF declares a 16000x16000 image behind
// an 8x8 screen: the image is refused before any reader allocates for it,
// so the program's memory stays where it was and the keys go on working;
// the next item's small image, damaged as well, is read once for its showing.
TEST_F(ProgramTour, AnImageBombInReviewIsRefusedAndASmallImageReadOnce) {
    std::string db = make_database("db", [] {
        time_of_start = SAMPLE_START;
        add_item(101, "<img>bomb.gif</img>Bomb", "a101", 0, 1);
        add_item(102, "<img>small.gif</img>Small", "a102", 0, 2);
    });
    write_file(db + "bomb.gif", gifDeclaring(8, 8, 16000, 16000));
    write_file(db + "small.gif", gifDeclaring(40, 30, 40, 30));
    start({"-s", settings, "-d", db}, 0);
    mainWindow(2, 0, 2);
    still();
    long before = peakMemoryKiB(child);
    ASSERT_GT(before, 0);
    changing(KEY_r, ALTMASK);
    shot("image_bomb_question");
    EXPECT_LT(peakMemoryKiB(child) - before, 64 * 1024) << "KiB more at the peak than before the review";
    gradeEach(1, KEY_5, "image_bomb_answer", [](int) { return title(2, 0, 1); });
    changing(KEY_space);
    std::string out = read_file(outPath);
    size_t reads = 0;
    for (size_t at = out.find("fxloadGIF"); at != std::string::npos; at = out.find("fxloadGIF", at + 1)) reads++;
    EXPECT_EQ(reads, 1u) << "the damaged small image read once, the bomb never\n" << out;
    ASSERT_TRUE(closeProgram());
}

TEST_F(ProgramTour, ImportsATabFileAndLearnsWhatCameIn) {
    std::string db = folder("db");
    startAndImportCapitals(db);
    shot("imported");
    input().tapKey(KEY_Return);
    ASSERT_TRUE(gui::waitWindowGone(app(), gui::titleIs("Import")));

    // What came in waits in the queue: New shows each, graded as it comes.
    mainWindow(0, 0, 0);
    input().tapKey(KEY_n, ALTMASK);
    gradeEach(3, KEY_3, "imported_first", [](int i) { return title(i + 1, 2 - i, 0); });
    ASSERT_TRUE(closeProgram());

    FolderContents c = contents(db);
    EXPECT_TRUE(c.queue.empty());
    std::map<std::string, std::string> learnt;
    for (auto& kv : c.items) {
        learnt[kv.second.q] = kv.second.a;
        EXPECT_EQ(kv.second.category, "/root");
        EXPECT_EQ(kv.second.fields[6], 3u) << kv.second.q;
        EXPECT_GE(kv.second.fields[0], 1u) << kv.second.q;
    }
    std::map<std::string, std::string> expected = {
        {"Capital of Spain?", "Madrid"}, {"Capital of Italy?", "Rome"}, {"Capital of Norway?", "Oslo"}};
    EXPECT_EQ(learnt, expected);
    EXPECT_FALSE(exists(db + "import.tmp"));
}

// The import is on disk once its count is shown: the program killed at that
// moment leaves the imported items in the folder's queue.
TEST_F(ProgramTour, AnImportIsSavedWhenItsCountIsShown) {
    std::string db = folder("db");
    startAndImportCapitals(db);
    ASSERT_EQ(kill(child, SIGKILL), 0);
    EXPECT_EQ(waitExit(), -1);
    FolderContents c = contents(db);
    std::vector<std::string> queued;
    for (auto& item : c.queue) queued.push_back(item.q + "=" + item.a);
    EXPECT_EQ(queued, (std::vector<std::string>{"Capital of Spain?=Madrid", "Capital of Italy?=Rome",
                                                "Capital of Norway?=Oslo"}));
}

// Past a user's limit on the size of the files it writes (`ulimit -f`), the
// program is not ended by the limit's signal: an export by the menu and the
// keys fails as on a full disk, the status line says so, the file it was to
// replace stays whole with nothing beside it, and the program goes on and
// closes as usual.
TEST_F(ProgramTour, AnExportPastTheFileSizeLimitIsToldAndTheProgramGoesOn) {
    // Fewer than 200 items: no offer of backups at the start.
    const int items = 150;
    std::string db = make_database("db", [] {
        time_of_start = TOUR_DAY - 10 * DAY;
        for (int i = 0; i < items; i++) {
            const std::string q = "Question number " + std::to_string(i) + std::string(80, 'q');
            addTestItem(1700000000u + i, q.c_str(), std::string(40, 'a').c_str(), 0, 500);
        }
    });
    write_file(db + "old.txt", "old contents");
    write_file(settings, "[SETTINGS]\ntitle=" + std::string(TITLE) + "\nsplash=0\n");
    // The export of the items takes some 20,000 bytes.
    fileSizeLimitOfRuns = 8192;
    input().moveToScreen(0, 0);
    start({"-s", settings, "-d", db}, TOUR_DAY);
    ASSERT_NE(mainWindow(items, 0, 0).id, 0u);
    still();
    // File > Import/Export > Export Questions&Answers To A File..., every
    // category, old.txt chosen in the file list by its first letters.
    openImportExportMenu();
    clickMenuEntry(5);
    window(gui::titleIs("Select categories"), "the category chooser");
    input().tapKey(KEY_a, ALTMASK);
    gui::ForeignWindow dialog =
        window(gui::titleIs("Choose An Unused Filename For Exported Items"), "the export dialog");
    still();
    gui::ForeignWindow list = gui::largestInside(app(), dialog);
    input().moveToScreen(list.x + list.width / 2, list.y + list.height - 10);  // below the entries
    input().pressButton(1);
    input().releaseButton(1);
    still();
    input().type("old");
    still();
    input().tapKey(KEY_Return);
    window(gui::titleIs("File Exists"), "the question whether to replace the file");
    input().tapKey(KEY_Return);
    ASSERT_TRUE(gui::waitWindowGone(app(), gui::titleIs("File Exists")));
    still();
    shot("export_past_the_file_size_limit");

    EXPECT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the program ended: " << read_file(outPath);
    ASSERT_NE(mainWindow(items, 0, 0).id, 0u);
    EXPECT_EQ(read_file(db + "old.txt"), "old contents");
    for (const std::string& name : names_in(db)) EXPECT_EQ(name.find(TEMPORARY_SUFFIX), std::string::npos) << name;
    EXPECT_NE(read_file(db + "error.log").find(std::string("Cannot close \"") + db + "old.txt\"; " + strerror(EFBIG)),
              std::string::npos)
        << read_file(db + "error.log");
    ASSERT_TRUE(closeProgram());
}

// Two computers share one database through the server: the first sends its
// database up with Network Autosync, the second, new, brings it down. The
// user has no login stored and no options file named: the first command
// asks for the login, which the program keeps in its registry file, readable
// by its owner only; the second computer's command, on the same registry,
// asks nothing.
TEST_F(ProgramTour, SynchronisesThroughTheServerFromTheMenu) {
    TempDir serverMedia;
    TestServer server;
    server.store().accounts["alice"] = "secret";
    SyncServer sync(serverMedia.path());
    sync.attach(server);
    server.start();
    std::vector<std::pair<std::string, std::string>> env = {
        {"TESSAVORAN_SERVER", "127.0.0.1:" + std::to_string(server.port())}};
    const std::string registry = home + "/.foxrc/Tessavoran";
    ASSERT_EQ(mkdir((home + "/.foxrc").c_str(), 0700), 0);
    write_file(registry, "[SETTINGS]\ntitle=" + std::string(TITLE) + "\nsplash=0\n");

    std::string first = make_sample("first");
    FolderContents sent = contents(first);
    start({"-d", first}, 0, env);
    window(gui::titleHas("5 items, 2 queued"), "the first computer's main window");
    autosyncFromTheMenu();
    window(gui::titleIs("Tessavoran Server Login"), "the login dialog");
    still();
    input().type("alice");
    input().tapKey(KEY_Return);
    input().type("secret");
    still();
    input().tapKey(KEY_Return);
    ASSERT_TRUE(sync.wait_completed(1, patienceMs));
    ASSERT_TRUE(gui::waitWindowGone(app(), gui::titleIs("Synchronizing Data")));
    {
        std::lock_guard<std::mutex> l(sync.lock());
        EXPECT_EQ(sync.db().start, static_cast<uint32_t>(SAMPLE_START));
        ASSERT_EQ(sync.db().items.size(), 5u);
        for (auto& kv : sent.items) {
            ASSERT_EQ(sync.db().items.count(kv.first), 1u) << kv.first;
            EXPECT_EQ(sync.db().items.at(kv.first).q, kv.second.q);
            EXPECT_EQ(sync.db().items.at(kv.first).a, kv.second.a);
        }
        EXPECT_EQ(sync.db().queue.size(), 2u);
    }
    ASSERT_TRUE(closeProgram());
    EXPECT_EQ(storedServerLogin(registry), "alice/secret");
    EXPECT_EQ(permissionBits(registry), 0600u);

    std::string second = folder("second");
    ASSERT_EQ(mkdir(second.c_str(), 0755), 0);
    start({"-d", second}, 0, env);
    mainWindow(0, 0, 0);
    autosyncFromTheMenu();
    // A new, empty database takes the server's copy without asking.
    ASSERT_TRUE(sync.wait_completed(2, patienceMs));
    window(gui::titleHas("5 items, 2 queued"), "the second computer's main window with the server's items");
    ASSERT_TRUE(closeProgram());
    FolderContents received = contents(second);
    EXPECT_EQ(received.start, sent.start);
    EXPECT_EQ(received.categories, sent.categories);
    EXPECT_EQ(received.queue, sent.queue);
    for (auto& kv : sent.items) EXPECT_EQ(received.items[kv.first], kv.second) << kv.first;
    server.stop();
}

}  // namespace
