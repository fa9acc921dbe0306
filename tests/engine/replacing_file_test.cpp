// Files written through a fixed-name temporary: the leftover of a killed
// writer taken over, anything else under the name left alone, a writer under
// way never disturbed, the name given only when the writer may take it, and
// the permissions of the file.
#include "engine/file_io.h"
#include "engine/replacing_file.h"
#include "killed_writes.h"
#include "system_call_faults.h"
#include "temp_dir.h"
#include <gtest/gtest.h>

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<int> fchmodFault{0}, fsyncFault{0};

extern "C" int fchmod(int fd, mode_t mode) {
    if (const int error = fchmodFault.load()) {
        errno = error;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int, mode_t)>(dlsym(RTLD_NEXT, "fchmod"));
    return real(fd, mode);
}

extern "C" int fsync(int fd) {
    if (const int error = fsyncFault.load()) {
        errno = error;
        return -1;
    }
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

mode_t modeOf(const std::string& path) {
    struct stat st = {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool writeText(const replacing_file& f, const std::string& text) {
    int error = 0;
    return write_fully(f.fd(), text.data(), text.size(), &error);
}

TEST(ReplacingFile, TheTemporaryAKilledWriterLeftIsTakenOver) {
    TempDir dir;
    const std::string target = dir.write("notes.txt", "old");
    for (int kills = 0; kills < 3; kills++)
        ASSERT_TRUE(killedWhileWriting(10, [&] {
            replacing_file f;
            if (f.open(target) >= 0) writeText(f, std::string(100, 'x'));
        }));
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"notes.txt", "notes.txt" TEMPORARY_SUFFIX}));
    EXPECT_EQ(read_file(target), "old");
    // Whoever opened the leftover (it may have been readable to others)
    // reads none of what is written now.
    const int earlier = open((target + TEMPORARY_SUFFIX).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(earlier, 0);

    replacing_file f;
    ASSERT_GE(f.open(target), 0);
    EXPECT_EQ(f.temporary(), target + TEMPORARY_SUFFIX);
    EXPECT_EQ(lseek(f.fd(), 0, SEEK_END), 0) << "emptied";
    ASSERT_TRUE(writeText(f, "new"));
    char seen[16];
    EXPECT_EQ(pread(earlier, seen, sizeof seen, 0), 10) << "the leftover as the killed writer left it";
    close(earlier);
    ASSERT_EQ(f.commit(0666), 0);
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"notes.txt"});
}

// A name that leaves no room for the ending has its temporary cut short.
TEST(ReplacingFile, ALongNameHasItsTemporaryCutShort) {
    TempDir dir;
    const std::string name(250, 'n');
    replacing_file f;
    ASSERT_GE(f.open(dir.file(name)), 0);
    EXPECT_EQ(f.temporary(), dir.file(name.substr(0, 255 - 18) + TEMPORARY_SUFFIX));
    ASSERT_TRUE(writeText(f, "new"));
    ASSERT_EQ(f.commit(0666), 0);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{name});
}

// What is not a killed writer's leftover stays as it is, and the writer
// takes the next name; a name a writer under way holds is never taken.
TEST(ReplacingFile, AnythingElseUnderTheNameIsLeftAlone) {
    TempDir dir;
    const std::string target = dir.write("notes.txt", "old");
    const std::string temporary = target + TEMPORARY_SUFFIX;
    const std::string kept = dir.write("kept.txt", "keep me");
    replacing_file underWay;
    struct Row {
        const char* what;
        std::function<void()> make;
    } rows[] = {
        {"a symbolic link", [&] { ASSERT_EQ(symlink(kept.c_str(), temporary.c_str()), 0); }},
        {"a second name of a file", [&] { ASSERT_EQ(link(kept.c_str(), temporary.c_str()), 0); }},
        {"a pipe", [&] { ASSERT_EQ(mkfifo(temporary.c_str(), 0600), 0); }},
        {"a folder", [&] { ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0); }},
        {"a writer's under way", [&] { ASSERT_GE(underWay.open(target), 0); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.make();
        struct stat before;
        ASSERT_EQ(lstat(temporary.c_str(), &before), 0);
        {
            replacing_file f;
            ASSERT_GE(f.open(target), 0);
            EXPECT_EQ(f.temporary(), temporary + "1");
            ASSERT_TRUE(writeText(f, "new"));
            ASSERT_EQ(f.commit(0666), 0);
        }
        EXPECT_EQ(read_file(target), "new");
        EXPECT_EQ(read_file(kept), "keep me");
        struct stat after;
        ASSERT_EQ(lstat(temporary.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"notes.txt", "kept.txt", "notes.txt" TEMPORARY_SUFFIX}));
        if (underWay.fd() >= 0) {
            EXPECT_EQ(lseek(underWay.fd(), 0, SEEK_CUR), 0);
            underWay.drop();
        } else {
            ASSERT_EQ(remove(temporary.c_str()), 0);
        }
        write_file(target, "old");
    }
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"notes.txt", "kept.txt"}));
}

// Without leave to replace, a file that has the name stays and the written
// temporary waits for another name; a dropped temporary goes.
TEST(ReplacingFile, ANameTakenMeanwhileIsKeptUnlessReplacing) {
    TempDir dir;
    const std::string target = dir.file("photo.png");
    replacing_file f;
    ASSERT_GE(f.open(target), 0);
    ASSERT_TRUE(writeText(f, "downloaded"));
    dir.write("photo.png", "came meanwhile");
    EXPECT_EQ(f.commit(0666, replacing_file::KEEP_OLD, false), EEXIST);
    EXPECT_EQ(read_file(target), "came meanwhile");
    ASSERT_EQ(f.commit(0666, replacing_file::KEEP_OLD, false, dir.file("photo_0.png")), 0);
    EXPECT_EQ(read_file(dir.file("photo_0.png")), "downloaded");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"photo.png", "photo_0.png"}));

    ASSERT_GE(f.open(target), 0);
    f.drop();
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"photo.png", "photo_0.png"}));
}

// The temporary is its owner's alone while written; the file keeps the
// permissions of the one it replaces, a new one has the creation mask's, and
// a file that holds a secret has exactly those it is given.
TEST(ReplacingFile, PermissionsOfTheTemporaryAndOfTheFile) {
    TempDir dir;
    const mode_t mask = umask(022);
    struct Row {
        const char* what;
        mode_t old;  // 0: no old file
        replacing_file::permissions p;
        mode_t mode, expected;
    } rows[] = {
        {"kept", 0640, replacing_file::KEEP_OLD, 0666, 0640},
        {"kept, read-only", 0444, replacing_file::KEEP_OLD, 0666, 0444},
        {"new", 0, replacing_file::KEEP_OLD, 0666, 0644},
        {"exactly, over a readable one", 0644, replacing_file::EXACTLY, 0600, 0600},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string target = dir.file("file");
        if (r.old) dir.write("file", "old", r.old);
        replacing_file f;
        ASSERT_GE(f.open(target), 0);
        EXPECT_EQ(modeOf(f.temporary()), 0600u);
        ASSERT_TRUE(writeText(f, "new"));
        ASSERT_EQ(f.commit(r.mode, r.p), 0);
        EXPECT_EQ(modeOf(target), r.expected) << std::oct << modeOf(target);
        ASSERT_EQ(unlink(target.c_str()), 0);
    }
    umask(mask);
}

// A file that cannot be given its permissions (those of the file it
// replaces, those asked for it, or the new file's) does not take the name:
// the commit tells the failure, the old file stays whole and readable as
// before, and the temporary goes with the writer.
TEST(ReplacingFile, PermissionsThatCannotBeGivenKeepTheOldFile) {
    TempDir dir;
    struct Row {
        const char* what;
        bool old;  // an old file is there
        replacing_file::permissions p;
    } rows[] = {
        {"the old file's", true, replacing_file::KEEP_OLD},
        {"asked", true, replacing_file::EXACTLY},
        {"a new file's", false, replacing_file::KEEP_OLD},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string target = dir.file("secret.txt");
        if (r.old) dir.write("secret.txt", "old", 0640);
        {
            replacing_file f;
            ASSERT_GE(f.open(target), 0);
            ASSERT_TRUE(writeText(f, "new"));
            armedFault refused(fchmodFault, EPERM);
            EXPECT_EQ(f.commit(0600, r.p), EPERM);
        }
        if (r.old) {
            EXPECT_EQ(read_file(target), "old");
            EXPECT_EQ(modeOf(target), 0640u);
            EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"secret.txt"});
            unlink(target.c_str());
        }
        EXPECT_TRUE(names_in(dir.path()).empty());
    }
    // The whole-file writer tells the step.
    dir.write("secret.txt", "old", 0640);
    whole_file_step step = OPENING_TEMPORARY;
    {
        armedFault refused(fchmodFault, EPERM);
        EXPECT_EQ(write_whole_file(dir.file("secret.txt"), "new", 3, 0600, nullptr, &step), EPERM);
    }
    EXPECT_EQ(step, PLACING_TEMPORARY);
    EXPECT_EQ(read_file(dir.file("secret.txt")), "old");
}

// A sync that fails is told as the sync that failed, by the copy as by the
// whole-file writer, and nothing takes the name.
TEST(ReplacingFile, AFailedSyncIsToldAsOne) {
    TempDir src, dir;
    const int source = open_regular_file(src.write("a.png", std::string(5000, 'p')).c_str());
    ASSERT_GE(source, 0);
    const std::string target = dir.file("a.png");
    whole_file_step copied = OPENING_TEMPORARY, written = OPENING_TEMPORARY;
    {
        armedFault failing(fsyncFault, EIO);
        EXPECT_EQ(copy_whole_file(source, target, false, &copied), EIO);
        EXPECT_EQ(write_whole_file(target, "x", 1, 0666, nullptr, &written), EIO);
    }
    close(source);
    EXPECT_EQ(copied, SYNCING_TEMPORARY);
    EXPECT_EQ(written, SYNCING_TEMPORARY);
    EXPECT_TRUE(names_in(dir.path()).empty());
}

// A copy that fails, or is killed part way, leaves nothing under the name;
// a killed one leaves one temporary beside it, which the next copy to the
// name takes over. A name taken is left as it is unless replacing; a source
// that is not a regular file is refused by its opening, never waited on.
TEST(ReplacingFile, ACopyCutOffLeavesNothingUnderTheName) {
    TempDir src, dir;
    const std::string picture(20000, 'p');
    const std::string photo = src.write("a.png", picture), target = dir.file("a.png");
    EXPECT_EQ(open_regular_file(src.file("missing.png").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(mkfifo(src.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(open_regular_file(src.file("pipe").c_str()), -1);
    EXPECT_EQ(errno, 0) << "no regular file";
    EXPECT_TRUE(names_in(dir.path()).empty());

    const int source = open_regular_file(photo.c_str());
    ASSERT_GE(source, 0);
    // Blocks beyond the first 4096 bytes are written in another call: the kill comes with it.
    for (int kills = 0; kills < 3; kills++)
        ASSERT_TRUE(killedWhileWriting(4096, [&] { copy_whole_file(source, target, false); }));
    const std::set<std::string> left = names_in(dir.path());
    EXPECT_EQ(left.count("a.png"), 0u);
    EXPECT_EQ(left.size(), 1u) << "one temporary, whatever the kills";

    ASSERT_EQ(copy_whole_file(source, target, false), 0);
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"a.png"});
    EXPECT_TRUE(read_file(target) == picture);
    close(source);

    const int other = open_regular_file(src.write("b.png", "other").c_str());
    ASSERT_GE(other, 0);
    EXPECT_EQ(copy_whole_file(other, target, false), EEXIST);
    EXPECT_TRUE(read_file(target) == picture);
    EXPECT_EQ(copy_whole_file(other, target, true), 0);
    EXPECT_EQ(read_file(target), "other");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"a.png"});
    close(other);
}

}  // namespace
