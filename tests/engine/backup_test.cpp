// Weekday backup archives: their names, their entries and bytes read back with
// minizip's reader, renewal a week later, and failures that keep last week's.
#include "engine/backup.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "file_fixture.h"
#include "killed_writes.h"
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>
#include "process_state.h"

namespace {

// Makes archives of a data folder inside a temporary directory and compares what minizip reads
// back with the files put there. use_folder creates a folder and points the global
// path_to_data_dir at it, put fills it, and make_backup_zip writes an archive whose path the
// archive helper works out separately. The clock is set with vd_set_now, so a test can move to
// another weekday or come round to the same one a week later. The results seen are 0 for success,
// 1 for a file that could not be read and 2 for an archive that could not be written.
const time_t MONDAY_NOON = 1796644800;  // 2026-12-07 12:00:00 UTC, a Monday
// Moving the clock by this much lands on the same weekday, so the next backup has to replace an
// existing archive.
const time_t WEEK = 7 * 86400;

struct Entry {
    std::string name;
    std::string bytes;
    tm_unz date;
};

// Returns an empty list when the archive cannot be opened and stops at the first entry whose
// details cannot be read. Callers compare the list of names, so either failure shows up there.
std::vector<Entry> read_archive(const std::string& path) {
    std::vector<Entry> entries;
    unzFile uf = unzOpen64(path.c_str());
    if (!uf) return entries;
    for (int r = unzGoToFirstFile(uf); r == UNZ_OK; r = unzGoToNextFile(uf)) {
        unz_file_info64 info;
        char name[256];
        if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        Entry e{name, "", info.tmu_date};
        EXPECT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
        char buf[4096];
        int n;
        while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0) e.bytes.append(buf, n);
        // The loop ends at 0, the end of the entry, or at a negative error code; this tells the
        // two apart.
        EXPECT_EQ(n, 0) << "entry " << name << " does not inflate";
        // minizip reports a wrong CRC on closing, and only once the entry was read to its end,
        // which is why the loop above must run out first.
        EXPECT_EQ(unzCloseCurrentFile(uf), UNZ_OK) << "entry " << name << " fails its CRC";
        entries.push_back(e);
    }
    unzClose(uf);
    return entries;
}

std::vector<std::string> names_of(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& e : entries) names.push_back(e.name);
    return names;
}

// Bytes that deflate poorly, so that the copy runs through several 32 KiB pieces.
std::string noise(size_t size, unsigned seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; i++) {
        // Unsigned arithmetic wraps at 2^32, so a given seed yields the same bytes on each run.
        seed = seed * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a short
        // period and would deflate well.
        s[i] = (char)(seed >> 16);
    }
    return s;
}

class Backup : public ::testing::Test {
protected:
    ScopedEnv utc{"TZ", "UTC"};  // the tests' days are UTC calendar days
    TempDir tmp;
    // Members are initialised in the order of their declaration, so tmp has to stand above base,
    // which takes its path.
    std::string base = tmp.path(), data, backups;

    void SetUp() override {
        engine_reset();
        vd_set_now(MONDAY_NOON);
        // An empty base would place the folders below at the root of the file system.
        ASSERT_FALSE(base.empty());
        backups = base + "/backup";
        ASSERT_EQ(mkdir(backups.c_str(), 0777), 0);
        use_folder("home/ann/data");
    }
    // Makes the folder the one that make_backup_zip archives. data ends in '/', which put and
    // archive rely on. An earlier folder stays on disk with its files, so a test can switch back
    // to it.
    void use_folder(const std::string& relative) {
        data = base + "/" + relative + "/";
        std::string cmd = "mkdir -p '" + data + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", data.c_str());
    }
    void put(const char* name, const std::string& bytes, time_t mtime = MONDAY_NOON - 3600) {
        std::string path = data + name;
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        ASSERT_EQ(fclose(f), 0);
        // The date is set after the file is closed, since writing would replace it with the
        // present time. Both the access and the modification time get mtime.
        struct timeval tv[2] = {{mtime, 0}, {mtime, 0}};
        ASSERT_EQ(utimes(path.c_str(), tv), 0);
    }
    std::string archive(const std::string& weekday) {
        // The final '/' is cut off first, or the name would get a dash before the weekday. With
        // base /tmp/x the folder becomes -tmp-x-home-ann-data.
        std::string dashed = data.substr(0, data.size() - 1);
        for (char& c : dashed)
            if (c == '/') c = '-';
        return backups + "/tessavoran_backup_" + dashed + "_" + weekday + ".zip";
    }
    bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
};

TEST_F(Backup, ArchiveHoldsTheThreeFilesByteForByteWithTheirDates) {
    const std::string queue = "queue.txt\n<q>Q</q>\n<a>A</a>\n";
    // At 32768 bytes a piece this takes four reads, the last one of 1696 bytes.
    const std::string bin = noise(100000, 7);
    const std::string cases = noise(20 * 3, 9);
    put("queue.txt", queue);
    put("elements.bin", bin, MONDAY_NOON - 86400 - 61);  // Sunday 11:58:59
    put("user_cases.bin", cases);
    // Lies in the same folder to show that the backup picks its files by name; the list of entries
    // below must not hold it.
    put("elements.xml", "not archived");

    // A backup folder given with its own final '/' names the same archive.
    for (const std::string& folder : {backups, backups + "/"}) {
        ASSERT_EQ(make_backup_zip(folder.c_str()), 0) << folder;
        std::vector<Entry> entries = read_archive(archive("monday"));
        ASSERT_EQ(names_of(entries), (std::vector<std::string>{"queue.txt", "elements.bin", "user_cases.bin"}));
        EXPECT_EQ(entries[0].bytes, queue);
        EXPECT_EQ(entries[1].bytes, bin);
        EXPECT_EQ(entries[2].bytes, cases);
        // Months count from 0, so 11 is December. A zip entry keeps its time in steps of two
        // seconds, which turns the file's 11:58:59 into 11:58:58.
        const tm_unz& d = entries[1].date;
        EXPECT_EQ((std::vector<unsigned>{d.tm_year, d.tm_mon, d.tm_mday, d.tm_hour, d.tm_min, d.tm_sec}),
                  (std::vector<unsigned>{2026, 11, 6, 11, 58, 58}));
        EXPECT_FALSE(exists(archive("monday") + ".tmp"));
    }
}

TEST_F(Backup, NameFollowsTheFolderAndTheWeekday) {
    put("queue.txt", "q");
    std::string dashed_base = base;
    for (char& c : dashed_base)
        if (c == '/') c = '-';
    // Compares the archive helper with a name spelled out here, since the other tests rely on that
    // helper.
    EXPECT_EQ(archive("monday"), backups + "/tessavoran_backup_" + dashed_base + "-home-ann-data_monday.zip");
    const char* weekdays[] = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
    for (int day = 0; day < 7; day++) {
        vd_set_now(MONDAY_NOON + day * 86400);
        ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
        EXPECT_TRUE(exists(archive(weekdays[day]))) << archive(weekdays[day]);
    }
    // A second folder on the same day gets an archive of its own.
    use_folder("home/bob/data");
    // This folder holds a file of another name than the first one, so the entries tell whose
    // archive was read.
    put("elements.bin", "bob");
    vd_set_now(MONDAY_NOON);
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    EXPECT_EQ(names_of(read_archive(archive("monday"))), std::vector<std::string>{"elements.bin"});
    // Back in the first folder, its Monday archive must still hold the queue, which shows that the
    // second folder's backup did not overwrite it.
    use_folder("home/ann/data");
    EXPECT_EQ(names_of(read_archive(archive("monday"))), std::vector<std::string>{"queue.txt"});
}

// An archive made anew keeps the permissions its owner gave the one it
// replaces.
TEST_F(Backup, AnArchiveMadeAnewKeepsItsPermissions) {
    put("queue.txt", "queue.txt\n");
    put("elements.bin", noise(1000, 3));
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    ASSERT_EQ(chmod(archive("monday").c_str(), 0600), 0);
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(archive("monday").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The temporary a killed backup left is taken over by the next; anything
// else under its name, a link to another file above all, is left alone and
// the backup goes through a temporary of another name.
TEST_F(Backup, ATemporaryLeftIsTakenOverAndALinkUnderItsNameLeftAlone) {
    put("queue.txt", "queue.txt\n");
    // Noise hardly shrinks, so the archive grows past the 50000 bytes at which the backups below
    // are killed.
    put("elements.bin", noise(100000, 3));
    const std::string temporary = archive("monday") + ".tmp";
    for (int kills = 0; kills < 2; kills++)
        ASSERT_TRUE(killedWhileWriting(50000, [&] { make_backup_zip(backups.c_str()); }));
    EXPECT_FALSE(exists(archive("monday")));
    // The set must match exactly: one temporary after two kills and no archive. substr cuts off
    // the folder and its '/'.
    EXPECT_EQ(names_in(backups), std::set<std::string>{temporary.substr(backups.size() + 1)});
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    EXPECT_EQ(names_of(read_archive(archive("monday"))), (std::vector<std::string>{"queue.txt", "elements.bin"}));
    EXPECT_FALSE(exists(temporary));

    const std::string kept = base + "/kept.txt";
    write_file(kept, "keep me");
    ASSERT_EQ(symlink(kept.c_str(), temporary.c_str()), 0);
    put("queue.txt", "newer queue.txt\n");
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    // Had the backup written through the link, this file would now hold archive bytes.
    EXPECT_TRUE(read_file(kept) == "keep me");
    EXPECT_EQ(read_archive(archive("monday")).at(0).bytes, "newer queue.txt\n");
    struct stat st;
    // lstat looks at the link itself, where stat would follow it to kept.txt.
    ASSERT_EQ(lstat(temporary.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The archive and the link are all that remain, so the temporary of another name is gone as
    // well.
    EXPECT_EQ(names_in(backups).size(), 2u);
}

TEST_F(Backup, AWeekLaterTheArchiveIsMadeAnewEvenWithoutQueue) {
    put("queue.txt", "old queue");
    put("elements.bin", "old items");
    put("user_cases.bin", "old cases");
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);

    // The files missing this week must vanish from the archive too: it is built from nothing, not
    // added to last week's.
    unlink((data + "queue.txt").c_str());
    unlink((data + "user_cases.bin").c_str());
    put("elements.bin", "new items");
    vd_set_now(MONDAY_NOON + WEEK);
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    std::vector<Entry> entries = read_archive(archive("monday"));
    ASSERT_EQ(names_of(entries), std::vector<std::string>{"elements.bin"});
    EXPECT_EQ(entries[0].bytes, "new items");
}

TEST_F(Backup, FileThatCannotBeReadIsReportedAndTheOthersAreArchived) {
    // A folder in a file's place opens but cannot be read, whoever runs this.
    struct {
        const char* unreadable;
        int result;
        std::vector<std::string> archived;
    } cases[] = {
        {"queue.txt", 1, {"elements.bin", "user_cases.bin"}},
        {"elements.bin", 1, {"queue.txt", "user_cases.bin"}},
        {"user_cases.bin", 0, {"queue.txt", "elements.bin"}},
    };
    for (auto& c : cases) {
        for (const char* name : {"queue.txt", "elements.bin", "user_cases.bin"}) {
            std::string path = data + name;
            // The row before may have left a folder under this name and a file under another.
            // Whichever of the two calls does not fit fails, and its result is ignored.
            unlink(path.c_str());
            rmdir(path.c_str());
            if (strcmp(name, c.unreadable) == 0) ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
            else put(name, std::string("bytes of ") + name);
        }
        // Removed so that the entries read below come from this row's backup and not from the one
        // before.
        unlink(archive("monday").c_str());
        int result = -1;
        std::string log = capture_log([&] { result = make_backup_zip(backups.c_str()); });
        EXPECT_EQ(result, c.result) << c.unreadable;
        std::vector<Entry> entries = read_archive(archive("monday"));
        EXPECT_EQ(names_of(entries), c.archived) << c.unreadable;
        for (const Entry& e : entries) EXPECT_EQ(e.bytes, "bytes of " + e.name);
        EXPECT_NE(log.find(std::string("ERROR: cannot read \"") + data + c.unreadable + "\" for the backup"),
                  std::string::npos)
            << log;
        EXPECT_FALSE(exists(archive("monday") + ".tmp"));
    }
}

TEST_F(Backup, ArchiveFailuresKeepLastWeeksArchive) {
    put("queue.txt", "queue");
    put("elements.bin", "items");
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    vd_set_now(MONDAY_NOON + WEEK);

    // A backup folder that does not exist, and a name that does not fit.
    EXPECT_EQ(make_backup_zip((base + "/missing").c_str()), 2);
    EXPECT_FALSE(exists(base + "/missing"));
    std::string deep = backups + "/" + std::string(480, 'x');
    EXPECT_EQ(make_backup_zip(deep.c_str()), 2);
    EXPECT_EQ(names_of(read_archive(archive("monday"))), (std::vector<std::string>{"queue.txt", "elements.bin"}));
    // The failures must leave nothing behind that stops the next backup to a folder that works.
    EXPECT_EQ(make_backup_zip(backups.c_str()), 0);
}

TEST_F(Backup, AddFileToBackupResults) {
    put("queue.txt", "queue");
    ASSERT_EQ(mkdir((data + "adir").c_str(), 0777), 0);
    std::vector<char> buffer(32768);
    const std::string temporary = archive("monday") + ".tmp";
    // The order of the rows counts: the first creates the temporary archive, and the later rows
    // with create 0 add to it. A source file that is missing or unreadable gives 1, an archive
    // that cannot be created gives 2.
    struct {
        const char* what;
        std::string archive, path;
        int create, result;
    } cases[] = {
        {"stored, archive created", temporary, data + "queue.txt", 1, 0},
        {"stored, added", temporary, data + "queue.txt", 0, 0},
        {"no such file", temporary, data + "none.txt", 0, 1},
        {"no such backup folder", base + "/missing/a.zip.tmp", data + "queue.txt", 1, 2},
        {"file that cannot be read", temporary, data + "adir", 0, 1},
    };
    for (auto& c : cases)
        EXPECT_EQ(add_file_to_backup(c.archive.c_str(), "e", c.path.c_str(), buffer.data(), c.create), c.result)
            << c.what;

    // Nothing to store: last week's archive is neither replaced nor emptied.
    unlink((data + "queue.txt").c_str());
    put("elements.bin", "items");
    // Also clears away the temporary that the rows above left under this archive's name, as the
    // last check confirms.
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    unlink((data + "elements.bin").c_str());
    vd_set_now(MONDAY_NOON + WEEK);
    // Having nothing to store is no failure, so the result is 0.
    EXPECT_EQ(make_backup_zip(backups.c_str()), 0);
    EXPECT_EQ(names_of(read_archive(archive("monday"))), std::vector<std::string>{"elements.bin"});
    EXPECT_FALSE(exists(archive("monday") + ".tmp"));
}

}  // namespace
