// What the merge tests share: a clock and days in UTC, this database opened
// in a folder of the test with its start, and the other folder with its
// files.
#pragma once
#include "file_fixture.h"
#include "process_state.h"

#include <string>

const time_t kMergeNow = 1700000000;
const time_t kOurStart = 1690000000;  // 115 days before now
const int kDay = 86400;

class MergeFixture : public FileTest {
protected:
    ScopedEnv utc{"TZ", "UTC"};  // the tests' days are UTC calendar days
    TempDir other;               // the folder merged

    // This database, empty but for its root category, in the test's folder.
    void openOurs() {
        engine_reset();
        vd_set_now(kMergeNow);
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s/", dir.path().c_str());
        time_of_start = kOurStart;
        create_root_cat();
    }
    std::string folder() const { return other.path() + "/"; }
    void put(const std::string& name, const std::string& bytes) const { write_file(other.file(name), bytes); }
};
