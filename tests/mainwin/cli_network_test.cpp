// The program's network options run against the standalone test server:
// a database exported from one folder and imported into another copy of it,
// the outcomes that count as done, and failures that end with status 1.
#include "program_fixture.h"
#include <cstdio>

namespace {

class CliNetwork : public ProgramTest {
protected:
    static std::string le_float(float f) {
        uint32_t bits;
        memcpy(&bits, &f, 4);
        std::string s;
        for (int k = 0; k < 4; k++) s.push_back((char)(bits >> (8 * k)));
        return s;
    }

    pid_t server_pid = -1;
    int port = 0;

    void TearDown() override {
        stop_server();
        ProgramTest::TearDown();
    }

    // Starts the standalone server for the account alice/secret and reads
    // the port it listens on from its first line.
    void start_server() {
        std::string server_dir = base + "/server";
        ASSERT_EQ(mkdir(server_dir.c_str(), 0777), 0);
        int out[2];
        ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
        std::string binary = test_server();
        server_pid = fork();
        if (server_pid == 0) {
            dup2(out[1], 1);
            execl(binary.c_str(), binary.c_str(), "--folder", server_dir.c_str(), "--user", "alice:secret",
                  (char*)nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        pollfd pfd = {out[0], POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&pfd, 1, 10000) > 0) {
            char buf[256];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, n);
        }
        close(out[0]);
        ASSERT_EQ(sscanf(line.c_str(), "listening on 127.0.0.1:%d", &port), 1) << line;
    }

    void stop_server() {
        if (server_pid <= 0) return;
        kill(server_pid, SIGTERM);
        int status;
        waitpid(server_pid, &status, 0);
        server_pid = -1;
    }

    void write_settings(const char* password) {
        write_file(settings, std::string("[Network]\nlogin=alice\npassword=") + password + "\n");
    }

    RunResult run_against(int server_port, const std::string& db, std::vector<std::string> args) {
        return run(with_folder(db, args), "", {{"TESSAVORAN_SERVER", "127.0.0.1:" + std::to_string(server_port)}});
    }

    // A small database unlike the sample, begun at start.
    std::string make_other(const char* name, time_t start) {
        return make_database(name, [start] {
            time_of_start = start;
            find_or_add_cat("Elsewhere", 0);
            add_item(500, "other q", "other a", 1);
        });
    }
};

TEST_F(CliNetwork, ExportFromOneFolderImportIntoAnother) {
    start_server();
    write_settings("secret");
    std::string a = make_sample("a");
    // Another copy of the same database, which has gone its own way.
    std::string b = make_other("b", SAMPLE_START);
    // A database of its own, which an import must not overwrite.
    std::string c = make_other("c", SAMPLE_START + 86400);

    // A deletion that fails does not count once a synchronisation ran.
    RunResult r = run_against(port, a, {"--delete-item", "101,999", "--network-export"});
    EXPECT_EQ(r.out, "OK, done\n") << r.err;
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Element with id=999 cannot be found."), std::string::npos);

    FolderContents c_before = contents(c);
    r = run_against(port, c, {"--network-import"});
    EXPECT_EQ(r.out, "Unknown error (-" + std::to_string(SAMPLE_START) + ")\n") << r.err;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contents(c) == c_before);

    r = run_against(port, b, {"--network-import"});
    EXPECT_EQ(r.out, "OK, done\n") << r.err;
    EXPECT_EQ(r.status, 0);
    FolderContents from = contents(a), to = contents(b);
    EXPECT_EQ(from.items.count(101), 0u);
    EXPECT_EQ(from.items.size(), 4u);
    EXPECT_TRUE(from == to);
    EXPECT_FALSE(exists(b + "lockfile"));

    // Both copies equal: the automatic synchronisation has nothing to do.
    r = run_against(port, b, {"--network-sync"});
    EXPECT_EQ(r.out, "OK, done (database is already synced)\n") << r.err;
    EXPECT_EQ(r.status, 0);

    // A change made later in A travels to B through two automatic runs, the
    // first copying up, the second down. Changes are stamped by the second.
    sleep(2);
    r = run_against(port, a, {"--reset-item", "102", "--network-sync"});
    EXPECT_EQ(r.out, "OK, done\n") << r.err;
    EXPECT_EQ(r.status, 0);
    r = run_against(port, b, {"--network-sync"});
    EXPECT_EQ(r.out, "OK, done\n") << r.err;
    EXPECT_EQ(r.status, 0);
    from = contents(a);
    to = contents(b);
    EXPECT_EQ(from.items.count(102), 0u);
    EXPECT_EQ(from.queue.size(), 3u);
    EXPECT_TRUE(from == to);
}

// The network's own data travels with the database: what the user's grading
// taught the network in one folder arrives in the other unchanged.
TEST_F(CliNetwork, WeightsAndTrainingCasesTravelFromOneFolderToAnother) {
    start_server();
    write_settings("secret");
    std::string a = make_sample("a");
    std::string b = make_other("b", SAMPLE_START);
    // Weights unlike the built-in ones, and cases that the clean-up before an
    // export keeps as they are (distinct, ordered, no grade they contradict).
    std::string weights, cases;
    for (int i = 0; i < 160; i++) weights += le_float(0.25f * (float)(i % 13) - 1.5f);
    for (int i = 0; i < 3; i++)
        for (float v : {0.5f - 0.1f * (float)i, 0.5f, 0.125f, 0.6f, 0.55f}) cases += le_float(v);
    write_file(a + "weights.bin", weights);
    write_file(a + "user_cases.bin", cases);
    write_file(b + "user_cases.bin", cases.substr(0, 20));

    RunResult r = run_against(port, a, {"--network-export"});
    EXPECT_EQ(r.out, "OK, done\n") << r.err;
    r = run_against(port, b, {"--network-import"});
    EXPECT_EQ(r.out, "OK, done\n") << r.err;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(a + "weights.bin"), weights);
    EXPECT_EQ(read_file(a + "user_cases.bin"), cases);
    EXPECT_EQ(read_file(b + "weights.bin"), weights);
    EXPECT_EQ(read_file(b + "user_cases.bin"), cases);
}

// The synchronisation's outcome decides the status, whatever the item
// operations did.
TEST_F(CliNetwork, FailedSynchronisationEndsWithStatusOne) {
    start_server();
    std::string db = make_sample();
    struct Case {
        const char* password;
        int port;
        const char* option;
        const char* line;
    } cases[] = {
        {"secret", port, "--network-import", "No DB on server\n"},
        {"wrong", port, "--network-export", "Authorization problem\n"},
        {"secret", 1, "--network-sync", "Connection problem\n"},
        // Too long to be sent whole: refused before a connection is even tried.
        {"secret-far-too-long", 1, "--network-export", "Authorization problem\n"},
    };
    for (auto& c : cases) {
        write_settings(c.password);
        RunResult r = run_against(c.port, db, {"--delete-item", "105", c.option});
        EXPECT_EQ(r.out, c.line) << r.err;
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.err.find("password") != std::string::npos, strlen(c.password) > 15) << r.err;
        EXPECT_FALSE(exists(db + "lockfile"));
    }
    // The deletion of the first run was saved all the same.
    EXPECT_EQ(contents(db).items.count(105), 0u);
}

}  // namespace
