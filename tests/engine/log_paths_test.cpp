// The logger's two destinations and line format, and the path helpers,
// including the checked join for names that come from outside and the one
// comparison of paths.
#include "file_fixture.h"
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
bool is_dir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class LogPathsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        vd_set_now(1700000000);  // 2023-11-14 22:13:20 UTC
    }
    void open_folder() {
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", dir.path().c_str());
        database_open = 1;
        log_set_folder(path_to_data_dir);
    }
    TempDir dir;
};
}  // namespace

TEST_F(LogPathsTest, WithNoDatabaseTheLineGoesToStandardError) {
    std::string err = capture_log([] { log_error("hello %d\n", 5); });
    EXPECT_EQ(err, "2023-11-14 22:13:20 1.5.3 hello 5\n");
}

TEST_F(LogPathsTest, WithADatabaseTheLineGoesToTheFileAndBareToStandardError) {
    open_folder();
    std::string err = capture_log([] {
        log_error("first %s\n", "one");
        log_error("second\n");
    });
    EXPECT_EQ(err, "first one\nsecond\n");
    EXPECT_EQ(read_file(dir.path() + "/error.log"),
              "2023-11-14 22:13:20 1.5.3 first one\n2023-11-14 22:13:20 1.5.3 second\n");
}

TEST_F(LogPathsTest, AnUnwritableLogFallsBackToStandardError) {
    open_folder();
    ASSERT_EQ(mkdir((dir.path() + "/error.log").c_str(), 0755), 0);
    std::string err = capture_log([] { log_error("lost?\n"); });
    EXPECT_EQ(err, "2023-11-14 22:13:20 1.5.3 lost?\n");
}

TEST_F(LogPathsTest, ConstructAbsPathNeedsASeparatorAtTheEndOfThePrefix) {
    struct Case {
        const char *prefix, *name, *result;
    } cases[] = {
        {"/a/b/", "c\\d.png", "/a/b/c/d.png"},
        {"C:\\data\\", "x.png", "C:/data/x.png"},
        {"/a/b", "c.png", nullptr},
        {"", "c.png", nullptr},
    };
    for (const Case& c : cases) {
        std::string err = capture_log([&] {
            char* p = constructAbsPath(c.prefix, c.name);
            if (c.result)
                EXPECT_STREQ(p, c.result);
            else
                EXPECT_EQ(p, nullptr);
            free(p);
        });
        if (!c.result) {
            EXPECT_NE(err.find(std::string("prefix(") + c.prefix + ") doesn't end with path-separator(/)"),
                      std::string::npos);
        }
    }
}

TEST_F(LogPathsTest, GetPathFromFnameKeepsTheFolderPart) {
    char* p = getPathFromFname("/x/y/file.png");
    EXPECT_STREQ(p, "/x/y/");
    free(p);
    std::string err = capture_log([] { EXPECT_EQ(getPathFromFname("file.png"), nullptr); });
    EXPECT_NE(err.find("getPathFromFname(file.png), cannot find /.\n"), std::string::npos);
}

TEST_F(LogPathsTest, MakeDirsCreatesTheMissingFoldersOnly) {
    std::string base = dir.path() + "/a";
    ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
    std::ofstream(base + "/keep.txt") << "x";
    make_dirs((base + "/b/c/").c_str());
    EXPECT_TRUE(is_dir(base + "/b/c"));
    EXPECT_EQ(read_file(base + "/keep.txt"), "x");
    struct stat st;
    stat(base.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(create_dirs_for_fname((dir.path() + "/m/n/file.txt").c_str()), 1);
    EXPECT_TRUE(is_dir(dir.path() + "/m/n"));
    EXPECT_FALSE(is_dir(dir.path() + "/m/n/file.txt"));
    EXPECT_EQ(create_dirs_for_fname("plain.txt"), 1);
    EXPECT_EQ(create_dirs_for_fname((base + "/keep.txt/under/file.txt").c_str()), 0);
}

TEST_F(LogPathsTest, FolderFilesByName) {
    open_folder();
    char* p = data_dir_path("elements.bin");
    EXPECT_EQ(std::string(p), dir.path() + "/elements.bin");
    EXPECT_EQ(file_exists(p), 0);
    EXPECT_EQ(data_file_mtime("elements.bin"), 0);
    std::ofstream(p) << "data";
    EXPECT_EQ(file_exists(p), 1);
    struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    utimensat(AT_FDCWD, p, times, 0);
    EXPECT_EQ(data_file_mtime("elements.bin"), 1600000000);
    free(p);
}

TEST_F(LogPathsTest, SafeJoinRefusesNamesThatLeaveTheFolder) {
    ASSERT_EQ(mkdir((dir.path() + "/imgs").c_str(), 0755), 0);
    ASSERT_EQ(symlink("/tmp", (dir.path() + "/imgs/out").c_str()), 0);
    std::string folder = dir.path() + "/";
    struct Case {
        std::string name;
        const char* joined;  // relative to the folder, or null when refused
    } cases[] = {
        {"a.png", "a.png"},
        {"imgs/new/b.png", "imgs/new/b.png"},
        {"imgs\\c.png", "imgs/c.png"},
        {"x..y/..z", "x..y/..z"},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"..", nullptr},
        {"../x", nullptr},
        {"imgs/../../x", nullptr},
        {"..\\..\\x", nullptr},
        {"imgs/", nullptr},
        {"imgs/out/evil", nullptr},
        {std::string("a\0b", 3), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture_log([&] {
            char* p = safe_join_len(folder.c_str(), c.name.data(), c.name.size());
            if (c.joined)
                EXPECT_EQ(p ? std::string(p) : "(null)", folder + c.joined);
            else
                EXPECT_EQ(p, nullptr);
            free(p);
        });
    }
    char* p = safe_join(dir.path().c_str(), "a.png");
    EXPECT_EQ(std::string(p), folder + "a.png");
    free(p);
}

// Whether a name still holds the file opened by it: the file itself, or
// through a link when links are followed; not once the name is gone or
// holds another file.
TEST_F(LogPathsTest, ANameHoldsTheFileOpenedOnlyWhileItNamesThatFile) {
    const std::string file = dir.file("a.txt"), link = dir.file("link");
    write_file(file, "a");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct Case {
        const char* what;
        std::function<void()> change;  // done to the names before the look
        std::string name;
        bool itself, followed;  // the answers without and with links followed
    } cases[] = {
        {"its own name", [] {}, file, true, true},
        {"a link to it", [] {}, link, false, true},
        {"another file put under the name", [&] { write_file(dir.file("b.txt"), "b"); rename(dir.file("b.txt").c_str(), file.c_str()); }, file, false, false},
        {"the name gone", [&] { unlink(file.c_str()); }, file, false, false},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(name_holds_open_file(c.name.c_str(), fd, false), c.itself) << c.what;
        EXPECT_EQ(name_holds_open_file(c.name.c_str(), fd, true), c.followed) << c.what;
    }
    close(fd);
}

// Runs `check` in a child process with a mount namespace of its own, in
// which `mirror` shows the folder `folder` a second time (a bind mount, as
// a folder reached through two mount points is): its exit status, or -1
// when no such namespace can be had here.
static int withSecondMount(const std::string& folder, const std::string& mirror, const std::function<int()>& check) {
    fflush(nullptr);
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    const pid_t child = fork();
    if (child == 0) {
        // As root a mount namespace alone will do; otherwise a user namespace
        // in which this user is root brings one.
        if (unshare(CLONE_NEWNS) != 0) {
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(255);
            write_file("/proc/self/setgroups", "deny");
            write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n");
            write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
        }
        // Nothing mounted here reaches the machine's own mounts.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folder.c_str(), mirror.c_str(), nullptr, MS_BIND, nullptr) != 0)
            _exit(255);
        _exit(check());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

// A folder opened through a second mount of it is the same folder for the
// checked join: a link inside it that leads to one of its own folders by
// the other mount's path stays inside, as the one comparison of places
// (same device and inode) tells; one that leads out is still refused.
TEST_F(LogPathsTest, SafeJoinTellsTheFolderByTheOneComparisonOfPlaces) {
    const std::string db = dir.path() + "/db", mirror = dir.path() + "/mirror";
    ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((db + "/imgs").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(mirror.c_str(), 0755), 0);
    ASSERT_EQ(symlink((db + "/imgs").c_str(), (db + "/pictures").c_str()), 0);
    ASSERT_EQ(symlink(dir.path().c_str(), (db + "/out").c_str()), 0);
    const int status = withSecondMount(db, mirror, [&] {
        char* inside = safe_join((mirror + "/").c_str(), "pictures/a.png");
        char* outside = safe_join((mirror + "/").c_str(), "out/a.png");
        const int result = (inside ? 0 : 1) | (outside ? 2 : 0);
        free(inside);
        free(outside);
        return result;
    });
    if (status < 0) GTEST_SKIP() << "no mount namespace can be had here";
    EXPECT_EQ(status & 1, 0) << "a link to the folder's own images, by the other mount, is refused";
    EXPECT_EQ(status & 2, 0) << "a link out of the folder is taken";
}

// The one comparison of paths: a folder spelled another way (a final '/',
// "./", "//", "..", a symbolic link to it) is the same folder; a name that
// merely begins with it is not. Paths that name nothing on the disk are
// compared once simplified.
TEST_F(LogPathsTest, PathsNameTheSamePlaceHoweverSpelled) {
    const std::string db = dir.path() + "/db", link = dir.path() + "/link";
    ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((db + "/imgs").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((db + "x").c_str(), 0755), 0);
    ASSERT_EQ(symlink(db.c_str(), link.c_str()), 0);
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {db, db, true},
        {db, db + "/", true},
        {db + "/", db + "//", true},
        {db, db + "/./", true},
        {db, db + "/imgs/..", true},
        {db, link + "/", true},
        {db + "/imgs", link + "//imgs/", true},
        {db, db + "x", false},
        {db, dir.path(), false},
        {"/no/such/db/", "/no/such//db/.", true},
        {"/no/such/db", "/no/such/dbx", false},
        {"/no/such/a/../db", "/no/such/db", true},
    };
    for (const Case& c : cases) EXPECT_EQ(same_path(c.a.c_str(), c.b.c_str()), c.same) << c.a << " | " << c.b;

    struct Entry {
        std::string a, b;
        bool same;
    } entries[] = {
        {db + "/imgs/a.png", link + "/imgs/a.png", true},
        {db + "/imgs/a.png", db + "//imgs/./a.png", true},
        {db + "/a.png", db + "/imgs/../a.png", true},
        {db + "/imgs/a.png", db + "/imgs/data.png", false},
        {db + "/imgs/a.png", db + "/a.png", false},
        {db + "/imgs/a.png", db + "x/imgs/a.png", false},
        {"/no/such/imgs/a.png", "/no/such//imgs/a.png", true},
    };
    for (const Entry& e : entries) EXPECT_EQ(same_entry(e.a.c_str(), e.b.c_str()), e.same) << e.a << " | " << e.b;

    struct Inside {
        std::string path, folder;
        const char* rest;  // null: not inside
    } insides[] = {
        {db + "/imgs/a.png", db + "/", "imgs/a.png"},
        {db + "//imgs/./a.png", db, "imgs/a.png"},
        {link + "/imgs/a.png", db + "/", "imgs/a.png"},
        {db + "/imgs/new/a.png", link, "imgs/new/a.png"},
        {db + "x/a.png", db + "/", nullptr},
        {db + "/../a.png", db + "/", nullptr},
        {db + "/imgs/../../a.png", db + "/", nullptr},
        {db + "/", db + "/", nullptr},
        {"imgs/a.png", db + "/", nullptr},
        {"/no/such/db//imgs/a.png", "/no/such/db/", "imgs/a.png"},
        {"/no/such/dbx/a.png", "/no/such/db/", nullptr},
    };
    for (const Inside& i : insides) {
        std::string rest = "(unchanged)";
        EXPECT_EQ(path_inside(i.path.c_str(), i.folder.c_str(), &rest), i.rest != nullptr)
            << i.path << " in " << i.folder;
        EXPECT_EQ(rest, i.rest ? i.rest : "(unchanged)") << i.path << " in " << i.folder;
    }
    EXPECT_EQ(simplified_path("/a//b/./c/../d/"), "/a/b/d");
    EXPECT_EQ(simplified_path("/../a"), "/a");
    EXPECT_EQ(simplified_path("../a/./"), "../a");
    EXPECT_EQ(simplified_path("a/.."), ".");
}

TEST_F(LogPathsTest, AllocationsAreZeroedCopies) {
    int* z = (int*)xcalloc(4, sizeof(int));
    for (int i = 0; i < 4; i++) EXPECT_EQ(z[i], 0);
    free(z);
    char* s = xstrdup("text");
    EXPECT_STREQ(s, "text");
    free(s);
    free(xmalloc(0));
}
