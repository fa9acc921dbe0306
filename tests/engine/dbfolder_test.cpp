// The database folder: its lock against other processes, the choice of the
// item file on open, saves that survive being killed at any moment, failed
// saves that keep the folder open, and the fatal-signal handlers.
#include "patience.h"
#include "engine/ann.h"
#include "engine/background_save.h"
#include "engine/backup.h"
#include "engine/bin_format.h"
#include "engine/categories.h"
#include "engine/clock.h"
#include "engine/dbfolder.h"
#include "engine/descriptors.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "file_fixture.h"
#include "held_save.h"
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <poll.h>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <map>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "process_state.h"
#include "system_call_faults.h"

namespace {

class DbFolder : public ::testing::Test {
protected:
    ScopedEnv utc{"TZ", "UTC"};  // the tests' days are UTC calendar days
    TempDir tmp;
    std::string base = tmp.path(), folder;

    void SetUp() override {
        engine_reset();
        ASSERT_FALSE(base.empty());
        folder = base + "/db/";
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    }
    void TearDown() override {
        engine_reset();
    }

    std::string path(const char* name) const { return folder + name; }
    bool exists(const char* name) const { return access(path(name).c_str(), F_OK) == 0; }
    std::string read_file(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void write_lockfile(uint32_t pid) const {
        unsigned char b[4] = {(unsigned char)pid, (unsigned char)(pid >> 8), (unsigned char)(pid >> 16),
                              (unsigned char)(pid >> 24)};
        FILE* f = fopen(path("lockfile").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(b, 1, 4, f), 4u);
        ASSERT_EQ(fclose(f), 0);
    }
    void set_mtime(const char* name, time_t t) const {
        struct timeval tv[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(utimes(path(name).c_str(), tv), 0);
    }

    // Replaces the whole database by `items` learning items and `queued`
    // queued items whose texts all carry the generation number.
    static void fill(int generation, int items, int queued) {
        erase_memory_after_ll();
        free_queue();
        std::string pad(150, 'x');
        for (int i = 0; i < items; i++) {
            std::string q = "q" + std::to_string(i) + " " + pad, a = "gen " + std::to_string(generation) + " " + pad;
            addTestItem(1000000 + i, q.c_str(), a.c_str(), 0, (u16)(i % 50), (u16)(i % 2000));
        }
        for (int i = 0; i < queued; i++) {
            std::string q = "queued " + std::to_string(i), a = "gen " + std::to_string(generation);
            new_elq(q.c_str(), a.c_str(), 0);
        }
        mark_db_modified();
    }

    // A new database of generation 0, saved and closed.
    void start_generation_zero(int items, int queued) const {
        ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
        fill(0, items, queued);
        ASSERT_EQ(vd_deinit(0), 0);
    }

    // Runs `saves` in a process of its own that writes to the pipe end it is
    // given the generation of every save it was told was done, and kills that
    // process, with every process it started, a random moment after its first
    // report, so that the kill usually falls amid a later save. Returns the
    // last generation reported, -1 (with a failure) when none was or the
    // process ended by itself.
    static int last_report_before_a_kill(const std::function<void(int)>& saves) {
        int reports[2];
        if (pipe(reports) != 0) {
            ADD_FAILURE() << "no pipe";
            return -1;
        }
        pid_t program = fork();
        if (program == 0) {
            setpgid(0, 0);
            close(reports[0]);
            saves(reports[1]);
            _exit(7);
        }
        close(reports[1]);
        int reported = -1;
        if (read(reports[0], &reported, sizeof reported) != (ssize_t)sizeof reported)
            ADD_FAILURE() << "the program could not open or save the folder";
        else
            usleep(rand() % 60000);
        // Its first report comes after it made its process group.
        kill(reported < 0 ? program : -program, SIGKILL);
        int status;
        waitpid(program, &status, 0);
        if (!WIFSIGNALED(status)) {
            ADD_FAILURE() << "the program stopped by itself, status " << status;
            reported = -1;
        }
        for (int more; read(reports[0], &more, sizeof more) == (ssize_t)sizeof more;) reported = more;
        close(reports[0]);
        return reported;
    }

    // A new database of 4 items whose elements.xml holds generation 1 and
    // elements.bin generation 2.
    void save_two_generations() const {
        ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
        fill(1, 4, 0);
        ASSERT_EQ(save_all(0), 0);
        fill(2, 4, 0);
        ASSERT_EQ(save_elements(1), 0);
        ASSERT_EQ(vd_deinit(1), 0);
    }

    // The generation every text of the open database carries, or -1 when
    // the texts disagree or the counts are not the expected ones.
    static int generation_of(int items, int queued) {
        int gen = -2, seen_items = 0, seen_queued = 0;
        auto take = [&gen](const char* a) {
            int g = atoi(a + 4);
            if (strncmp(a, "gen ", 4) != 0 || (gen != -2 && g != gen)) return false;
            gen = g;
            return true;
        };
        for (elem* e = next_elem(nullptr); e; e = next_elem(e), seen_items++)
            if (!take(e->a)) return -1;
        for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q), seen_queued++)
            if (!take(q->a)) return -1;
        return seen_items == items && seen_queued == queued ? gen : -1;
    }
};

// Runs body in a child process and returns its exit status (-1 when it died).
template <class Body>
int in_child(Body body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = body();
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts /bin/sleep under the given program name and waits until the system
// shows that name for it.
pid_t start_named_process(const char* name) {
    pid_t pid = fork();
    if (pid == 0) {
        execl("/bin/sleep", name, "30", (char*)nullptr);
        _exit(127);
    }
    std::string cmdline_path = "/proc/" + std::to_string(pid) + "/cmdline";
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
         std::chrono::steady_clock::now() < end;) {
        std::ifstream in(cmdline_path);
        std::string argv0;
        std::getline(in, argv0, '\0');
        if (argv0 == name) break;
        usleep(10000);
    }
    return pid;
}

void stop_process(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int own_pid() { return (int)getpid(); }

TEST_F(DbFolder, StaleLocksAreTakenOver) {
    pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    pid_t stranger = start_named_process("sleeper");
    // The system hands process ids out again: a live process bearing the
    // program's name that holds no lock is no copy holding the folder.
    pid_t namesake = start_named_process("tessavoran");

    struct Case {
        const char* what;
        bool file;
        uint32_t pid;
    } cases[] = {
        {"no lock file", false, 0},
        {"process id 0", true, 0},
        {"negative process id", true, 0xFFFFFFFFu},
        {"process that ended", true, (uint32_t)dead},
        {"live process of another program", true, (uint32_t)stranger},
        {"live process bearing the program's name", true, (uint32_t)namesake},
        {"this very process id, left by an earlier copy", true, (uint32_t)own_pid()},
    };
    for (const Case& c : cases) {
        unlink(path("lockfile").c_str());
        if (c.file) write_lockfile(c.pid);
        EXPECT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE) << c.what;
        EXPECT_EQ(read_lockfile_pid(), own_pid()) << c.what;
        EXPECT_EQ(vd_deinit(0), 0) << c.what;
        EXPECT_FALSE(exists("lockfile")) << c.what;
    }
    stop_process(stranger);
    stop_process(namesake);
}

TEST_F(DbFolder, ARunningCopyKeepsTheFolder) {
    // A second process cannot open a folder this one holds, and leaves the
    // lock file (which names the holder) as it is; whatever the lock file
    // names, once this one lets go, it can.
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    EXPECT_EQ(in_child([&] { return vd_init(folder.c_str()); }), VD_LOCKED);
    EXPECT_EQ(read_lockfile_pid(), own_pid());
    EXPECT_EQ(read_file("lockfile").size(), 4u);
    write_lockfile(0);
    EXPECT_EQ(in_child([&] { return vd_init(folder.c_str()); }), VD_LOCKED);
    ASSERT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(in_child([&] { return vd_init(folder.c_str()) == VD_NEW_DATABASE ? 0 : 1; }), 0);
}

// A folder this process may not write to still tells a copy holding it from
// a stale lock, and nothing is written into it either way.
TEST_F(DbFolder, ReadOnlyFolderTellsARunningCopyFromAStaleLock) {
    pid_t namesake = start_named_process("tessavoran");
    ASSERT_EQ(chmod(base.c_str(), 0755), 0);
    struct {
        const char* what;
        bool held;
        int flags;
    } cases[] = {{"held by a running copy", true, VD_LOCKED},
                 {"stale, naming a live process of the program's name", false, VD_NOT_ACCESSIBLE}};
    for (auto& c : cases) {
        ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
        write_lockfile((uint32_t)namesake);
        ASSERT_EQ(chmod(path("lockfile").c_str(), 0444), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        int holder = open(path("lockfile").c_str(), O_RDONLY);
        ASSERT_GE(holder, 0);
        if (c.held) {
            ASSERT_EQ(flock(holder, LOCK_EX), 0);
        }
        std::string lock = read_file("lockfile");
        // The superuser may write anywhere: the folder is opened as nobody.
        EXPECT_EQ(in_child([&] { return geteuid() == 0 && setuid(65534) != 0 ? 99 : vd_init(folder.c_str()); }),
                  c.flags)
            << c.what;
        EXPECT_EQ(read_file("lockfile"), lock) << c.what;
        close(holder);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    stop_process(namesake);
}

TEST_F(DbFolder, OfManyProcessesOpeningAtOnceOnlyOneGetsTheFolder) {
    const int copies = 8;
    int start[2], release[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> pids;
    for (int i = 0; i < copies; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            close(start[1]);
            close(release[1]);
            char c;
            if (read(start[0], &c, 1) < 0) _exit(99);  // all wait for the start
            int flags = vd_init(folder.c_str());
            if (flags & (VD_LOCKED | VD_NOT_ACCESSIBLE)) _exit(flags);
            if (read(release[0], &c, 1) < 0) _exit(99);  // hold it until all have tried
            _exit(0);
        }
        pids.push_back(pid);
    }
    close(start[0]);
    close(release[0]);
    usleep(100000);
    close(start[1]);

    // The copies that lost exit at once; the holder waits for the release.
    int holders = 0, refused = 0, other = 0;
    auto count = [&](int status) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == VD_LOCKED) refused++;
        else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) holders++;
        else other++;
    };
    int status;
    for (int i = 0; i < 500 && refused + other < copies - 1; i++) {
        if (waitpid(-1, &status, WNOHANG) > 0) count(status);
        else usleep(10000);
    }
    close(release[1]);
    while (waitpid(-1, &status, 0) > 0) count(status);
    EXPECT_EQ(refused, copies - 1);
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(DbFolder, FolderPathAndInaccessibleFolders) {
    ScopedWorkingDir inBase(base);
    ASSERT_TRUE(inBase.moved());
    ASSERT_EQ(mkdir("data", 0777), 0);
    for (const char* empty : {(const char*)nullptr, ""}) {
        EXPECT_EQ(vd_init(empty), VD_NEW_DATABASE);
        EXPECT_STREQ(path_to_data_dir, "data/");
        EXPECT_EQ(vd_deinit(0), 0);
    }
    std::string no_slash = folder.substr(0, folder.size() - 1);
    EXPECT_EQ(vd_init(no_slash.c_str()), VD_NEW_DATABASE);
    EXPECT_EQ(std::string(path_to_data_dir), folder);
    EXPECT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(vd_deinit(0), 1);  // nothing open any more

    EXPECT_EQ(vd_init((base + "/missing").c_str()), VD_NOT_ACCESSIBLE);
    EXPECT_EQ(database_open, 0);
    EXPECT_EXIT(vd_init(std::string(255, 'd').c_str()), ::testing::ExitedWithCode(1),
                "FATAL ERROR: set_data_dir\\(\\): path_to_data_dir too long");
    std::string fits = "/tmp/" + std::string(249, 'd');  // 254 characters and its '/'
    EXPECT_EQ(vd_init(fits.c_str()), VD_NOT_ACCESSIBLE);
}

TEST_F(DbFolder, FatalSignalsAreLoggedAndEndTheProcess) {
    for (int sig : {SIGILL, SIGSEGV, SIGFPE, SIGABRT, SIGBUS}) {
        std::string expected = "FATAL ERROR: Tesavoran received signal " + std::to_string(sig) +
                               " and exits now without saving anything.\n";
        EXPECT_EXIT(
            {
                vd_set_now(1796644800);  // 2026-12-07 12:00:00 UTC
                vd_init(folder.c_str());
                raise(sig);
            },
            ::testing::ExitedWithCode(1), expected);
        std::string log = read_file("error.log");
        EXPECT_NE(log.find("2026-12-07 12:00:00 1.5.3 " + expected), std::string::npos) << log;
        unlink(path("error.log").c_str());
    }
    // Broken pipes and traps do not end the process.
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    raise(SIGPIPE);
    raise(SIGTRAP);
    EXPECT_EQ(vd_deinit(0), 0);
}

TEST_F(DbFolder, ClosingCallsTheServerHookAndSavesOnlyChanges) {
    static int closed = 0;
    vd_close_server_hook = [] { closed++; };
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    EXPECT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(exists("elements.bin"));  // nothing changed, nothing written
    EXPECT_FALSE(exists("queue.txt"));

    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    EXPECT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(exists("elements.bin"));
    EXPECT_TRUE(exists("elements.xml"));
    EXPECT_TRUE(exists("queue.txt"));
    EXPECT_FALSE(exists("elements.tmp"));
    EXPECT_FALSE(exists("queue.tmp"));

    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(3, 2), 1);
    EXPECT_FALSE(db_has_unsaved_changes());
    EXPECT_EQ(vd_deinit(0), 0);

    // The network's files: a close without the network set up leaves the
    // user's training cases alone; with it, cases and weights are written.
    const std::string one_case(20, '\0');
    std::ofstream(path("user_cases.bin"), std::ios::binary) << one_case;
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(read_file("user_cases.bin"), one_case);
    EXPECT_FALSE(exists("weights.bin"));
    // Two equal cases: the close weeds them into one before saving, and
    // leaves no network or cases behind in memory for the next folder.
    std::ofstream(path("user_cases.bin"), std::ios::binary) << one_case << one_case;
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    vd_nn_init();
    ASSERT_EQ(ucases_count - builtin_ucases_count, 2);
    EXPECT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(read_file("user_cases.bin").size(), 20u);
    EXPECT_EQ(read_file("weights.bin").size(), 640u);
    EXPECT_EQ(nn_ready, 0);
    EXPECT_EQ(ucases, nullptr);
}

// Each of the folder's files that a save writes anew keeps the permissions
// its owner gave it.
TEST_F(DbFolder, SavedFilesKeepTheirPermissions) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(vd_deinit(0), 0);
    const std::string one_case(20, '\0');
    std::ofstream(path("user_cases.bin"), std::ios::binary) << one_case << one_case;
    const char* files[] = {"elements.bin", "elements.xml", "queue.txt", "user_cases.bin"};
    std::map<std::string, ino_t> before;
    struct stat st;
    for (const char* name : files) {
        ASSERT_EQ(chmod(path(name).c_str(), 0600), 0) << name;
        ASSERT_EQ(stat(path(name).c_str(), &st), 0) << name;
        before[name] = st.st_ino;
    }
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    vd_nn_init();
    fill(2, 3, 2);
    ASSERT_EQ(vd_deinit(0), 0);
    for (const char* name : files) {
        ASSERT_EQ(stat(path(name).c_str(), &st), 0) << name;
        EXPECT_NE(st.st_ino, before[name]) << name << " was not written anew";
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
}

// A save whose new files cannot be given the permissions of the old ones
// puts none of them in place: the folder keeps its old files, as readable as
// before, and the changes wait for the next save.
TEST_F(DbFolder, ASaveWhoseFilesCannotKeepTheirPermissionsKeepsTheOldFiles) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(vd_deinit(0), 0);
    const char* files[] = {"elements.bin", "elements.xml", "queue.txt"};
    std::map<std::string, std::string> before;
    for (const char* name : files) {
        ASSERT_EQ(chmod(path(name).c_str(), 0600), 0) << name;
        before[name] = read_file(name);
    }
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    fill(2, 3, 2);
    {
        armedFault refused(fchmodFault, EPERM);
        EXPECT_EQ(save_all(0), 1);
    }
    EXPECT_TRUE(db_has_unsaved_changes());
    struct stat st;
    for (const char* name : files) {
        EXPECT_EQ(read_file(name), before[name]) << name;
        ASSERT_EQ(stat(path(name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
    }
    EXPECT_EQ(vd_deinit(0), 0);
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(3, 2), 2);
    EXPECT_EQ(vd_deinit(0), 0);
}

// A link under the name of one of the save's own temporaries, or of its
// commit mark, is never followed: the file it leads to is left as it was.
// A temporary's save fails as when the temporary cannot be made, and
// succeeds once the link is gone; a mark's is taken for a save committed
// before, with nothing left to put in place, and goes.
TEST_F(DbFolder, TheSaveFollowsNoLinkUnderItsTemporaries) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(save_all(0), 0);
    const std::string victim = base + "/victim.txt";
    struct Case {
        const char* name;
        std::function<int()> save;
        int result;  // of the save with the link there
    } cases[] = {
        {"queue.tmp", [] { return save_all(0); }, 1},
        {"elements.tmp", [] { return save_elements(1); }, 1},
        {"save.commit", [] { return save_all(0); }, 0},
    };
    for (const Case& c : cases) {
        write_file(victim, "someone else's");
        ASSERT_EQ(symlink(victim.c_str(), path(c.name).c_str()), 0) << c.name;
        mark_db_modified();
        EXPECT_EQ(c.save(), c.result) << c.name;
        EXPECT_EQ(::read_file(victim), "someone else's") << c.name;
        unlink(path(c.name).c_str());  // unless the failed save took the link away
        EXPECT_EQ(c.save(), 0) << c.name;
    }
    EXPECT_EQ(vd_deinit(0), 0);
}

TEST_F(DbFolder, AFailedSaveKeepsTheFolderOpenAndIsRetried) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(save_all(0), 0);
    ASSERT_EQ(vd_deinit(0), 0);

    ASSERT_EQ(vd_init(folder.c_str()), 0);
    fill(2, 3, 2);
    // A temporary that cannot be replaced: a directory with something in it.
    ASSERT_EQ(mkdir(path("elements.tmp").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(path("elements.tmp/x").c_str(), 0777), 0);
    EXPECT_EQ(save_elements(1), 1);
    EXPECT_EQ(save_all(0), 1);
    EXPECT_TRUE(db_has_unsaved_changes());
    EXPECT_EQ(vd_deinit(0), 2);
    EXPECT_EQ(database_open, 1);
    EXPECT_EQ(read_lockfile_pid(), own_pid());
    EXPECT_EQ(generation_of(3, 2), 2);  // still in memory

    // The folder still holds the last good state and its lock.
    EXPECT_EQ(in_child([&] { return vd_init(folder.c_str()); }), VD_LOCKED);

    ASSERT_EQ(rmdir(path("elements.tmp/x").c_str()), 0);
    ASSERT_EQ(rmdir(path("elements.tmp").c_str()), 0);
    EXPECT_EQ(vd_deinit(0), 0);
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(3, 2), 2);
    EXPECT_EQ(vd_deinit(0), 0);
}

TEST_F(DbFolder, AChangeInTheSecondOfASaveIsNotLost) {
    vd_set_now(1796644800);
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 2, 1);
    ASSERT_EQ(save_all(0), 0);
    fill(2, 2, 1);  // same second as the save
    EXPECT_TRUE(db_has_unsaved_changes());
    ASSERT_EQ(vd_deinit(0), 0);
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(2, 1), 2);
    EXPECT_EQ(vd_deinit(0), 0);
}

TEST_F(DbFolder, TheNewerItemFileIsLoaded) {
    save_two_generations();
    const time_t noon = 1796644800;

    struct Case {
        const char* what;
        time_t bin, xml;  // 0: file removed
        int flags, generation;
    } cases[] = {
        {"xml 8 s newer: bin", noon, noon + 8, 0, 2},
        {"xml 9 s newer: xml", noon, noon + 9, 0, 1},
        {"bin newer", noon + 100, noon, 0, 2},
        {"xml marked new", noon, 1, VD_XML_MARKED, 2},
        {"only xml", 0, noon, VD_XML_LOADED, 1},
    };
    std::string bin = read_file("elements.bin");
    for (const Case& c : cases) {
        std::ofstream(path("elements.bin"), std::ios::binary) << bin;
        if (c.bin) set_mtime("elements.bin", c.bin);
        else unlink(path("elements.bin").c_str());
        set_mtime("elements.xml", c.xml);
        ASSERT_EQ(vd_init(folder.c_str()), c.flags) << c.what;
        EXPECT_EQ(generation_of(4, 0), c.generation) << c.what;
        EXPECT_EQ(db_modified_time, c.bin && c.generation == 2 ? c.bin : c.xml) << c.what;
        EXPECT_FALSE(db_has_unsaved_changes()) << c.what;
        ASSERT_EQ(vd_deinit(1), 0) << c.what;
    }

    // An elements.bin of another format version gives way to elements.xml;
    // with no readable item file at all the program ends.
    std::string old = bin;
    old[0] = 11;
    std::ofstream(path("elements.bin"), std::ios::binary) << old;
    set_mtime("elements.bin", noon + 100);
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(4, 0), 1);
    ASSERT_EQ(vd_deinit(1), 0);
    unlink(path("elements.xml").c_str());
    EXPECT_EXIT(vd_init(folder.c_str()), ::testing::ExitedWithCode(1), "FATAL ERROR: cannot read elements.bin");
}

// A save interrupted after both temporaries were complete and committed is
// finished by the next open; one interrupted before that is ignored.
TEST_F(DbFolder, AnInterruptedSaveIsFinishedOnlyOnceCommitted) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 5, 3);
    ASSERT_EQ(vd_deinit(0), 0);
    auto write_temporaries = [&] {
        return in_child([&] {
            if (vd_init(folder.c_str()) != 0) return 1;
            fill(2, 5, 3);
            return write_queue_file(path("queue.tmp").c_str()) || save_bin(path("elements.tmp").c_str()) ? 1 : 0;
        });
    };
    for (bool committed : {false, true}) {
        ASSERT_EQ(write_temporaries(), 0);
        if (committed) std::ofstream(path("save.commit"));
        ASSERT_EQ(vd_init(folder.c_str()), 0);
        EXPECT_EQ(generation_of(5, 3), committed ? 2 : 1);
        EXPECT_FALSE(exists("save.commit"));
        ASSERT_EQ(vd_deinit(0), 0);
    }

    // A full save replaces a temporary left while the folder is open (with
    // a warning), a quick save simply writes over it.
    for (int bin_only : {0, 1}) {
        ASSERT_EQ(vd_init(folder.c_str()), 0);
        std::ofstream(path("elements.tmp")) << "left over";
        fill(3 + bin_only, 5, 3);
        EXPECT_EQ(save_elements(bin_only), 0);
        EXPECT_FALSE(exists("elements.tmp"));
        ASSERT_EQ(vd_deinit(1), 0);
    }
    std::string log = read_file("error.log");
    const std::string warning = "WARNING: elements.tmp already exists, deleting it.\n";
    EXPECT_NE(log.find(warning), std::string::npos);
    EXPECT_EQ(log.find(warning), log.rfind(warning));
    // Each close saved what the quick save left out.
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(5, 3), 4);
    EXPECT_EQ(vd_deinit(1), 0);
}

// A save killed before its commit leaves the queue's and the items'
// temporaries; one killed while it writes elements.xml, after its commit,
// the items'; one killed while it writes the training cases, theirs. Nothing
// reads them and no later save need replace them: the next open clears them
// all, so a start and an exit leave the folder clean.
TEST_F(DbFolder, TheTemporariesOfAKilledSaveGoWithTheNextOpen) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 5, 3);
    ASSERT_EQ(vd_deinit(0), 0);
    static const char* kill_at = nullptr;
    struct Case {
        const char* step;
        int generation;  // the one the next open finds
        std::vector<const char*> left;
    } cases[] = {
        {"save.commit", 1, {"queue.tmp", "elements.tmp"}},
        {"elements.xml", 2, {"elements.tmp"}},
    };
    const char* const temporaries[] = {"queue.tmp", "elements.tmp", "user_cases.tmp", "weights.tmp", "save.commit"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        kill_at = c.step;
        EXPECT_EQ(in_child([&] {
                      if (vd_init(folder.c_str()) != 0) return 1;
                      fill(2, 5, 3);
                      save_step_fault = [](const char* name) {
                          if (strcmp(name, kill_at) == 0) raise(SIGKILL);
                          return 0;
                      };
                      return save_all(0);
                  }),
                  -1);
        for (const char* name : c.left) ASSERT_TRUE(exists(name)) << name;
        std::ofstream(path("user_cases.tmp")) << "cases cut short";
        std::ofstream(path("weights.tmp")) << "weights cut short";
        ASSERT_EQ(vd_init(folder.c_str()), 0);
        for (const char* name : temporaries) EXPECT_FALSE(exists(name)) << name;
        EXPECT_EQ(generation_of(5, 3), c.generation);
        ASSERT_EQ(vd_deinit(0), 0);
        for (const char* name : temporaries) EXPECT_FALSE(exists(name)) << name;
    }
}

// The folder's state must survive the saving process being killed at any
// moment: each kill leaves the previous or the new generation, whole.
// An item file of some megabytes: its records' block is readied on a
// thread of its own while the records are read into it.
TEST_F(DbFolder, ALargeItemFileLoadsWhole) {
    const int items = 12000, queued = 40;
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(7, items, queued);
    ASSERT_EQ(vd_deinit(0), 0);
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(items, queued), 7);
    std::vector<char> seen(items, 0);
    for (elem* e = next_elem(nullptr); e; e = next_elem(e)) {
        ASSERT_GE(e->id, 1000000u);
        ASSERT_LT(e->id, 1000000u + items);
        const std::string i = std::to_string(e->id - 1000000);
        ASSERT_EQ(std::string(e->q).substr(0, i.size() + 2), "q" + i + " ");
        ASSERT_FALSE(seen[e->id - 1000000]++) << "twice: " << e->id;
    }
    EXPECT_EQ(vd_deinit(1), 0);
}

TEST_F(DbFolder, KilledWhileSavingTheFolderHoldsAWholeState) {
    const int items = 1500, queued = 300, kills = 30;
    start_generation_zero(items, queued);

    vd_seed_random(20261214);
    int last = 0;
    for (int k = 0; k < kills; k++) {
        SCOPED_TRACE("kill " + std::to_string(k));
        int reported = last_report_before_a_kill([&](int reports) {
            if (vd_init(folder.c_str()) != 0) _exit(3);
            int gen = generation_of(items, queued);
            if (gen < 0) _exit(4);
            for (;;) {
                fill(++gen, items, queued);
                if (save_all(rand() % 4 == 0)) _exit(5);
                if (write(reports, &gen, sizeof gen) != sizeof gen) _exit(6);
            }
        });
        ASSERT_GT(reported, 0);

        ASSERT_EQ(vd_init(folder.c_str()), 0);
        int gen = generation_of(items, queued);
        ASSERT_GE(gen, reported) << "mixed, lost or stale state";
        ASSERT_GT(gen, last);
        last = gen;
        ASSERT_EQ(vd_deinit(1), 0);
    }
}

// A save whose commit fails part-way leaves either the old state, with its
// temporaries removed, or the whole new state (finished by the next save or
// the next open); elements.xml is never written beside an older queue.
TEST_F(DbFolder, AFailedCommitLeavesTheOldOrTheWholeNewState) {
    static const char* failing = nullptr;
    auto fail_step = [](const char* name) { return failing && strcmp(name, failing) == 0 ? EIO : 0; };
    struct Case {
        const char* step;
        int result;
        bool saved, then_save;  // then_save: the next save in the same process finishes it
    } cases[] = {
        {"save.commit", 1, false, false},
        {"queue.txt", 2, true, false},
        {"elements.bin", 2, true, true},
        {"elements.xml", 2, true, false},
    };
    const char* files[] = {"queue.txt", "elements.bin", "elements.xml"};
    int gen = 1;
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(gen, 3, 2);
    ASSERT_EQ(vd_deinit(0), 0);
    for (const Case& c : cases) {
        std::vector<std::string> before;
        for (const char* f : files) before.push_back(read_file(f));
        ASSERT_EQ(vd_init(folder.c_str()), 0) << c.step;
        fill(++gen, 3, 2);
        save_step_fault = fail_step;
        failing = c.step;
        EXPECT_EQ(save_all(0), c.result) << c.step;
        failing = nullptr;
        if (!c.saved) {
            EXPECT_TRUE(db_has_unsaved_changes()) << c.step;
        }
        EXPECT_EQ(read_file("elements.xml"), before[2]) << c.step;
        EXPECT_FALSE(exists("elements.tmp") && !c.saved) << c.step;
        EXPECT_FALSE(exists("queue.tmp") && !c.saved) << c.step;
        if (!c.saved) {
            for (int i = 0; i < 3; i++) EXPECT_EQ(read_file(files[i]), before[i]) << c.step << " " << files[i];
            EXPECT_FALSE(exists("save.commit")) << c.step;
            EXPECT_EQ(vd_deinit(0), 0) << c.step;  // the retry saves
        } else if (c.then_save) {
            EXPECT_TRUE(exists("save.commit")) << c.step;
            fill(++gen, 3, 2);
            EXPECT_EQ(save_all(0), 0) << c.step;
            EXPECT_FALSE(exists("save.commit")) << c.step;
            EXPECT_EQ(vd_deinit(1), 0) << c.step;
        } else {
            EXPECT_EQ(vd_deinit(1), 0) << c.step;
        }
        ASSERT_EQ(vd_init(folder.c_str()), 0) << c.step;
        EXPECT_EQ(generation_of(3, 2), gen) << c.step;
        for (const char* left : {"save.commit", "queue.tmp", "elements.tmp"}) EXPECT_FALSE(exists(left)) << c.step;
        ASSERT_EQ(vd_deinit(0), 0);
    }

    // A committed save that still cannot be put in place stops the open and
    // is left waiting; once the fault is gone, the open finishes it.
    save_step_fault = fail_step;
    failing = "elements.bin";
    ++gen;
    EXPECT_EQ(in_child([&] {
                  if (vd_init(folder.c_str()) != 0) return 1;
                  fill(gen, 3, 2);
                  return save_all(0);  // and the process ends
              }),
              2);
    EXPECT_TRUE(exists("save.commit"));
    EXPECT_EXIT(vd_init(folder.c_str()), ::testing::ExitedWithCode(1), "holds a save that cannot be put in place");
    EXPECT_TRUE(exists("save.commit"));
    EXPECT_FALSE(exists("lockfile"));
    failing = nullptr;
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(3, 2), gen);
    EXPECT_FALSE(exists("save.commit"));
    EXPECT_EQ(vd_deinit(0), 0);
}

// A file of the folder that exists but cannot be read stops the open: taken
// as missing or empty, it would be replaced by the next save.
TEST_F(DbFolder, AFileThatCannotBeReadStopsTheOpen) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(vd_deinit(0), 0);
    for (const char* name : {"queue.txt", "elements.bin", "elements.xml"}) {
        std::string kept = read_file(name);
        ASSERT_EQ(unlink(path(name).c_str()), 0);
        ASSERT_EQ(mkdir(path(name).c_str(), 0777), 0);
        std::string inside = std::string(name) + "/x";
        std::ofstream(path(inside.c_str())) << "x";
        EXPECT_EXIT(vd_init(folder.c_str()), ::testing::ExitedWithCode(1),
                    std::string("FATAL ERROR: cannot read ") + name)
            << name;
        EXPECT_FALSE(exists("lockfile")) << name;
        EXPECT_TRUE(exists(inside.c_str())) << name;
        ASSERT_EQ(unlink(path(inside.c_str()).c_str()), 0);
        ASSERT_EQ(rmdir(path(name).c_str()), 0);
        std::ofstream(path(name), std::ios::binary) << kept;
    }
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(3, 2), 1);
    EXPECT_EQ(vd_deinit(0), 0);
}

// The open reads queue.txt after elements.bin: the categories, their ids
// and the queued items come out as reading the two files one after the
// other makes them, a category both files name being one.
TEST_F(DbFolder, QueueReadAfterTheItemFile) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    int german = find_or_add_cat("German", -1);
    int verbs = find_or_add_cat("Verbs", german);
    addTestItem(1000000, "Haus", "house", german);
    addTestItem(1000001, "gehen", "go", verbs);
    mark_db_modified();
    ASSERT_EQ(vd_deinit(0), 0);
    std::ofstream(path("queue.txt"), std::ios::binary)
        << "<category name=\"French\">\n<q>maison</q>\n<a>house</a>\n</category>\n"
           "<category name=\"German\">\n<category name=\"Verbs\">\n<hs>\n<q>sehen</q>\n<a>see</a>\n"
           "<q>laufen</q>\n<a>run</a>\n</hs>\n</category>\n"
           "<category name=\"Nouns\">\n<sstick=1000000>\n<q>Hund</q>\n<a>dog</a>\n</category>\n</category>\n"
           "<q>outside</q>\n<a>o</a>\n";

    // Categories with ids counted from the first, items and queued items.
    auto state = [] {
        std::string out;
        for (int c = 0; c < categories_count; c++)
            out += std::string(categories[c]->name) + " parent " + std::to_string(categories[c]->parent) + " id " +
                   std::to_string(categories[c]->id - categories[0]->id) + "\n";
        for (elem* e = next_elem(nullptr); e; e = next_elem(e))
            out += std::string(e->q) + " in " + std::to_string(e->ctgr) + "\n";
        for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q))
            out += std::string(q->q) + " in " + std::to_string(q->ctgr) + " id " + std::to_string(q->id) + " sticks " +
                   std::to_string(q->hstick) + "/" + std::to_string(q->sstick) + "\n";
        return out;
    };
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    std::string opened = state();
    ASSERT_EQ(vd_deinit(1), 0);
    clear_items();
    ASSERT_EQ(load_bin(path("elements.bin").c_str()), 0);
    EXPECT_EQ(append_queue(path("queue.txt").c_str(), 0), 5);
    EXPECT_EQ(opened, state());
    EXPECT_EQ(opened.substr(0, opened.find("Haus")), "root parent 0 id 0\nGerman parent 1 id 1\nVerbs parent 1 id 2\n"
                                                     "French parent 3 id 3\nNouns parent 1 id 4\n")
        << opened;
    EXPECT_NE(opened.find("sehen in 2 id 2 sticks 3/0\nlaufen in 2 id 3 sticks 0/0\nHund in 4 id 4 sticks 0/1000000\n"
                          "outside in 0 id 5"),
              std::string::npos)
        << opened;
}

// An elements.bin followed by a run of zero bytes holds records no save
// writes: it is damaged, elements.xml is read instead, and the damaged file
// is kept beside its name when the next save replaces it.
TEST_F(DbFolder, AZeroTailedItemFileIsDamaged) {
    save_two_generations();
    std::string damaged = read_file("elements.bin") + std::string(4 << 20, '\0');
    std::ofstream(path("elements.bin"), std::ios::binary) << damaged;
    const time_t noon = 1796644800;
    set_mtime("elements.bin", noon + 100);
    set_mtime("elements.xml", noon);

    std::string log = capture_log([&] { ASSERT_EQ(vd_init(folder.c_str()), 0); });
    EXPECT_EQ(generation_of(4, 0), 1);
    EXPECT_NE(log.find("holds an item record without an id"), std::string::npos) << log;
    EXPECT_FALSE(exists("elements.bin.damaged"));
    fill(3, 4, 0);
    ASSERT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(read_file("elements.bin.damaged"), damaged);
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(4, 0), 3);
    ASSERT_EQ(vd_deinit(0), 0);

    // Without elements.xml there is nothing to fall back on: a message, not
    // millions of empty items.
    std::ofstream(path("elements.bin"), std::ios::binary) << damaged;
    unlink(path("elements.xml").c_str());
    EXPECT_EXIT(vd_init(folder.c_str()), ::testing::ExitedWithCode(1), "FATAL ERROR: cannot read elements.bin");
}

// Records a reader has to skip are logged with their number and file, and
// the damaged file is kept under a name that says so before the first save
// that replaces it (a save that leaves it alone keeps nothing).
TEST_F(DbFolder, SkippedRecordsAreLoggedAndTheDamagedFileKept) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(vd_deinit(0), 0);

    // A queue whose last question lost its answer, read twice: the second
    // copy gets the next free name.
    for (const char* kept : {"queue.txt.damaged", "queue.txt.damaged-2"}) {
        std::ofstream(path("queue.txt"), std::ios::app) << "<q>cut off\n";
        std::string damaged = read_file("queue.txt");
        std::string log = capture_log([&] { ASSERT_EQ(vd_init(folder.c_str()), 0); });
        EXPECT_EQ(generation_of(3, 2), 1);
        EXPECT_NE(log.find("1 damaged record(s) skipped while reading " + path("queue.txt")), std::string::npos) << log;
        fill(1, 3, 2);
        ASSERT_EQ(save_elements(1), 0);
        EXPECT_FALSE(exists(kept));
        ASSERT_EQ(save_all(0), 0);
        EXPECT_EQ(read_file(kept), damaged);
        fill(1, 3, 2);
        ASSERT_EQ(save_all(0), 0);  // kept once only
        ASSERT_EQ(vd_deinit(0), 0);
    }
    EXPECT_FALSE(exists("queue.txt.damaged-3"));

    // An item saved without an id in a hand-edited elements.xml.
    std::string xml = read_file("elements.xml");
    size_t id = xml.find(" id=\"1000001\"");
    ASSERT_NE(id, std::string::npos);
    std::string damaged = xml.erase(id, 13);
    std::ofstream(path("elements.xml"), std::ios::binary) << damaged;
    set_mtime("elements.xml", vd_now() + 100);
    std::string log = capture_log([&] { ASSERT_EQ(vd_init(folder.c_str()), 0); });
    EXPECT_EQ(elem_count, 2);
    EXPECT_NE(log.find("1 damaged record(s) skipped while reading " + path("elements.xml")), std::string::npos) << log;
    mark_db_modified();
    ASSERT_EQ(vd_deinit(0), 0);
    EXPECT_EQ(read_file("elements.xml.damaged"), damaged);
}

// A text longer than the item limit is cut on reading; the file that held it
// whole is kept beside its name before the first save over it, and the log
// says how many texts were cut in which file: error.log of the folder, once
// it is open, as well as standard error at once.
TEST_F(DbFolder, CutTextsAreLoggedAndTheWholeFileKept) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    std::string whole(9000, 'w');
    elem* item = next_elem(nullptr);
    free(item->q);
    item->q = xstrdup(whole.c_str());
    for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q)) {
        free(q->q);
        q->q = xstrdup(whole.c_str());
    }
    ASSERT_EQ(save_all(0), 0);
    ASSERT_EQ(vd_deinit(1), 0);
    const char* files[] = {"elements.bin", "elements.xml", "queue.txt"};
    std::vector<std::string> saved;
    for (const char* name : files) saved.push_back(read_file(name));

    struct {
        const char* itemFile;  // the item file the open reads
        const char* otherFile;
    } cases[] = {{"elements.bin", "elements.xml"}, {"elements.xml", "elements.bin"}};
    for (auto& c : cases) {
        for (size_t i = 0; i < saved.size(); i++) {
            std::ofstream(path(files[i]), std::ios::binary) << saved[i];
            unlink((path(files[i]) + ".damaged").c_str());
        }
        unlink(path("error.log").c_str());
        if (std::string(c.itemFile) == "elements.xml") set_mtime("elements.xml", vd_now() + 100);
        std::string log = capture_log([&] { ASSERT_EQ(vd_init(folder.c_str()), 0); });
        EXPECT_EQ(read_file("error.log"), log) << "error.log holds what the open told, each message once, in order";
        for (auto& cut : {std::make_pair(c.itemFile, 1), std::make_pair("queue.txt", 2)})
            EXPECT_NE(log.find(std::to_string(cut.second) + " text(s) longer than the limit of 8191 bytes cut while "
                               "reading " + path(cut.first)),
                      std::string::npos)
                << c.itemFile << "\n" << log;
        EXPECT_EQ(log.find(path(c.otherFile)), std::string::npos) << log;
        int cutItems = 0, cutQueued = 0;
        for (elem* e = next_elem(nullptr); e; e = next_elem(e)) cutItems += e->q == whole.substr(0, 8191);
        for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q)) cutQueued += q->q == whole.substr(0, 8191);
        EXPECT_EQ(cutItems, 1) << c.itemFile;
        EXPECT_EQ(cutQueued, 2) << c.itemFile;
        mark_db_modified();
        ASSERT_EQ(vd_deinit(0), 0);
        for (size_t i = 0; i < saved.size(); i++) {
            std::string kept = std::string(files[i]) + ".damaged";
            if (files[i] == c.otherFile)
                EXPECT_FALSE(exists(kept.c_str())) << kept;
            else  // compared whole, not printed: each file holds 9000-byte texts
                EXPECT_TRUE(read_file(kept.c_str()) == saved[i]) << kept << " is not the file as it was read";
        }
    }
}

// Memory that runs out in the middle of reading ends the process with a
// message, as the engine's own allocations do.
TEST_F(DbFolder, RunningOutOfMemoryEndsWithAMessage) {
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EXIT(handler(), ::testing::ExitedWithCode(1), "Out of memory");
    EXPECT_EQ(vd_deinit(0), 0);
}

// ------------------------------------------------------ saves in the background

// Waits until cond holds, at most patienceMs; whether it held.
template <class Cond>
bool eventually(Cond cond) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
         std::chrono::steady_clock::now() < end; usleep(1000))
        if (cond()) return true;
    return cond();
}

// Which of the generations 1 to 9 the folder's file holds texts of, as a
// string of digits ("2", "23").
std::string generations_in(const std::string& bytes) {
    std::string found;
    for (char g = '1'; g <= '9'; g++)
        if (bytes.find(std::string("gen ") + g) != std::string::npos) found += g;
    return found;
}

// A save in the background writes the database as it was when it began,
// while the caller goes on changing it; its outcome is taken once, and the
// next save writes the changes.
TEST_F(DbFolder, ASaveInTheBackgroundWritesTheStateOfItsStart) {
    TempDir marks;
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(save_all(0), 0);
    fill(2, 3, 2);
    heldSave::holdAt("elements.bin", marks.slashed());
    background_save_start(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
    ASSERT_TRUE(eventually(heldSave::reached));
    int failed = -1;
    EXPECT_EQ(background_save_outcome(&failed, false), 0) << "still writing";
    fill(3, 3, 2);
    heldSave::release();
    ASSERT_EQ(background_save_outcome(&failed, true), 1);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(background_save_outcome(&failed, true), -1) << "taken once";
    for (const char* name : {"elements.bin", "elements.xml", "queue.txt"})
        EXPECT_EQ(generations_in(read_file(name)), "2") << name;

    save_step_fault = nullptr;
    background_save_start(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
    ASSERT_EQ(background_save_outcome(&failed, true), 1);
    EXPECT_EQ(failed, 0);
    for (const char* name : {"elements.bin", "elements.xml", "queue.txt"})
        EXPECT_EQ(generations_in(read_file(name)), "3") << name;
    for (const char* left : {"elements.tmp", "queue.tmp"}) EXPECT_FALSE(exists(left)) << left;
}

// The save's child keeps of this process's descriptors only the standard
// three and the folder's lock, whether close_range closes the rest or, where
// the kernel has none, the list in /proc/self/fd does.
TEST_F(DbFolder, TheSavesChildKeepsNoDescriptorButTheStandardThreeAndTheLock) {
    TempDir marks;
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    int held = open(path("held").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(held, 3);
    for (int missing : {0, 1}) {
        SCOPED_TRACE(missing);
        fill(missing + 1, 3, 2);
        descriptor_closers_missing = missing;
        heldSave::holdAt("elements.bin", marks.slashed());
        background_save_start(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
        descriptor_closers_missing = 0;
        ASSERT_TRUE(eventually(heldSave::reached));
        std::set<int> listed;
        const std::string fds = "/proc/" + ::read_file(marks.file("reached")) + "/fd";
        if (DIR* dir = opendir(fds.c_str())) {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.') listed.insert(atoi(entry->d_name));
            closedir(dir);
        }
        heldSave::release();
        int failed = -1;
        ASSERT_EQ(background_save_outcome(&failed, true), 1);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(listed, (std::set<int>{0, 1, 2, folder_lock_descriptor()})) << fds;
    }
    close(held);
    EXPECT_EQ(vd_deinit(0), 0);
}

// A save in the background that fails reports the parts it did not write,
// whether a step fails, the child is killed or it crashes (a commit of the
// queue and the items whose renames wait counts as failed whole); elements.xml,
// written last, keeps what it held, and the next save writes everything.
TEST_F(DbFolder, AFailedSaveInTheBackgroundReportsItsParts) {
    static const char* failing = nullptr;
    static int signal_at_step = 0;  // 0: the step fails with EIO
    save_step_fault = [](const char* name) {
        if (!failing || strcmp(name, failing) != 0) return 0;
        if (signal_at_step) raise(signal_at_step);
        return EIO;
    };
    struct Case {
        const char* step;
        int signal;
        int parts, failed;
        const char* logged;
    } cases[] = {
        {"elements.bin", 0, BG_SAVE_ITEMS_BIN, BG_SAVE_ITEMS_BIN, "cannot rename"},
        {"elements.bin", 0, BG_SAVE_ITEMS_BIN | BG_SAVE_QUEUE, BG_SAVE_ITEMS_BIN | BG_SAVE_QUEUE, "wait in"},
        {"elements.xml", 0, BG_SAVE_ITEMS | BG_SAVE_QUEUE, BG_SAVE_ITEMS, "cannot rename"},
        {"elements.bin", SIGKILL, BG_SAVE_ITEMS | BG_SAVE_QUEUE, BG_SAVE_ITEMS | BG_SAVE_QUEUE, "ended by signal 9"},
        {"elements.xml", SIGSEGV, BG_SAVE_ITEMS, BG_SAVE_ITEMS, "ended with status 1"},
    };
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(save_all(0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.signal));
        unlink(path("error.log").c_str());
        std::string xml = read_file("elements.xml");
        fill(2, 3, 2);
        failing = c.step;
        signal_at_step = c.signal;
        background_save_start(c.parts);
        int failed = -1;
        ASSERT_EQ(background_save_outcome(&failed, true), 1);
        EXPECT_EQ(failed, c.failed);
        EXPECT_NE(read_file("error.log").find(c.logged), std::string::npos) << read_file("error.log");
        EXPECT_EQ(read_file("elements.xml"), xml);
    }
    failing = nullptr;
    background_save_start(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
    int failed = -1;
    ASSERT_EQ(background_save_outcome(&failed, true), 1);
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(vd_deinit(1), 0);
    ASSERT_EQ(vd_init(folder.c_str()), 0);
    EXPECT_EQ(generation_of(3, 2), 2);
    EXPECT_FALSE(exists("elements.tmp"));
}

// Whatever writes or reads the folder's files waits for a save in the
// background under way, then does its own work on top of it: the child is
// held until its parent waits for it.
TEST_F(DbFolder, EverythingOnTheFolderWaitsForASaveInTheBackground) {
    TempDir marks, backups;
    struct Case {
        const char* what;
        std::function<int()> call;
        bool outcome_kept;                // the save's outcome can still be taken afterwards
        std::vector<const char*> written; // the files the call writes, over the child's
    } cases[] = {
        {"save_all", [] { return save_all(0); }, true, {"elements.bin", "elements.xml", "queue.txt"}},
        {"save_elements", [] { return save_elements(0); }, true, {"elements.bin", "elements.xml"}},
        {"save_queue", [] { return save_queue(); }, true, {"queue.txt"}},
        {"make_backup_zip", [&] { return make_backup_zip(backups.slashed().c_str()); }, true, {}},
        {"vd_deinit", [] { return vd_deinit(0); }, false, {"elements.bin", "elements.xml", "queue.txt"}},
    };
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(save_all(0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill(2, 3, 2);
        heldSave::holdAt("elements.bin", marks.slashed(), heldSave::until::parentWaits);
        background_save_start(BG_SAVE_ITEMS | BG_SAVE_QUEUE);
        ASSERT_TRUE(eventually(heldSave::reached));
        fill(3, 3, 2);
        EXPECT_EQ(c.call(), 0);
        EXPECT_TRUE(heldSave::parentWaited());
        int failed = -1;
        EXPECT_EQ(background_save_outcome(&failed, false), c.outcome_kept ? 1 : -1);
        if (c.outcome_kept) {
            EXPECT_EQ(failed, 0);
        }
        for (const char* name : {"elements.bin", "elements.xml", "queue.txt"}) {
            bool over = std::find(c.written.begin(), c.written.end(), std::string(name)) != c.written.end();
            EXPECT_EQ(generations_in(read_file(name)), over ? "3" : "2") << name;
        }
    }
}

// A damaged file is kept once, by the first save that replaces it, in the
// foreground or in the background: a process that saved in the background
// learns from its child what the child kept.
TEST_F(DbFolder, ADamagedFileIsKeptOnceBySavesInTheBackgroundToo) {
    struct Case {
        const char* name;
        int parts;
        bool background;
    } cases[] = {
        {"queue.txt", BG_SAVE_QUEUE, false},
        {"queue.txt", BG_SAVE_QUEUE, true},
        {"elements.xml", BG_SAVE_ITEMS, true},
    };
    ASSERT_EQ(vd_init(folder.c_str()), VD_NEW_DATABASE);
    fill(1, 3, 2);
    ASSERT_EQ(vd_deinit(0), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.background ? " in the background" : ""));
        std::string kept = std::string(c.name) + ".damaged";
        if (std::string(c.name) == "queue.txt") {
            std::ofstream(path("queue.txt"), std::ios::app) << "<q>cut off\n";
        } else {
            std::string xml = read_file("elements.xml");
            size_t id = xml.find(" id=\"1000001\"");
            ASSERT_NE(id, std::string::npos);
            std::ofstream(path("elements.xml"), std::ios::binary) << xml.erase(id, 13);
            set_mtime("elements.xml", vd_now() + 100);
        }
        std::string damaged = read_file(c.name);
        capture_log([&] { ASSERT_EQ(vd_init(folder.c_str()), 0); });
        for (int save = 0; save < 2; save++) {
            fill(1, 3, 2);
            if (c.background) {
                background_save_start(c.parts);
                int failed = -1;
                ASSERT_EQ(background_save_outcome(&failed, true), 1);
                EXPECT_EQ(failed, 0);
            } else {
                EXPECT_EQ(save_parts(c.parts), 0);
            }
            EXPECT_EQ(read_file(kept.c_str()), damaged) << "save " << save;
        }
        ASSERT_EQ(save_all(0), 0);
        ASSERT_EQ(vd_deinit(0), 0);
        EXPECT_FALSE(exists((kept + "-2").c_str()));
        unlink(path(kept.c_str()).c_str());
    }
}

// Per list: the generation every learning item's and every queued item's
// text carries, -1 for a list whose texts disagree or whose count is wrong.
void list_generations(int items, int queued, int* items_gen, int* queue_gen) {
    auto of = [](const char* a, int* gen) {
        int g = strncmp(a, "gen ", 4) == 0 ? atoi(a + 4) : -1;
        if (*gen == -2 || *gen == g) *gen = g;
        else *gen = -1;
    };
    *items_gen = *queue_gen = -2;
    int seen = 0;
    for (elem* e = next_elem(nullptr); e; e = next_elem(e), seen++) of(e->a, items_gen);
    if (seen != items) *items_gen = -1;
    seen = 0;
    for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q), seen++) of(q->a, queue_gen);
    if (seen != queued) *queue_gen = -1;
}

// Waits until no process holds the folder's lock any more: a save's child
// killed with its program has gone.
bool lock_released(const std::string& lockfile) {
    return eventually([&] {
        int fd = open(lockfile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT;
        bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return free;
    });
}

// The program and its save in the background killed together at a random
// moment: each file of the folder holds a whole list, never older than the
// last save the program was told was done, while the program changed the
// database during every save; the items and the queue come from one save.
TEST_F(DbFolder, KilledWithItsSaveInTheBackgroundTheFolderKeepsWhatWasReported) {
    const int items = 1500, queued = 300, kills = 20;
    start_generation_zero(items, queued);

    vd_seed_random(20261216);
    int last = 0;
    for (int k = 0; k < kills; k++) {
        SCOPED_TRACE("kill " + std::to_string(k));
        int parts = rand() % 3 == 0 ? BG_SAVE_ITEMS_BIN | BG_SAVE_QUEUE : BG_SAVE_ITEMS | BG_SAVE_QUEUE;
        int reported = last_report_before_a_kill([&](int reports) {
            if (vd_init(folder.c_str()) != 0) _exit(3);
            int items_gen, queue_gen;
            list_generations(items, queued, &items_gen, &queue_gen);
            if (items_gen < 0 || queue_gen < 0) _exit(4);
            int gen = std::max(items_gen, queue_gen);
            fill(++gen, items, queued);
            for (;;) {
                int saving = gen;
                background_save_start(parts);
                fill(++gen, items, queued);
                int failed = -1;
                if (background_save_outcome(&failed, true) != 1 || failed) _exit(5);
                if (write(reports, &saving, sizeof saving) != sizeof saving) _exit(6);
            }
        });
        ASSERT_GT(reported, 0);
        ASSERT_TRUE(lock_released(path("lockfile")));

        ASSERT_EQ(vd_init(folder.c_str()), 0);
        int items_gen, queue_gen;
        list_generations(items, queued, &items_gen, &queue_gen);
        EXPECT_GE(items_gen, reported) << "items mixed, lost or stale";
        EXPECT_GE(queue_gen, reported) << "queue mixed, lost or stale";
        EXPECT_EQ(items_gen, queue_gen) << "the items and the queue of two saves";
        ASSERT_GT(reported, last);
        last = reported;
        ASSERT_EQ(vd_deinit(1), 0);
    }
}

}  // namespace
