// Playing sounds through the external player: the setting is the player and
// its own arguments, split into words without a shell; the path reaches the
// player as one argument after them whatever it holds, the call does not wait
// for the player, and without a player the notice comes once.
#include "patience.h"
#include "framework_fixture.h"
#include "engine/spawn.h"
#include "gui/modal_seam.h"
#include "engine/log.h"
#include <chrono>
#include <sys/wait.h>
#include <unistd.h>
#include "process_state.h"
#include <optional>

namespace {

class SoundTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        bin = tmp + "/bin";
        ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
        const char* path = getenv("PATH");
        pathVar.emplace("PATH", bin + ":" + (path ? path : ""));
        recordDir.emplace("RECORD_DIR", tmp);
    }

    // Waits a bounded while for a file to appear.
    static bool appears(const std::string& path) {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
             std::chrono::steady_clock::now() < end;) {
            if (access(path.c_str(), F_OK) == 0) return true;
            usleep(10000);
        }
        return false;
    }

    std::string bin;
    std::optional<ScopedEnv> pathVar;    // the stand-in player's folder first
    std::optional<ScopedEnv> recordDir;  // where the stand-in writes what it was given
};

}  // namespace

TEST_F(SoundTest, PlayerGetsThePathAsOneArgumentAndRunsOnItsOwn) {
    // The stand-in player records its arguments, then waits for the test's go.
    writeFile(bin + "/standin-player",
              "#!/bin/sh\n"
              "printf '%s' \"$#\" > \"$RECORD_DIR/count\"\n"
              "printf '%s' \"$1\" > \"$RECORD_DIR/argument\"\n"
              "touch \"$RECORD_DIR/started\"\n"
              "i=0; while [ ! -e \"$RECORD_DIR/go\" ] && [ $i -lt 6000 ]; do sleep 0.01; i=$((i+1)); done\n"
              "touch \"$RECORD_DIR/finished\"\n");
    ASSERT_EQ(chmod((bin + "/standin-player").c_str(), 0755), 0);
    std::string hostile = tmp + "/a b\"c'd$(touch PWNED)`touch PWNED`;touch PWNED|&<>*?\\\n-x $HOME.wav";
    struct {
        std::string file, argument;
    } cases[] = {
        {hostile, hostile},
        // A name that begins with '-' must not reach the player as an option.
        {"-ao null.wav", "./-ao null.wav"},
    };

    myApp app;
    app.sound_app_path = "standin-player";
    ScopedWorkingDir inTmp(tmp);
    ASSERT_TRUE(inTmp.moved());
    for (auto& c : cases) {
        for (const char* record : {"count", "argument", "started", "go", "finished"})
            unlink((tmp + "/" + record).c_str());
        writeFile(c.file[0] == '/' ? c.file : tmp + "/" + c.file, "RIFF");
        app.playSound(c.file.c_str());

        // Back before the player ends, and no child of ours is left to reap.
        ASSERT_TRUE(appears(tmp + "/started")) << c.file;
        EXPECT_NE(access((tmp + "/finished").c_str(), F_OK), 0);
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
        writeFile(tmp + "/go", "");
        ASSERT_TRUE(appears(tmp + "/finished")) << c.file;

        EXPECT_EQ(readFile(tmp + "/count"), "1") << c.file;
        EXPECT_EQ(readFile(tmp + "/argument"), c.argument);
    }
    EXPECT_NE(access((tmp + "/PWNED").c_str(), F_OK), 0);
    EXPECT_FALSE(app.playSoundWarned);
}

// A player setting with arguments, and one whose program path has a blank:
// the player gets its own arguments first and the file last, alone.
TEST_F(SoundTest, PlayerSettingCarriesItsOwnArguments) {
    std::string folder = tmp + "/My Player";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // The record appears whole, once the player has written it.
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"$RECORD_DIR/args.tmp\"\n"
                         "mv \"$RECORD_DIR/args.tmp\" \"$RECORD_DIR/args\"\n";
    writeFile(bin + "/standin-player", script);
    writeFile(folder + "/play", script);
    ASSERT_EQ(chmod((bin + "/standin-player").c_str(), 0755), 0);
    ASSERT_EQ(chmod((folder + "/play").c_str(), 0755), 0);
    std::string sound = tmp + "/two words.wav";
    writeFile(sound, "RIFF");
    struct {
        std::string setting, args;
    } cases[] = {
        {"standin-player -really-quiet", "-really-quiet|" + sound + "|"},
        {"\"" + folder + "/play\" -ao 'null out'", "-ao|null out|" + sound + "|"},
    };
    myApp app;
    for (const auto& c : cases) {
        unlink((tmp + "/args").c_str());
        app.sound_app_path = c.setting.c_str();
        app.playSound(sound.c_str());
        ASSERT_TRUE(appears(tmp + "/args")) << c.setting;
        EXPECT_EQ(readFile(tmp + "/args"), c.args) << c.setting;
    }
}

TEST_F(SoundTest, MissingFileOrPlayerIsLogged) {
    strcpy(path_to_data_dir, (tmp + "/").c_str());
    database_open = 1;
    log_set_folder(path_to_data_dir);
    myApp app;
    app.sound_app_path = "no-such-player-anywhere";
    std::string missing = tmp + "/gone.wav";
    app.playSound(missing.c_str());
    std::string present = tmp + "/here.wav";
    writeFile(present, "RIFF");
    app.playSound(present.c_str());
    std::string log = readFile(tmp + "/error.log");
    EXPECT_NE(log.find("playSound(" + missing + "): the file doesn't exist\n"), std::string::npos) << log;
    EXPECT_NE(log.find("cannot start no-such-player-anywhere"), std::string::npos) << log;
}

TEST_F(SoundTest, NoticeWithoutPlayerComesOnce) {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
    std::string sound = tmp + "/here.wav";
    writeFile(sound, "RIFF");
    myApp app;  // started with a settings file, as with "-s"
    int argc = 1;
    char name[] = "tessavoran";
    char* argv[] = {name, nullptr};
    app.init(argc, argv);
    app.create();
    gui::ModalSeam modals(&app);
    modals.arm(gui::ModalSeam::send(FXMessageBox::ID_CLICKED_OK));
    app.playSound(sound.c_str());
    ASSERT_EQ(modals.shown().size(), 1u);
    EXPECT_EQ(modals.shown()[0].caption, "Sound application");
    EXPECT_TRUE(app.playSoundWarned);
    app.playSound(sound.c_str());
    EXPECT_EQ(modals.shown().size(), 1u);
    EXPECT_TRUE(modals.failures().empty());
    EXPECT_FALSE(FXStat::exists((home + "/.foxrc").c_str()));
}
