// Opening addresses and files in outside programs, with stand-in programs on a
// temporary PATH that write down the arguments they were given.
#include "patience.h"
#include "framework/opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "process_state.h"

namespace {

class Opener : public ::testing::Test {
protected:
    TempDir bin, work;
    std::string record = work.file("record");
    ScopedEnv path{"PATH", bin.slashed()};           // only the stand-ins can be found
    ScopedEnv recordVar{"OPENER_RECORD", record};    // where a stand-in writes what it was given

    // A program that writes its name and each argument on a line of its own.
    void standIn(const std::string& name) {
        bin.write(name,
                  "#!/bin/sh\n"
                  "PATH=/usr/bin:/bin\n"
                  "{ echo \"${0##*/}\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$OPENER_RECORD.tmp\"\n"
                  "mv \"$OPENER_RECORD.tmp\" \"$OPENER_RECORD\"\n",
                  0755);
    }

    // What the started program wrote down, waiting a bounded while for it.
    std::string recorded() {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
             std::chrono::steady_clock::now() < end;) {
            std::string s = read_file(record);
            if (!s.empty()) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return "";
    }
};

TEST_F(Opener, ChoosesTheListByAddressAndRunsTheFirstInstalledOne) {
    struct Case {
        const char* target;
        std::vector<const char*> installed;
        const char* expected;  // program name, then the one argument
    };
    const std::vector<Case> cases = {
        {"HTTP://example.com/a?b=1&c=2", {"lynx", "firefox"}, "firefox\nHTTP://example.com/a?b=1&c=2\n"},
        {"ftp://h/f", {"tear", "sensible-browser"}, "sensible-browser\nftp://h/f\n"},
        {"notes/page.HTML", {"dillo"}, "dillo\nnotes/page.HTML\n"},
        {"file:///x/DOC.PDF", {"xpdf", "evince"}, "evince\n/x/DOC.PDF\n"},
        {"pics/a.JPEG", {"xv"}, "xv\npics/a.JPEG\n"},
        {"-rf.pdf", {"xpdf"}, "xpdf\n./-rf.pdf\n"},
    };
    for (const Case& c : cases) {
        for (const char* p : c.installed) standIn(p);
        remove(record.c_str());
        EXPECT_TRUE(openExternally(c.target)) << c.target;
        EXPECT_EQ(recorded(), c.expected) << c.target;
        for (const char* p : c.installed) remove(bin.file(p).c_str());
    }
}

TEST_F(Opener, ShellCharactersReachTheProgramAsOneArgument) {
    standIn("firefox");
    ScopedWorkingDir inWork(work.path());
    ASSERT_TRUE(inWork.moved());
    const std::string hostile = work.slashed() + "a b\"$(touch P1)`touch P2`;touch P3 & 'x'>P4 | *.html";
    EXPECT_TRUE(openExternally(hostile.c_str()));
    EXPECT_EQ(recorded(), "firefox\n" + hostile + "\n");
    for (const char* p : {"P1", "P2", "P3", "P4"}) EXPECT_NE(access(work.file(p).c_str(), F_OK), 0) << p;
}

TEST_F(Opener, FailsWhenNothingFitsOrNothingStarts) {
    // Only a PDF viewer is installed: a web address tries no other list.
    standIn("evince");
    EXPECT_FALSE(openExternally("http://example.com/"));
    // No list and not an executable file.
    EXPECT_FALSE(openExternally(work.write("data.txt", "x").c_str()));
    EXPECT_FALSE(openExternally(work.file("absent").c_str()));
    EXPECT_FALSE(openExternally(""));
    // Found on PATH but cannot be started: its interpreter does not exist.
    bin.write("firefox", "#!/nonexistent/interpreter\n", 0755);
    EXPECT_FALSE(openExternally("https://example.com/"));
    // A folder named like a viewer is not a program.
    mkdir(bin.file("sensible-browser").c_str(), 0755);
    EXPECT_FALSE(openExternally("https://example.com/"));
    EXPECT_EQ(read_file(record), "");
}

TEST_F(Opener, RunsAnExecutableFileItself) {
    standIn("tool");
    std::string tool = bin.file("tool");
    EXPECT_TRUE(openExternally(("file://" + tool).c_str()));
    EXPECT_EQ(recorded(), "tool\n");
}

TEST_F(Opener, LooksOnlyAtExecutableFilesInNamedFolders) {
    TempDir other;
    other.write("evince", "", 0644);  // not executable: passed over
    standIn("xpdf");
    ScopedWorkingDir inBin(bin.path());
    ASSERT_TRUE(inBin.moved());
    path.set(":" + other.slashed() + ":" + bin.slashed());
    EXPECT_TRUE(openExternally("doc.pdf"));
    EXPECT_EQ(recorded(), "xpdf\ndoc.pdf\n");

    // The current folder holds a viewer, but only an empty entry names it.
    remove(record.c_str());
    path.set(":" + other.slashed());
    EXPECT_FALSE(openExternally("doc.pdf"));
    path.set(nullptr);
    EXPECT_FALSE(openExternally("doc.pdf"));
    EXPECT_EQ(read_file(record), "");
}

TEST_F(Opener, FollowsOnlyWebAndViewableFileLinksAndNeverRunsThem) {
    for (const char* p : {"sensible-browser", "xpdf", "xv"}) standIn(p);
    const std::string script = bin.file("sensible-browser");  // executable, but a link never runs it
    const struct {
        std::string link;
        const char* expected;  // what was recorded; empty when refused
    } cases[] = {
        {"https://example.com/a?b=1&c=2", "sensible-browser\nhttps://example.com/a?b=1&c=2\n"},
        {"FTP://h/f", "sensible-browser\nFTP://h/f\n"},
        {"file:///x/My%20Docs/%C5%BC%C3%B3%C5%82w.pdf", "xpdf\n/x/My Docs/żółw.pdf\n"},
        {"file://localhost/x/a.png", "xv\n/x/a.png\n"},
        {"file://" + script, ""},
        {script, ""},
        {"file:///x/notes.txt", ""},
        {"javascript:alert(1)", ""},
        {"mailto:a@b", ""},
        {"-dump http://x/", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        remove(record.c_str());
        EXPECT_EQ(openLink(c.link.c_str()), *c.expected != 0) << c.link;
        EXPECT_EQ(*c.expected ? recorded() : read_file(record), c.expected) << c.link;
    }
}

TEST_F(Opener, ALinkWithShellCharactersArrivesAsOneArgumentAndRunsNothing) {
    standIn("sensible-browser");
    ScopedWorkingDir inWork(work.path());
    ASSERT_TRUE(inWork.moved());
    const std::string hostile = "http://x/\"$(touch P1)`touch P2`;touch P3 & 'x'>P4";
    EXPECT_TRUE(openLink(hostile.c_str()));
    EXPECT_EQ(recorded(), "sensible-browser\n" + hostile + "\n");
    for (const char* p : {"P1", "P2", "P3", "P4"}) EXPECT_NE(access(work.file(p).c_str(), F_OK), 0) << p;
}

}  // namespace
