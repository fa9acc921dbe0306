// Similarity, edit distance, UTF-8 sequence lengths and <exec> commands.
#include "patience.h"
#include "engine/textsim.h"
#include "temp_dir.h"
#include <chrono>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len; k++) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

int distance(const std::string& x, const std::string& y) {
    auto a = decode(x), b = decode(y);
    return edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size());
}

int similar(const std::string& x, const std::string& y) {
    auto a = decode(x), b = decode(y);
    return is_similar(a.data(), (int)a.size(), b.data(), (int)b.size());
}

}  // namespace

TEST(TextSim, EditDistanceOfHandCheckedPairs) {
    struct { const char* a; const char* b; int d; } cases[] = {
        {"", "", 0},
        {"", "abc", 3},
        {"abc", "", 3},
        {"kitten", "sitting", 3},
        {"flaw", "lawn", 2},
        {"abcdefg", "xbcdyfgz", 3},
        {"intention", "execution", 5},
        {"abc", "cba", 2},
        {"gumbo", "gambol", 2},
        {"zażółć", "zazolc", 4},      // four Polish letters, one edit each
        {"żółw", "żółw", 0},
        {"<b>kot</b>", "<u>kot</u>", 2},
    };
    for (auto& c : cases) {
        EXPECT_EQ(distance(c.a, c.b), c.d) << c.a << " / " << c.b;
        EXPECT_EQ(distance(c.b, c.a), c.d) << c.b << " / " << c.a;
    }
}

TEST(TextSim, SimilarityFollowsTheToleranceTable) {
    struct { const char* a; const char* b; int similar; } cases[] = {
        {"abcde", "abcdf", 0},                       // five characters: no edit allowed
        {"abcde", "abcde", 1},
        {"abcdefgh", "abcdefgx", 1},                 // eight: one edit
        {"abcdefgh", "abcdefxy", 0},
        {"abcdefghi", "abcdefghijk", 0},             // lengths 9 and 11
        {"zażółć gęślą", "zazółć gęśla", 1},         // twelve: two edits
        {"zażółć gęślą", "zazółć gęsla", 0},
        {"abcdefghijklmnopqrst", "xbcdxfghxjklxnopqrst", 0},  // twenty, four apart
        {"abcdefghijklmnopqrst", "xbcdxfghxjklmnopqrst", 1},  // twenty, three apart
        {"abcdefghijklmnopqrst", "abcdefghijklmnopq", 1},     // three deletions at the end
        {"abcdefghijklmnopqrst", "abcdefghijklmnop", 0},
    };
    for (auto& c : cases) {
        EXPECT_EQ(similar(c.a, c.b), c.similar) << c.a << " / " << c.b;
        EXPECT_EQ(similar(c.b, c.a), c.similar) << c.b << " / " << c.a;
    }

    struct { int n, m, expect; } lengths[] = {
        {18, 21, 1}, {18, 22, 0}, {5, 6, 1}, {4, 5, 0}, {5, 5, 1}, {11, 12, 1}, {9, 11, 0}, {0, 0, 1},
    };
    for (auto& l : lengths) EXPECT_EQ(could_be_similar(l.n, l.m), l.expect) << l.n << "," << l.m;
}

// The banded test must agree with the full distance for every limit.
TEST(TextSim, BoundedTestAgreesWithFullDistance) {
    srand(7);
    for (int round = 0; round < 3000; round++) {
        std::vector<uint32_t> a(rand() % 12), b(rand() % 12);
        for (auto& c : a) c = 'a' + rand() % 3;
        for (auto& c : b) c = 'a' + rand() % 3;
        int d = edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size());
        for (int k = 0; k <= 6; k++)
            ASSERT_EQ(within_edit_distance(a.data(), (int)a.size(), b.data(), (int)b.size(), k), d <= k ? 1 : 0)
                << "round " << round << " k " << k << " d " << d;
    }
}

TEST(TextSim, Utf8SequenceLengths) {
    struct { std::vector<unsigned char> bytes; int available; int len; } cases[] = {
        {{0x41}, 1, 1},
        {{0xE2, 0x82, 0xAC}, 3, 3},
        {{0xE2, 0x82, 0xAC}, 2, 0},                  // sequence cut short
        {{0xC3, 0x0A}, 2, 0},                        // control byte where a continuation belongs
        {{0xC3, 0x41}, 2, 2},                        // lenient: any byte from 0x20 passes
        {{0xC5, 0xBC}, 2, 2},                        // ż
        {{0x80}, 1, 1},                              // lone continuation byte
        {{0xF0, 0x9F, 0x98, 0x80}, 4, 4},
        {{0xFC, 0x80, 0x80, 0x80, 0x80, 0x80}, 6, 6},
        {{0xFE, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, 7, 0},
        {{0xFF}, 1, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(utf8SeqLength((const char*)c.bytes.data(), c.available), c.len)
            << std::hex << (int)c.bytes[0] << " available " << std::dec << c.available;
}

namespace {

struct ExecDir : ::testing::Test {
    TempDir tmp;
    std::string dir = tmp.path();
    void SetUp() override {
        ASSERT_FALSE(dir.empty());
        alarm(60);  // a command that held up the caller would hang the test
    }
    void TearDown() override {
        alarm(0);
    }
    std::string path(const char* name) { return tmp.file(name); }
    // Commands run in the background: wait (bounded) for the file's expected content.
    std::string wait_for(const std::string& file, const std::string& expect) {
        std::string got;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
             std::chrono::steady_clock::now() < end;) {
            std::ifstream in(file);
            std::stringstream ss;
            ss << in.rdbuf();
            got = ss.str();
            if (got == expect) break;
            usleep(10000);
        }
        return got;
    }
    // A command run in the background: wait (bounded) for the file it makes.
    static void wait_for_file(const std::string& file) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (std::chrono::steady_clock::now() < end && access(file.c_str(), F_OK) != 0) usleep(10000);
    }
    static bool no_children_left() {
        int status;
        return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    }
};

}  // namespace

TEST_F(ExecDir, EveryTagRunsAsOneShellCommand) {
    std::string text = "Pytanie <exec>  printf '%s\\n' \"a;b & c\" > " + path("m1") + "; echo $((2+3)) >> " +
                       path("m1") + "</exec> środek <exec>\techo drugi > " + path("m2") + "</exec> koniec";
    EXPECT_EQ(run_exec_tags(text.c_str(), 1), 2);
    EXPECT_TRUE(no_children_left());
    EXPECT_EQ(wait_for(path("m1"), "a;b & c\n5\n"), "a;b & c\n5\n");
    EXPECT_EQ(wait_for(path("m2"), "drugi\n"), "drugi\n");
}

TEST_F(ExecDir, LongCommandSkippedAndLaterTagsStillRun) {
    std::string skipped = "touch " + path("skipped") + " #";
    std::string body = skipped + std::string(251 - skipped.size(), 'x');
    ASSERT_EQ(body.size(), 251u);
    std::string at_limit = "touch " + path("limit") + " #";
    at_limit += std::string(250 - at_limit.size(), 'y');
    std::string text = "<exec>" + body + "</exec><exec>" + at_limit + "</exec><exec>echo ok > " + path("after") +
                       "</exec><exec>unterminated";
    EXPECT_EQ(run_exec_tags(text.c_str(), 0), 2);
    EXPECT_EQ(wait_for(path("after"), "ok\n"), "ok\n");
    // The commands run detached, in no fixed order: give the other one its time too.
    wait_for_file(path("limit"));
    EXPECT_EQ(access(path("limit").c_str(), F_OK), 0);
    EXPECT_NE(access(path("skipped").c_str(), F_OK), 0);
}

TEST_F(ExecDir, OtherModesRunNothing) {
    std::string text = "<exec>touch " + path("no") + "</exec>";
    EXPECT_EQ(run_exec_tags(text.c_str(), 2), 0);
    EXPECT_EQ(run_exec_tags(text.c_str(), -1), 0);
    EXPECT_EQ(run_exec_tags("no tags at all", 1), 0);
    usleep(200000);
    EXPECT_NE(access(path("no").c_str(), F_OK), 0);
}

// The approver sees each command exactly as it would run and decides it alone.
TEST_F(ExecDir, OnlyApprovedCommandsRun) {
    std::string yes = "touch " + path("yes");
    std::string no = "touch " + path("no");
    std::string text = "<exec> " + no + "</exec> a <exec>" + yes + "</exec>";
    struct Asked {
        std::vector<std::string> commands;
        std::string allowed;
    } asked{{}, yes};
    auto approve = [](const char* command, void* context) {
        Asked* a = static_cast<Asked*>(context);
        a->commands.push_back(command);
        return a->allowed == command ? 1 : 0;
    };
    EXPECT_EQ(run_exec_tags(text.c_str(), 1, approve, &asked), 1);
    EXPECT_EQ(asked.commands, (std::vector<std::string>{no, yes}));
    wait_for_file(path("yes"));
    EXPECT_EQ(access(path("yes").c_str(), F_OK), 0);
    usleep(200000);
    EXPECT_NE(access(path("no").c_str(), F_OK), 0);
}

// The command waits on a pipe that only the test feeds after the call returned,
// so a caller that waited for the command would never get here.
TEST_F(ExecDir, CallerDoesNotWaitForTheCommand) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    std::string text = "<exec>cat " + path("fifo") + " > " + path("out") + "</exec>";
    EXPECT_EQ(run_exec_tags(text.c_str(), 1), 1);
    EXPECT_TRUE(no_children_left());
    int fd = open(path("fifo").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "released\n", 9), 9);
    close(fd);
    EXPECT_EQ(wait_for(path("out"), "released\n"), "released\n");
}

// The command leads a session of its own, so closing the terminal this
// program runs in, or a signal sent to its session, does not end it.
TEST_F(ExecDir, TheCommandRunsInASessionOfItsOwn) {
    // The session is the sixth field of the shell's own stat line; a session
    // leader's is its own id. The answer is moved into place whole.
    std::string text = "<exec>read -r stat < /proc/$$/stat; set -- ${stat##*) }; [ \"$4\" = \"$$\" ] && s=own || "
                       "s=shared; echo $s > " + path("answer") + "; mv " + path("answer") + " " + path("session") +
                       "</exec>";
    EXPECT_EQ(run_exec_tags(text.c_str(), 1), 1);
    wait_for_file(path("session"));
    std::ifstream in(path("session"));
    std::string session;
    std::getline(in, session);
    EXPECT_EQ(session, "own");
}

TEST(StripExecTags, RemovesEveryBlockRunExecTagsWouldStart) {
    struct Case {
        const char* in;
        const char* out;
        int removed;
    } cases[] = {
        {"no tags", "no tags", 0},
        {"a<exec>rm -rf ~</exec>b<exec>x</exec>c", "abc", 2},
        {"<exec>x</exec>", "", 1},
        // A block hidden inside another tag's letters forms a new block once removed.
        {"<ex<exec>y</exec>ec>touch z</exec>!", "!", 2},
        {"kept <exec>unterminated", "kept <exec>unterminated", 0},
        {"</exec> before <exec>", "</exec> before <exec>", 0},
        {"<EXEC>upper case is not a command</EXEC>", "<EXEC>upper case is not a command</EXEC>", 0},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(strip_exec_tags(&text[0]), c.removed) << c.in;
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
}

// A program that ignores SIGCHLD has its children reaped by the system; the
// command still starts and is counted.
TEST_F(ExecDir, StartsWhenChildSignalsAreIgnored) {
    signal(SIGCHLD, SIG_IGN);
    std::string text = "<exec>echo ignored > " + path("sig") + "</exec>";
    EXPECT_EQ(run_exec_tags(text.c_str(), 1), 1);
    EXPECT_EQ(wait_for(path("sig"), "ignored\n"), "ignored\n");
    signal(SIGCHLD, SIG_DFL);
}
