// Detached start of external programs (sound players, viewers, the commands
// of <exec> tags) and the words of a command setting. A double fork leaves
// the program to init, so no child is left to reap; a close-on-exec pipe
// carries a failed exec's errno back, so the caller still learns whether the
// program could be started.
#include "engine/spawn.h"
#include "engine/descriptors.h"
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Between the fork and the exec, where only async-signal-safe calls are
// made: an exec keeps the signals this process ignores (SIGPIPE, for its
// sockets, and SIGXFSZ, whose writes fail instead) and the mask of the
// thread that forked, and a program started with those ignored or its
// signals blocked behaves as it never would from a shell. Every action
// goes back to its default, then nothing is blocked.
static void start_signals_clean() {
    struct sigaction plain {};
    sigemptyset(&plain.sa_mask);
    plain.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; sig++)
        if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

bool spawnDetached(const std::vector<std::string>& args, int how) {
    if (args.empty()) {
        errno = EINVAL;
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        int reason = errno;
        close(report[0]);
        close(report[1]);
        errno = reason;
        return false;
    }
    if (child == 0) {
        pid_t program = fork();
        if (program == 0) {
            if (how & SPAWN_OWN_SESSION) setsid();
            int null = open("/dev/null", O_RDWR | O_CLOEXEC);
            const int last = how & SPAWN_SILENT ? 2 : 0;
            for (int standard = 0; null >= 0 && standard <= last; standard++) {
                if (null != standard)
                    dup2(null, standard);
                else  // the standard descriptor was closed, and /dev/null took its number
                    fcntl(null, F_SETFD, 0);
            }
            // Descriptors of this process (database lock, sockets, the
            // display) stay here; the report's end goes with the exec.
            close_descriptors_but(report[1]);
            start_signals_clean();
            execvp(argv[0], argv.data());
            int reason = errno;
            ssize_t ignored = write(report[1], &reason, sizeof reason);
            (void)ignored;
            _exit(127);
        }
        if (program < 0) {
            int reason = errno;
            ssize_t ignored = write(report[1], &reason, sizeof reason);
            (void)ignored;
        }
        _exit(0);
    }
    close(report[1]);
    int status;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int reason = 0;
    ssize_t got;
    while ((got = read(report[0], &reason, sizeof reason)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == (ssize_t)sizeof reason) {
        errno = reason;
        return false;
    }
    return true;
}

std::string asOperand(const std::string& path) {
    return !path.empty() && path[0] == '-' ? "./" + path : path;
}

std::vector<std::string> commandWords(const std::string& setting) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;  // the quote that is open, 0 = none
    for (char c : setting) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::string quotedCommandWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\"'") == std::string::npos) return word;
    std::string quoted = "\"";
    for (char c : word) quoted += c == '"' ? std::string("\"'\"'\"") : std::string(1, c);
    return quoted + "\"";
}
