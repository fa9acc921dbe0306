// Shared fixture for framework tests: a fresh engine, a temporary folder that
// serves as HOME, and a settings file in it that no test shares.
#pragma once
#include "engine/engine.h"
#include "engine/paths.h"
#include "framework/app.h"
#include "framework/language.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

class FrameworkTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine_reset();
    char pattern[] = "/tmp/tessavoran-fw-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tmp = pattern;
    home = tmp + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const char* h = getenv("HOME");
    savedHome = h ? h : "";
    setenv("HOME", home.c_str(), 1);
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
    setenv("HOME", savedHome.c_str(), 1);
    std::string command = "rm -rf '" + tmp + "'";
    EXPECT_EQ(system(command.c_str()), 0);
    engine_reset();
  }

  static void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string tmp, home, savedHome, settingsPath;
};
