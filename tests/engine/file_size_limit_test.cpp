// Every kind of file the engine writes, written past a user's limit on the
// size of the files a process writes (`ulimit -f`), in a child process that
// leaves the limit's signal as the shell does: the program, once it has
// opened its folder, goes on; the write fails with its error as on a full
// disk, which is told; the old file stays whole, with nothing left beside it.
#include "engine/ann.h"
#include "engine/backup.h"
#include "engine/dbfolder.h"
#include "engine/export_formats.h"
#include "engine/merge.h"
#include "engine/paths.h"
#include "engine/tagged_text.h"
#include "engine_fixture.h"
#include "file_size_limit.h"
#include "temp_dir.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>

namespace {

const time_t kNow = 1700000000;  // a Tuesday

// A text of `n` letters that deflate poorly, different for each seed.
std::string letters(size_t n, unsigned seed) {
    std::string s(n, 'a');
    for (char& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = char('a' + (seed >> 16) % 26);
    }
    return s;
}

// Adds `count` learning items of long texts to the open database.
void addLongItems(int count) {
    for (int i = 0; i < count; i++)
        addTestItem(1600000000u + i, letters(60, i).c_str(), letters(40, i + 7777).c_str(), 0, (u16)i);
}

// Five-float training cases of 20 bytes each, as user_cases.bin holds them.
std::string cases(int count) {
    std::string out;
    for (int i = 0; i < count; i++)
        for (int k = 0; k < 5; k++) {
            const float v = 0.1f + 0.01f * (float)((i + k) % 50);
            out.append(reinterpret_cast<const char*>(&v), 4);
        }
    return out;
}

// The files of a folder by name, with their bytes; the lock and the log,
// which every run writes, left out.
std::map<std::string, std::string> filesOf(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : names_in(folder))
        if (name != "lockfile" && name != "error.log") files[name] = read_file(folder + "/" + name);
    return files;
}

class WritesPastTheFileSizeLimit : public EngineTest {
protected:
    TempDir tmp;
    const std::string db = tmp.slashed() + "db/";

    void SetUp() override {
        EngineTest::SetUp();
        vd_set_now(kNow);
        ASSERT_EQ(buildTestDatabase(db,
                                    [] {
                                        addTestItem(1500000000u, "What is small?", "This database");
                                        new_elq("Queued?", "Yes", 0);
                                    }),
                  "");
    }

    // Runs `write` in a child process under the limit of `bytes`, once the
    // child has opened the folder as the program does: how the child ended.
    limitedRun writeUnderLimit(rlim_t bytes, const std::function<int()>& write) {
        return runUnderFileSizeLimit(bytes, [&] {
            if (vd_init(db.c_str(), false) & (VD_NOT_ACCESSIBLE | VD_LOCKED)) return 200;
            return write();
        });
    }
    std::string logged() const { return read_file(db + "error.log"); }
};

// One row: what is written, under which limit, what the child's writer
// gives back (its exit status) and what it logs; `folders` are looked at
// before and after besides the database's own.
struct writerCase {
    const char* what;
    rlim_t limit;
    std::function<int()> write;
    int status;
    std::string logged;
};

TEST_F(WritesPastTheFileSizeLimit, EachWriterFailsAsOnAFullDiskAndKeepsTheOldFile) {
    // Besides the database: an old export, the network's files, another
    // database to merge with training cases of its own, a folder to import
    // from with an image, and last week's archive in the backup folder.
    const std::string exportPath = tmp.file("export.csv"), other = tmp.slashed() + "other/",
                      source = tmp.slashed() + "source/", backups = tmp.slashed() + "backups/";
    write_file(exportPath, "old contents");
    write_file(db + "weights.bin", std::string(640, '\x3c'));
    write_file(db + "user_cases.bin", cases(30));
    ASSERT_EQ(buildTestDatabase(other, [] { addTestItem(1400000000u, "Theirs?", "Yes"); }), "");
    write_file(other + "user_cases.bin", cases(40));
    ASSERT_EQ(mkdir(source.c_str(), 0755), 0);
    write_file(source + "in.txt", "<q><img>picture.png</img>Which picture?</q>\n<a>This one</a>\n");
    write_file(source + "picture.png", letters(20000, 3));
    ASSERT_EQ(mkdir(backups.c_str(), 0755), 0);
    ASSERT_EQ(vd_init(db.c_str()), 0);
    ASSERT_EQ(make_backup_zip(backups.c_str()), 0);
    // The database grows afterwards, so that today's archive of it passes the limit.
    addLongItems(400);
    mark_db_modified();
    ASSERT_EQ(vd_deinit(0), 0);
    engine_reset();
    vd_set_now(kNow);

    const writerCase writers[] = {
        {"a full save", 16384,
         [] {
             addLongItems(400);
             return save_all(0);
         },
         1, strerror(EFBIG)},
        {"the bin-only save", 16384,
         [] {
             addLongItems(400);
             return save_elements(1);
         },
         1, strerror(EFBIG)},
        {"an export replacing an old file", 16384,
         [&] {
             category_export job(EXPORT_CSV, exportPath.c_str(), nullptr, true);
             if (job.begin() != 0) return 100;
             while (job.step()) {
             }
             return job.finish() == -3 ? errno : 0;
         },
         EFBIG, "Cannot close \"" + exportPath + "\"; " + strerror(EFBIG)},
        {"the network's weights", 600,
         [] {
             save_weights();
             return 0;
         },
         0, "ERROR: cannot save ANN weights!"},
        {"the training cases", 400,
         [] {
             vd_nn_init();
             save_user_cases();
             return 0;
         },
         0, std::string("ERROR: cannot write ") + db + "user_cases.tmp; " + strerror(EFBIG)},
        {"the training cases a merge brings", 1000,
         [&] { return merge_database(other.c_str()); },
         MERGE_DONE, "ERROR: problem writing to " + db + "user_cases.bin during merge."},
        {"an image an import copies", 16384,
         [&] { return append_queue((source + "in.txt").c_str(), 0); },
         1, "Cannot close \"" + db + "picture.png\"; " + strerror(EFBIG)},
        {"the weekday backup", 16384,
         [&] { return make_backup_zip(backups.c_str()); },
         2, ""},
    };
    for (const writerCase& w : writers) {
        SCOPED_TRACE(w.what);
        const auto before = filesOf(db), exported = filesOf(tmp.path()), archives = filesOf(backups);
        // The log starts empty, so that its lines stay below the limit too.
        unlink((db + "error.log").c_str());
        const limitedRun run = writeUnderLimit(w.limit, w.write);
        EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
        EXPECT_EQ(run.status, w.status);
        EXPECT_TRUE(filesOf(db) == before) << "the database's files changed";
        EXPECT_TRUE(filesOf(tmp.path()) == exported) << "the export changed";
        EXPECT_TRUE(filesOf(backups) == archives) << "last week's archive changed";
        EXPECT_NE(logged().find(w.logged), std::string::npos) << logged();
        unlink((db + "lockfile").c_str());
    }
}

}  // namespace
