// The words of a command setting, split without a shell, and a word quoted so
// that it reads back as itself; a program started in the background starts
// with the signals as a shell would give them and with no descriptor of
// this process.
#include "engine/spawn.h"
#include "engine/descriptors.h"
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "patience.h"
#include "signal_masks.h"
#include "temp_dir.h"

TEST(CommandWords, SplitAtBlanksOutsideQuotes) {
    struct {
        const char* setting;
        std::vector<std::string> words;
    } cases[] = {
        {"mplayer", {"mplayer"}},
        {"  mplayer \t-really-quiet  -ao null ", {"mplayer", "-really-quiet", "-ao", "null"}},
        {"\"/opt/My Player/play\" -q", {"/opt/My Player/play", "-q"}},
        {"'/opt/a \"b\"/play' --x='1 2'", {"/opt/a \"b\"/play", "--x=1 2"}},
        {"play \"\" ''", {"play", "", ""}},
        {"a\"b c\"d", {"ab cd"}},
        {"/opt/x\\ y", {"/opt/x\\", "y"}},  // a backslash is an ordinary character
        {"\"open to the end", {"open to the end"}},
        {"", {}},
        {" \t ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(commandWords(c.setting), c.words) << c.setting;
}

TEST(CommandWords, AQuotedWordReadsBackAsItself) {
    for (std::string word : {"/usr/bin/mplayer", "/opt/My Player/play", "", "a\"b", "it's", "tab\there", "\"'\"'"}) {
        std::string setting = quotedCommandWord(word) + " -q";
        EXPECT_EQ(commandWords(setting), (std::vector<std::string>{word, "-q"})) << setting;
    }
    EXPECT_EQ(quotedCommandWord("/usr/bin/mplayer"), "/usr/bin/mplayer");
    EXPECT_EQ(quotedCommandWord("/opt/My Player/play"), "\"/opt/My Player/play\"");
}

// This process ignores SIGPIPE (for its sockets) and SIGXFSZ (its writes
// past the file size limit fail instead), and the thread that starts a
// player or an <exec> command may block signals; the program started finds
// neither: both signals at their default actions, nothing blocked. The
// program started copies its own state from /proc; a shell would not do,
// as it empties its mask itself.
TEST(SpawnDetached, TheProgramStartsWithDefaultActionsAndNoSignalBlocked) {
    TempDir tmp;
    const std::string answer = tmp.file("signals");
    struct sigaction ignore {}, pipeBefore {}, sizeBefore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &pipeBefore), 0);
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &sizeBefore), 0);
    sigset_t blocked, maskBefore;
    sigemptyset(&blocked);
    for (int sig : {SIGTERM, SIGUSR1, SIGCHLD}) sigaddset(&blocked, sig);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &maskBefore), 0);
    const bool started = spawnDetached({"cp", "/proc/self/status", answer}, SPAWN_SILENT);
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
    sigaction(SIGPIPE, &pipeBefore, nullptr);
    sigaction(SIGXFSZ, &sizeBefore, nullptr);
    ASSERT_TRUE(started);

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    std::string status;
    while (std::chrono::steady_clock::now() < end && (status = read_file(answer)).find("\nSigCgt:") == std::string::npos)
        usleep(10000);
    ASSERT_NE(status.find("SigBlk:"), std::string::npos) << status;
    EXPECT_FALSE(maskHas(statusMask(status, "SigIgn:"), SIGPIPE)) << "SIGPIPE is ignored in the program";
    EXPECT_FALSE(maskHas(statusMask(status, "SigIgn:"), SIGXFSZ)) << "SIGXFSZ is ignored in the program";
    EXPECT_EQ(statusMask(status, "SigBlk:"), 0ULL) << "signals blocked in the program";
}

// Descriptors this process holds without close-on-exec (a file, both ends
// of a pipe, one far up the table) stay out of a program it starts, however
// the kernel lets them be closed: by close_range, by the list in
// /proc/self/fd where close_range is missing, by every number up to the
// limit where that list is missing too. The program, a shell, lists its own
// descriptors (from a child, while it waits for it): 0, 1 and 2 alone.
TEST(SpawnDetached, TheProgramFindsNoDescriptorButTheStandardThree) {
    TempDir tmp;
    int file = open(tmp.file("held").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(file, 3);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    int far = dup2(file, 900);
    ASSERT_EQ(far, 900);
    for (int missing : {0, 1, 2}) {
        SCOPED_TRACE(missing);
        descriptor_closers_missing = missing;
        const std::string listed = tmp.file("listed" + std::to_string(missing)), writing = listed + ".tmp";
        // The shell's output goes to the file for good ("exec >"), so that
        // it keeps no copy of its own output's descriptor aside.
        const bool started = spawnDetached(
            {"sh", "-c", "exec > \"$1\"; ls /proc/$$/fd; mv \"$1\" \"$2\"", "sh", writing, listed}, SPAWN_SILENT);
        descriptor_closers_missing = 0;
        ASSERT_TRUE(started);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        while (std::chrono::steady_clock::now() < end && access(listed.c_str(), F_OK) != 0) usleep(1000);
        EXPECT_EQ(read_file(listed), "0\n1\n2\n");
    }
    for (int fd : {file, ends[0], ends[1], far}) close(fd);
}
