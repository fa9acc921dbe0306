// Shared fixture for framework tests: a fresh engine, a temporary folder that
// serves as HOME, and a settings file in it that no test shares.
#pragma once
#include "engine/engine.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "framework/language.h"
#include "temp_dir.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include "process_state.h"
#include "netclient/connection.h"

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_reset();
        netclient_reset();
        ASSERT_FALSE(dir.path().empty());
        tmp = dir.path();
        home = tmp + "/home";
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        homeVar.set(home);
        settingsPath = tmp + "/options.ini";
        settingsFile = &settingsPath[0];
        interfaceLanguage = 0;
        startDataDir = nullptr;
    }

    void TearDown() override {
        settingsFile = nullptr;
        free(startDataDir);
        startDataDir = nullptr;
        theApp = nullptr;
        netclient_reset();
        engine_reset();
    }

    static void writeFile(const std::string& path, const std::string& text) { write_file(path, text, 0644); }
    static std::string readFile(const std::string& path) { return read_file(path); }

    TempDir dir;  // removed with everything in it after TearDown
    std::string tmp, home, settingsPath;
    ScopedEnv homeVar{"HOME", nullptr};  // the temporary home while the test runs; the old one comes back after
};
