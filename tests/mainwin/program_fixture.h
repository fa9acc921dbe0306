// Shared fixture for tests that run the program itself: a temporary folder
// per test, database folders built through the engine's own writers, a
// runner that captures the program's output and status, and a reader that
// loads a folder back for comparison.
#pragma once
#include "engine/categories.h"
#include "engine/dbfolder.h"
#include "engine/engine.h"
#include "engine/items.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "temp_dir.h"
#include "test_database.h"
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <ostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#include "process_state.h"

struct RunResult {
    int status = -1;  // exit status; -1 when the program did not exit normally
    std::string out, err;
};

// What a folder holds, in a form two folders can be compared by.
struct FolderContents {
    struct Item {
        std::string q, a, category;
        std::vector<u32> fields;  // schedule and stick partners
        bool operator==(const Item& o) const {
            return q == o.q && a == o.a && category == o.category && fields == o.fields;
        }
        friend void PrintTo(const Item& i, std::ostream* os) {
            *os << "{" << i.q << ", " << i.a << ", " << i.category << ",";
            for (u32 f : i.fields) *os << " " << f;
            *os << "}";
        }
    };
    std::map<u32, Item> items;     // learning items by id
    std::vector<Item> queue;       // queued items in order
    std::vector<std::string> categories;
    time_t start = 0;
    bool operator==(const FolderContents& o) const {
        return items == o.items && queue == o.queue && categories == o.categories && start == o.start;
    }
};

class ProgramTest : public ::testing::Test {
protected:
    ScopedEnv utc{"TZ", "UTC"};  // the tests' days are UTC calendar days
    TempDir tmp;
    std::string base = tmp.path(), home, settings;

    void SetUp() override {
        engine_reset();
        ASSERT_FALSE(base.empty());
        home = base + "/home";
        settings = base + "/options.ini";
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    }

    void TearDown() override {
        engine_reset();
    }

    static std::string program() { return std::string(TESSAVORAN_TEST_BINARY_DIR) + "/../tessavoran"; }
    static std::string test_server() { return std::string(TESSAVORAN_TEST_BINARY_DIR) + "/tessavoran-test-server"; }

    std::string folder(const char* name) const { return base + "/" + name + "/"; }
    static bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void write_file(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Runs the program with args after the program name, in cwd when given,
    // with HOME in the test's folder and env added. Ends it after 60 seconds.
    // Any sanitizer report of the program fails the test.
    RunResult run(const std::vector<std::string>& args, const std::string& cwd = "",
                  const std::vector<std::pair<std::string, std::string>>& env = {}) const {
        return run_binary(program(), args, cwd, env);
    }

    RunResult run_binary(const std::string& binary, const std::vector<std::string>& args, const std::string& cwd,
                         const std::vector<std::pair<std::string, std::string>>& env) const {
        RunResult result;
        int out[2], err[2];
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
        pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
            setenv("HOME", home.c_str(), 1);
            for (auto& kv : env) setenv(kv.first.c_str(), kv.second.c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(binary.c_str()));
            for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        close(err[1]);
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        int open_pipes = 2;
        timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        while (open_pipes > 0) {
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            if (now.tv_sec - start.tv_sec > 60) {
                kill(pid, SIGKILL);
                break;
            }
            if (poll(fds, 2, 1000) < 0 && errno != EINTR) break;
            for (int i = 0; i < 2; i++) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
                char buf[4096];
                ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    sinks[i]->append(buf, n);
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    open_pipes--;
                }
            }
        }
        for (auto& f : fds)
            if (f.fd >= 0) close(f.fd);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
        // A sanitizer's report does not always change the exit status.
        EXPECT_EQ(result.err.find("Sanitizer"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("runtime error"), std::string::npos) << result.err;
        return result;
    }

    // A learning item linked as the item loaders link them.
    static void add_item(u32 id, const char* q, const char* a, int ctgr, u16 tmtrpt = 1) {
        elem* e = addTestItem(id, q, a, ctgr, tmtrpt, (u16)(tmtrpt + 2));
        e->livl = e->rllivl = (u16)(tmtrpt + 1);
        e->rp = (u16)(id % 7);
        e->gr = (u16)(id % 6);
        e->sstick = id == 103 ? 102 : 0;
    }

    // The database fill() makes in the new folder name.
    template <class Fill>
    std::string make_database(const char* name, Fill fill) {
        std::string path = folder(name);
        EXPECT_EQ(buildTestDatabase(path, fill), "");
        return path;
    }

    // The start of the sample database; another folder given the same start
    // holds another copy of the same database.
    static const time_t SAMPLE_START = 1700000000;

    // The sample database most tests start from. Categories: 0 "root",
    // 1 "Sciences" and 2 "Physics" under it, 3 another "Physics" under root,
    // 4 "A/B" under root. Items 101-105; queued items get ids 1 and 2.
    std::string make_sample(const char* name = "db") {
        return make_database(name, [] {
            time_of_start = SAMPLE_START;
            int sciences = find_or_add_cat("Sciences", 0);
            int physics = find_or_add_cat("Physics", sciences);
            find_or_add_cat("Physics", 0);
            find_or_add_cat("A/B", 0);
            add_item(101, "q101", "a101", 0);
            add_item(102, "q102", "a102", sciences, 2);
            add_item(103, "q103", "a103", physics, 3);
            add_item(104, "q104", "a104", 0, 4);
            add_item(105, "q105", "a105", 0, 5);
            new_elq("queued one", "answer one", 0);
            new_elq("queued two", "answer two", sciences);
        });
    }

    // Loads a folder in this process and releases it again without writing.
    static FolderContents contents(const std::string& path) {
        FolderContents c;
        int flags = vd_init(path.c_str());
        EXPECT_EQ(flags & (VD_NOT_ACCESSIBLE | VD_LOCKED), 0);
        auto category_path = [](int index) {
            std::string p;
            for (int i = index;; i = get_cat(i)->parent) {
                p = "/" + std::string(get_cat(i)->name) + p;
                if (is_root_cat(i)) break;
            }
            return p;
        };
        for (int i = 0; i < get_cat_count(); i++) c.categories.push_back(category_path(i));
        for (elem* e = next_elem(nullptr); e; e = next_elem(e))
            c.items[e->id] = {e->q, e->a, category_path(e->ctgr),
                              {e->tmtrpt, e->stmtrpt, e->livl, e->rllivl, e->ivl, e->rp, e->gr, e->sstick, e->hstick}};
        for (elem_queue* q = next_elq(nullptr); q; q = next_elq(q))
            c.queue.push_back({q->q, q->a, category_path(q->ctgr), {q->sstick, q->hstick}});
        c.start = time_of_start;
        vd_deinit(1);
        engine_reset();
        return c;
    }

    std::vector<std::string> with_folder(const std::string& path, std::vector<std::string> args) const {
        args.insert(args.begin(), {"-s", settings, "-d", path});
        return args;
    }
};
