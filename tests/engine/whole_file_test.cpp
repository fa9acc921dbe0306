// The file written whole or not at all: its temporary readable by its owner
// alone while written, the permissions the file gets, every step on the
// temporary's name taken only while the name holds the file written, and a
// left temporary looked at before it is opened.
#include "engine/whole_file.h"
#include "file_fixture.h"
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of the file at path (not followed); 0 when there is none.
mode_t mode_of(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The process's file-creation mask set while it exists.
struct creation_mask {
    explicit creation_mask(mode_t mask) : saved(umask(mask)) {}
    ~creation_mask() { umask(saved); }
    mode_t saved;
};

// Whatever the target's permissions, and with the temporary a killed writer
// left of a program that made it readable to all, the new contents are
// readable and writable by their owner alone until they take the target's
// name; then they have the permissions of the file they replace, or those
// the file-creation mask gives a new one.
TEST(WholeFile, TheNewContentsAreTheOwnersAloneUntilTheyTakeTheName) {
    const struct {
        mode_t target;  // 0: no file there
        mode_t mask;
        bool left;      // a temporary of mode 0644 is there, left by a killed writer
        mode_t after;
    } cases[] = {
        {0, 022, false, 0644}, {0, 027, false, 0640}, {0600, 022, false, 0600}, {0640, 077, false, 0640},
        {0644, 022, false, 0644}, {0444, 022, false, 0444}, {0600, 022, true, 0600}, {0, 022, true, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << "target " << c.target << ", mask " << c.mask << ", left "
                                        << c.left);
        TempDir tmp;
        creation_mask mask(c.mask);
        const std::string path = tmp.file("export.txt");
        if (c.target) tmp.write("export.txt", "old", c.target);
        if (c.left) tmp.write("export.txt.tessavoran-part", "what a killed export wrote", 0644);
        whole_file file(path, true);
        ASSERT_EQ(file.open(), 0);
        fputs("new contents", file.stream());
        fflush(file.stream());
        EXPECT_EQ(read_file(path + ".tessavoran-part"), "new contents");
        EXPECT_EQ(mode_of(path + ".tessavoran-part"), 0600u);
        EXPECT_EQ(file.commit(), 0);
        EXPECT_EQ(read_file(path), "new contents");
        EXPECT_EQ(mode_of(path), c.after);
        EXPECT_EQ(names_in(tmp.path()), std::set<std::string>{"export.txt"});
    }
}

// The temporary's name made to hold another file while the contents are
// written (a rename over it, a link put in its place, or its removal): the
// move and the removal of the temporary leave that name and what it holds
// alone, and the target stays as it was.
TEST(WholeFile, TheTemporarysNameIsTakenOnlyWhileItHoldsTheFileWritten) {
    enum swap { RENAMED_OVER, LINKED, REMOVED };
    for (bool replace : {true, false})
        for (swap how : {RENAMED_OVER, LINKED, REMOVED})
            for (bool committed : {true, false}) {
                SCOPED_TRACE(testing::Message() << "replace " << replace << ", swap " << how << ", committed "
                                                << committed);
                TempDir tmp;
                const std::string path = tmp.file("export.txt");
                const std::string temporary = path + ".tessavoran-part";
                if (replace) tmp.write("export.txt", "old");
                const std::string other = tmp.write("other.txt", "someone else's");
                {
                    whole_file file(path, replace);
                    ASSERT_EQ(file.open(), 0);
                    fputs("new contents", file.stream());
                    fflush(file.stream());
                    if (how == RENAMED_OVER) {
                        const std::string another = tmp.write("another.txt", "someone else's too");
                        ASSERT_EQ(rename(another.c_str(), temporary.c_str()), 0);
                    } else {
                        ASSERT_EQ(unlink(temporary.c_str()), 0);
                        if (how == LINKED) ASSERT_EQ(symlink(other.c_str(), temporary.c_str()), 0);
                    }
                    if (committed) EXPECT_EQ(file.commit(), -3);
                }
                EXPECT_EQ(read_file(path), replace ? "old" : "");
                EXPECT_EQ(read_file(other), "someone else's");
                std::set<std::string> names = {"other.txt"};
                if (replace) names.insert("export.txt");
                if (how != REMOVED) names.insert("export.txt.tessavoran-part");
                EXPECT_EQ(names_in(tmp.path()), names);
                if (how == RENAMED_OVER) EXPECT_EQ(read_file(temporary), "someone else's too");
            }
}

// What stands under the temporary's name and is no regular file (a pipe,
// here) is never opened: the writer takes the next name.
TEST(WholeFile, ALeftTemporaryIsLookedAtBeforeItIsOpened) {
    TempDir tmp;
    const std::string path = tmp.file("export.txt");
    const std::string pipe = path + ".tessavoran-part";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, pipe.c_str(), IN_OPEN), 0);
    {
        whole_file file(path, false);
        ASSERT_EQ(file.open(), 0);
        fputs("new contents", file.stream());
        EXPECT_EQ(file.commit(), 0);
    }
    char events[4096];
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the pipe was opened";
    close(watch);
    EXPECT_EQ(read_file(path), "new contents");
    EXPECT_EQ(names_in(tmp.path()), (std::set<std::string>{"export.txt", "export.txt.tessavoran-part"}));
}

}  // namespace
