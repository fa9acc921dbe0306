// Fixture for the scheduler, network and statistics tests: a fixed clock and
// day number, a network stand-in answering a table per grade, and a
// throw-away database folder for the network's files.
#pragma once
#include "engine/ann.h"
#include "engine/grading.h"
#include "engine/paths.h"
#include "engine_fixture.h"
#include "temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

class SchedulingTest : public EngineTest {
protected:
    // Midnight UTC; with the new day at 03:30, noon of day d is day d.
    static constexpr time_t kStart = 1600041600;

    void SetUp() override {
        EngineTest::SetUp();
        time_of_start = kStart;
        set_today(100);
        vd_seed_random(7);
    }

    static void set_today(int day) { vd_set_now(kStart + (time_t)day * 86400 + 12 * 3600); }

    // The network stand-in: the interval for a grade, whatever the state.
    static inline int table_[6];
    static u16 table_interval(u16, u16, u16, u16 grade) { return (u16)table_[grade > 5 ? 5 : grade]; }
    static void use_table(const std::vector<int>& per_grade) {
        std::copy(per_grade.begin(), per_grade.end(), table_);
        ann_interval_hook = table_interval;
    }

    // An item due on `day` whose scheduling fields the test sets.
    static elem* add_scheduled(u16 day, u16 ivl, u16 gr = 3, u16 rp = 1) {
        elem* e = addTestItem(1000, "q", "a", 0, day, ivl);
        e->livl = e->rllivl = ivl;
        e->gr = gr;
        e->rp = rp;
        return e;
    }

    // Opens a fresh folder as the database folder; the logger writes there.
    void open_folder() {
        ASSERT_FALSE(folder_.path().empty());
        snprintf(path_to_data_dir, sizeof path_to_data_dir, "%s", folder_.slashed().c_str());
        database_open = 1;
        log_set_folder(path_to_data_dir);
    }

    std::string file_path(const char* name) const { return folder_.file(name); }

    void write_file(const char* name, const std::vector<unsigned char>& bytes) const {
        FILE* f = fopen(file_path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }

    std::vector<unsigned char> read_file(const char* name) const {
        std::vector<unsigned char> bytes;
        FILE* f = fopen(file_path(name).c_str(), "rb");
        if (!f) return bytes;
        int c;
        while ((c = fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
        fclose(f);
        return bytes;
    }

    std::string error_log() const {
        std::vector<unsigned char> b = read_file("error.log");
        return std::string(b.begin(), b.end());
    }

    static void append_float_le(std::vector<unsigned char>& out, float v) {
        uint32_t bits;
        memcpy(&bits, &v, 4);
        for (int k = 0; k < 4; k++) out.push_back((unsigned char)(bits >> (8 * k)));
    }

    static int user_case_count() { return ucases_count - builtin_ucases_count; }

    TempDir folder_;  // the database folder open_folder opens
};
