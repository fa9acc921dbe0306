// Options: defaults of a first start, corrections of stored values, load ->
// save -> load round trips through a settings file, the keys every save
// writes, and the store kept to the settings file alone.
#include "framework_fixture.h"
#include "framework/datadir.h"
#include "framework/option_handover.h"
#include "framework/shortcuts.h"
#include "killed_writes.h"
#include "file_size_limit.h"
#include "engine/dbfolder.h"
#include "temp_dir.h"
#include "options_file.h"
#include <fxkeys.h>
#include "engine/log.h"
#include "engine/schedule.h"
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace {

// Ties a settings key to the myApp member that holds it, so one loop can set or check a whole
// table through a.*o.member. The other value must differ from byDefault, or the round trip would
// pass even if the option were not saved. It must also be a value the load keeps, for example 3
// for qimg_pos, since 9 is turned into 2.
struct IntOption {
    const char* key;
    int myApp::*member;
    int byDefault;
    int other;
};
// Needs no second value: the round trip uses !byDefault.
struct BoolOption {
    const char* key;
    bool myApp::*member;
    bool byDefault;
};
// The default is written as the raw FXColor, with red in the lowest byte: 0xff8bc3fe is red 0xfe =
// 254, green 0xc3 = 195, blue 0x8b = 139.
struct ColorOption {
    const char* key;
    FXColor myApp::*member;
    FXColor byDefault;
};
struct TextOption {
    const char* key;
    FXString myApp::*member;
    // The home folder is known only at run time, so null stands for it here and the check puts
    // home in its place.
    const char* byDefault;  // null: the home folder
};

// The first text is mainly the label of a failed check. Some rows have no stored key of their own:
// searchMode and searchScope, for instance, are both read from the one entry searchpref.
const IntOption intOptions[] = {
    {"x", &myApp::x, 140, 12},
    {"y", &myApp::y, 140, 34},
    {"width", &myApp::width, 620, 800},
    {"height", &myApp::height, 0, 600},
    {"width_catdialog", &myApp::width_catdialog, 480, 500},
    {"height_catdialog", &myApp::height_catdialog, 460, 300},
    {"status_bar_mode", &myApp::status_bar_mode, 0, 1},
    {"status_bar_verbosity", &myApp::status_bar_verbosity, 1, 3},
    {"ctgr_name_pos", &myApp::ctgr_name_pos, 1, 3},
    {"ctgr_name_display_type", &myApp::ctgr_name_display_type, 0, 2},
    {"qatxtmargin", &myApp::qatxtmargin, 3, 8},
    {"qimg_pos", &myApp::qimg_pos, 2, 3},
    {"aimg_pos", &myApp::aimg_pos, 1, 0},
    {"qprependcatname", &myApp::qprependcatname, 0, 3},
    {"buttonsorder", &myApp::buttonsorder, 0, 1},
    {"grades_buttons_mode", &myApp::grades_buttons_mode, 0, 2},
    {"grades_width", &myApp::grades_width, 90, 120},
    {"gr0_pad", &myApp::gr0_pad, 7, 1},
    {"gr1_pad", &myApp::gr1_pad, 7, 2},
    {"gr2_pad", &myApp::gr2_pad, 8, 3},
    {"gr3_pad", &myApp::gr3_pad, 9, 4},
    {"gr4_pad", &myApp::gr4_pad, 10, 5},
    {"gr5_pad", &myApp::gr5_pad, 9, 6},
    {"new_day_hour", &myApp::new_day_hour, 3, 5},
    {"new_day_minute", &myApp::new_day_minute, 30, 15},
    {"soft_limit", &myApp::soft_limit, 0, 250},
    {"dif_interval", &myApp::dif_interval, 16, 20},
    {"dif_repetitions", &myApp::dif_repetitions, 16, 11},
    {"duplicate_all", &myApp::duplicate_all, 0, 4},
    {"removeexactduplicates", &myApp::removeexactduplicates, 0, 2},
    {"removeexactqueueduplicates", &myApp::removeexactqueueduplicates, 0, 1},
    {"save_items_ac", &myApp::save_items_ac, 2, 5},
    {"save_items_bat", &myApp::save_items_bat, 8, 9},
    {"save_reviews_ac", &myApp::save_reviews_ac, 4, 7},
    {"save_reviews_bat", &myApp::save_reviews_bat, 16, 32},
    {"lastchosencategory", &myApp::lastchosencategory, 0, 6},
    {"find_sort_by", &myApp::find_sort_by, 0, 5},
    {"images_handling", &myApp::images_handling, 0, 1},
    {"sounds_handling", &myApp::sounds_handling, 0, 1},
    {"netmode", &myApp::netmode, 0, -1},
    {"lastnetworkexport", &myApp::lastnetworkexport, 0, 1700000000},
    {"check_version", &myApp::check_version, 0, 10800},
    {"last_check_version_data", &myApp::last_check_version_data, 0, 1700000123},
    {"searchMode", &myApp::searchMode, 0, 2},
    {"searchScope", &myApp::searchScope, 0, 1},
};

// exectags and exectagsBit1 share the stored number exectags, as its values 1, 2 and 3 show
// further down. The key "maximized" is also compared by name in the round trip, so renaming it
// here would bring it back into that test.
const BoolOption boolOptions[] = {
    {"maximized", &myApp::maximized, false},
    {"always_on_top", &myApp::always_on_top, false},
    {"qaautoscaling", &myApp::qaautoscaling, true},
    {"autohide_answer_pane", &myApp::autohide_answer_pane, true},
    {"img_stands_itself", &myApp::img_stands_itself, false},
    {"visual_confirmation", &myApp::visual_confirmation, true},
    {"auto_scalling_grades_height", &myApp::auto_scalling_grades_height, false},
    {"grade_focus", &myApp::grade_focus, true},
    {"mixreviewsfromdifferentcategories", &myApp::mixreviewsfromdifferentcategories, true},
    {"randomqueue", &myApp::randomqueue, false},
    {"randomforce", &myApp::randomforce, false},
    {"alwaysdefaultcat", &myApp::alwaysdefaultcat, false},
    {"and_vice_versa", &myApp::and_vice_versa, false},
    {"exectags", &myApp::exectags, false},
    {"exectagsBit1", &myApp::exectagsBit1, false},
    {"help_on_difficult_items", &myApp::help_on_difficult_items, true},
    {"splash", &myApp::splash, true},
    {"quotes", &myApp::quotes, true},
    {"custom_quotes", &myApp::custom_quotes, false},
    {"searchCaseSensitive", &myApp::searchCaseSensitive, false},
    {"searchQuestionsOnly", &myApp::searchQuestionsOnly, false},
    {"ignore_filenames", &myApp::ignore_filenames, true},
    {"autograb_replace_questionpart", &myApp::autograb_replace_questionpart, true},
    {"sync_multimedia_during_netsync", &myApp::sync_multimedia_during_netsync, true},
    {"allow_use_of_uploaded_ann_data", &myApp::allow_use_of_uploaded_ann_data, false},
};

const ColorOption colorOptions[] = {
    {"grade0color", &myApp::grade0color, 0xff8bc3fe}, {"grade1color", &myApp::grade1color, 0xffb5dbf2},
    {"grade2color", &myApp::grade2color, 0xffabdfe2}, {"grade3color", &myApp::grade3color, 0xffb9e5d1},
    {"grade4color", &myApp::grade4color, 0xffcadfb2}, {"grade5color", &myApp::grade5color, 0xffe2e0c0},
};

const TextOption textOptions[] = {
    {"title", &myApp::title, "%p - Tessavoran"},
    {"status_bar_order", &myApp::status_bar_order, "1230"},
    {"clozestring", &myApp::clozestring, "{?}"},
    {"backup_path", &myApp::backup_path, ""},
    {"imgs_from_internet_path", &myApp::imgs_from_internet_path, "imgs/"},
    {"snds_from_internet_path", &myApp::snds_from_internet_path, "snds/"},
    {"default_image_directory", &myApp::default_image_directory, nullptr},
    {"default_sound_directory", &myApp::default_sound_directory, nullptr},
    {"sound_app_path", &myApp::sound_app_path, ""},
};

// Collects the keys of one section as a set, so a comparison does not depend on the order of the
// hash table. An absent section gives an empty set, the same as a section without entries.
std::set<std::string> keysOf(FXSettings& store, const char* section) {
    std::set<std::string> keys;
    FXStringDict* entries = store.find(section);
    if (!entries) return keys;
    for (FXint e = entries->first(); e < entries->size(); e = entries->next(e)) keys.insert(entries->key(e));
    return keys;
}

// Each load gets a new myApp, as in a new run of the program. State kept in globals, such as the
// language, the grade percents and the credentials, outlives that object, so tests which depend on
// it set it themselves.
class OptionsTest : public FrameworkTest {
protected:
    // A fresh options object loaded from the settings file holding text.
    myApp& loadFrom(const std::string& text) {
        writeFile(settingsPath, text);
        return reload();
    }

    // Destroys the current application and loads a new one from whatever the settings now hold.
    // References and pointers into the earlier object are invalid after this call.
    myApp& reload() {
        // The old object has to go first: the toolkit allows one FXApp at a time, and reset(new
        // myApp) alone would build the second before deleting the first.
        app.reset();
        // A data folder that is already set wins over the stored one, so it is cleared to let the
        // load take pathtodatadir. It is released with free, so tests must set it with strdup or
        // the like.
        free(startDataDir);
        startDataDir = nullptr;
        app.reset(new myApp);
        // The global would otherwise still point at the object deleted above.
        theApp = app.get();
        app->loadSettings();
        return *app;
    }

    // Parses the settings file from disk again, so checks see what was really written and not what
    // the application holds in memory. The returned reference lasts until the next call.
    FXSettings& saved() {
        file.reset(new FXSettings);
        file->parseFile(settingsPath.c_str(), true);
        return *file;
    }

    std::unique_ptr<myApp> app;
    std::unique_ptr<FXSettings> file;
};

}  // namespace

TEST_F(OptionsTest, FirstStartHasEveryDefault) {
    myApp& a = reload();  // the settings file does not exist
    for (auto& o : intOptions) EXPECT_EQ(a.*o.member, o.byDefault) << o.key;
    for (auto& o : boolOptions) EXPECT_EQ(a.*o.member, o.byDefault) << o.key;
    for (auto& o : colorOptions) EXPECT_EQ(a.*o.member, o.byDefault) << o.key;
    // A null default in the table means the home folder of the test.
    for (auto& o : textOptions) EXPECT_STREQ((a.*o.member).text(), o.byDefault ? o.byDefault : home.c_str()) << o.key;
    // Checks two colours by their components as well, which ties the raw numbers in the table to
    // real red, green and blue values.
    EXPECT_EQ(a.grade0color, FXRGB(254, 195, 139));
    EXPECT_EQ(a.grade5color, FXRGB(192, 224, 226));
    EXPECT_EQ(interfaceLanguage, 0);
    EXPECT_TRUE(a.lastchosencategories.empty());
    EXPECT_EQ(a.qfont, nullptr);
    EXPECT_EQ(a.afont, nullptr);
    EXPECT_FALSE(a.playSoundWarned);
    // The load adds the closing slash to the default folder.
    EXPECT_STREQ(startDataDir, (std::string(defaultDataDir().text()) + "/").c_str());
    // Slot 12 holds 32, the space character, and slot 0 the character '0', not the number 0.
    EXPECT_EQ(a.shortCuts->codes[12], 32u);
    EXPECT_EQ(a.shortCuts->codes[0], (FXuint)'0');
    // These are the scheduler's globals, not the members of the same name checked through the
    // table: the load has to set both.
    EXPECT_EQ(new_day_hour, 3);
    EXPECT_EQ(new_day_minute, 30);
    // Loading alone must not create the file.
    EXPECT_FALSE(FXStat::exists(settingsPath.c_str()));
}

// Each case loads a small settings file and checks only what that text should change. Values out
// of range must be replaced, and values on the edge of the range must be kept.
TEST_F(OptionsTest, StoredValuesAreReadAndCorrected) {
    struct {
        const char* stored;
        std::function<void(myApp&)> check;
    } cases[] = {
        {"[SETTINGS]\nstatus_bar_verbosity=0\n", [](myApp& a) { EXPECT_EQ(a.status_bar_verbosity, 1); }},
        {"[SETTINGS]\nstatus_bar_verbosity=2\n", [](myApp& a) { EXPECT_EQ(a.status_bar_verbosity, 2); }},
        {"[SETTINGS]\nqimg_pos=9\naimg_pos=-1\n",
         [](myApp& a) {
             EXPECT_EQ(a.qimg_pos, 2);
             // The replacement is 2 for both positions, although the default of aimg_pos is 1: a
             // bad stored value and an absent one end differently here.
             EXPECT_EQ(a.aimg_pos, 2);
         }},
        {"[SETTINGS]\nqimg_pos=0\naimg_pos=3\n",
         [](myApp& a) {
             // 0 and 3 are the ends of the accepted range and stay as they are.
             EXPECT_EQ(a.qimg_pos, 0);
             EXPECT_EQ(a.aimg_pos, 3);
         }},
        {"[SETTINGS]\nlanguage=3\n", [](myApp&) { EXPECT_EQ(interfaceLanguage, 0); }},
        {"[SETTINGS]\nlanguage=-2\n", [](myApp&) { EXPECT_EQ(interfaceLanguage, 0); }},
        {"[SETTINGS]\nlanguage=2\n", [](myApp&) { EXPECT_EQ(interfaceLanguage, 2); }},
        {"[SETTINGS]\nexectags=3\n",
         [](myApp& a) {
             // The number is a pair of bits: 3 = 1 + 2 sets both flags, and the next two cases set
             // one bit each to show that they are independent.
             EXPECT_TRUE(a.exectags);
             EXPECT_TRUE(a.exectagsBit1);
         }},
        {"[SETTINGS]\nexectags=2\n",
         [](myApp& a) {
             EXPECT_FALSE(a.exectags);
             EXPECT_TRUE(a.exectagsBit1);
         }},
        {"[SETTINGS]\nexectags=1\n",
         [](myApp& a) {
             EXPECT_TRUE(a.exectags);
             EXPECT_FALSE(a.exectagsBit1);
         }},
        {"[SETTINGS]\nsearchpref=25\n",
         [](myApp& a) {
             // One stored number carries four search options. The three cases set different parts
             // of it and also check that a neighbouring part stays 0.
             EXPECT_EQ(a.searchMode, 2);
             EXPECT_EQ(a.searchScope, 0);
         }},
        {"[SETTINGS]\nsearchpref=36\n",
         [](myApp& a) {
             EXPECT_EQ(a.searchScope, 2);
             EXPECT_EQ(a.searchMode, 0);
         }},
        {"[SETTINGS]\nsearchpref=66\n",
         [](myApp& a) {
             EXPECT_TRUE(a.searchCaseSensitive);
             EXPECT_TRUE(a.searchQuestionsOnly);
             EXPECT_EQ(a.searchMode, 0);
         }},
        {"[SETTINGS]\nqaautoscaling=5\nsplash=0\nignore_filenames=false\n",
         [](myApp& a) {
             EXPECT_TRUE(a.qaautoscaling);
             EXPECT_FALSE(a.splash);
             // The default is true, so a false result shows that the word was understood and not
             // skipped as unreadable.
             EXPECT_FALSE(a.ignore_filenames);
         }},
        {"[SETTINGS]\ngrades_width=wide\n", [](myApp& a) { EXPECT_EQ(a.grades_width, 90); }},
        {"[DATA]\nlastchosencategories=7\n", [](myApp& a) { EXPECT_EQ(a.lastchosencategories, std::set<int>{7}); }},
        {"[DATA]\nlastchosencategories=7,3,7\n",
         [](myApp& a) {
             // Order and repeats in the text are lost, because the ids go into a set: 7,3,7 gives
             // 3 and 7.
             EXPECT_EQ(a.lastchosencategories, (std::set<int>{3, 7}));
         }},
        {"[SETTINGS]\nkeyshortcuts=\n",
         [](myApp& a) {
             // An entry that is present but empty clears every shortcut. Only an absent entry
             // gives the defaults, such as '0' in slot 0.
             for (FXuint c : a.shortCuts->codes) EXPECT_EQ(c, 0u);
         }},
        {"[SETTINGS]\nkeyshortcuts=65\n",
         [](myApp& a) {
             // A single number without a comma sets no shortcut at all.
             for (FXuint c : a.shortCuts->codes) EXPECT_EQ(c, 0u);
         }},
        {"[SETTINGS]\nkeyshortcuts=66,65\n",
         [](myApp& a) {
             // The list is read from its end: the last number, 65, goes to slot 0 and the one
             // before it, 66, to slot 1. Slots the list does not reach become 0 and do not keep
             // their defaults.
             EXPECT_EQ(a.shortCuts->codes[0], 65u);
             EXPECT_EQ(a.shortCuts->codes[1], 66u);
             EXPECT_EQ(a.shortCuts->codes[12], 0u);
         }},
        {"[SETTINGS]\nnew_day_hour=5\nnew_day_minute=10\n",
         [](myApp&) {
             // The stored start of the day has to reach the scheduler's globals too.
             EXPECT_EQ(new_day_hour, 5);
             EXPECT_EQ(new_day_minute, 10);
         }},
        {"[SETTINGS]\npathtodatadir=/data/db\n", [](myApp&) { EXPECT_STREQ(startDataDir, "/data/db/"); }},
        {"[SETTINGS]\nqfont=DejaVu Sans,120\n",
         [](myApp& a) {
             ASSERT_NE(a.qfont, nullptr);
             // A font without a stored description stays null.
             EXPECT_EQ(a.afont, nullptr);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // The language is a global that a new myApp does not reset, so the 2 from one case would
        // otherwise carry over into the later ones.
        interfaceLanguage = 0;
        c.check(loadFrom(c.stored));
    }
}

// The last number belongs to grade 5 and the others count back from it. Of eight numbers the first
// two are dropped, while 95,110 changes grades 4 and 5 only and leaves the rest. A lone number
// changes nothing.
TEST_F(OptionsTest, GradeFactorsAreTakenFromTheEnd) {
    struct {
        const char* stored;
        int expected[6];
    } cases[] = {
        {"40,60,80,90,100,125", {40, 60, 80, 90, 100, 125}},
        {"1,2,35,45,60,90,95,110", {35, 45, 60, 90, 95, 110}},
        {"95,110", {40, 60, 80, 90, 95, 110}},
        {"150", {40, 60, 80, 90, 100, 125}},
    };
    for (auto& c : cases) {
        int initial[6] = {40, 60, 80, 90, 100, 125};
        // The percents live outside the application object, so each case starts by putting back
        // the same six. Without this, grades a short list does not set would show the values of
        // the case before.
        handOverGradePercents(initial);
        loadFrom(std::string("[SETTINGS]\ngrades_factors=") + c.stored + "\n");
        int percents[6];
        currentGradePercents(percents);
        for (int g = 0; g < 6; g++) EXPECT_EQ(percents[g], c.expected[g]) << c.stored << " grade " << g;
    }
}

// Every option changed away from its default survives a save and a new load.
TEST_F(OptionsTest, EveryOptionSurvivesSaveAndLoad) {
    // The save writes this folder as pathtodatadir. The last check on startDataDir expects it
    // back.
    strcpy(path_to_data_dir, (tmp + "/db/").c_str());
    myApp& a = reload();
    for (auto& o : intOptions) a.*o.member = o.other;
    // maximized stays false, because a save of a maximized window keeps the stored geometry, and
    // the new x, y, width and height would not be written.
    for (auto& o : boolOptions)
        if (std::string(o.key) != "maximized") a.*o.member = !o.byDefault;
    // Every colour gets its own shade, 0xff102030 and upwards, so two colours stored under each
    // other's key would be noticed.
    FXColor shade = 0xff102030;
    for (auto& o : colorOptions) a.*o.member = shade++;
    // Starting with the key makes each text different. The rest holds characters that mean
    // something in a settings file, such as quotes, brackets, = and #, and letters outside ASCII.
    for (auto& o : textOptions) a.*o.member = FXString(o.key) + " \"quoted\" = [x] ;# ąę";
    a.lastchosencategories = {11, 2, 5};
    a.qfont = new FXFont(&a, "DejaVu Sans,120,Bold");
    a.afont = new FXFont(&a, "DejaVu Serif,90");
    // Copied as text now, because the reload below deletes the application these fonts were made
    // for.
    FXString qfont = a.qfont->getFont(), afont = a.afont->getFont();
    interfaceLanguage = 2;
    a.shortCuts->setShortCut(53, KEY_F5);
    // Slot 12 has the space key by default, so this checks that a removed shortcut stays removed
    // after a load.
    a.shortCuts->setShortCut(12, 0);
    int percents[6] = {30, 50, 70, 85, 100, 130};
    handOverGradePercents(percents);
    handOverServerAddress("10.0.0.7");
    // The space, the apostrophe and the double quote in the password must come through the file
    // unchanged.
    handOverCredentials("learner", "p@ss w'rd\"");
    ASSERT_TRUE(a.saveSettings());

    // Forget everything the load is to bring back.
    FXString shortcutText = a.shortCuts->toText();
    // These values are not part of myApp, so the reload would leave them in place. Without the
    // wipe the checks below could pass on leftovers in memory, even if nothing had been stored.
    interfaceLanguage = 0;
    int reset[6] = {1, 1, 1, 1, 1, 1};
    handOverGradePercents(reset);
    handOverServerAddress("");
    handOverCredentials("", "");
    // From here on a refers to a deleted object; only b may be used.
    myApp& b = reload();

    for (auto& o : intOptions) EXPECT_EQ(b.*o.member, o.other) << o.key;
    for (auto& o : boolOptions)
        if (std::string(o.key) != "maximized") {
            EXPECT_EQ(b.*o.member, !o.byDefault) << o.key;
        }
    // Restarts the same run of shades, which relies on the table being walked in the same order as
    // before.
    shade = 0xff102030;
    for (auto& o : colorOptions) EXPECT_EQ(b.*o.member, shade++) << o.key;
    for (auto& o : textOptions) EXPECT_EQ(b.*o.member, FXString(o.key) + " \"quoted\" = [x] ;# ąę") << o.key;
    EXPECT_EQ(b.lastchosencategories, (std::set<int>{2, 5, 11}));
    ASSERT_NE(b.qfont, nullptr);
    ASSERT_NE(b.afont, nullptr);
    EXPECT_EQ(b.qfont->getFont(), qfont);
    EXPECT_EQ(b.afont->getFont(), afont);
    EXPECT_EQ(interfaceLanguage, 2);
    EXPECT_EQ(b.shortCuts->toText(), shortcutText);
    // find answers with the slot number plus one, so slot 53 is reported as 54.
    EXPECT_EQ(b.shortCuts->find(KEY_F5), 54);
    int back[6];
    currentGradePercents(back);
    for (int g = 0; g < 6; g++) EXPECT_EQ(back[g], percents[g]) << "grade " << g;
    EXPECT_EQ(currentServerAddress(), "10.0.0.7");
    FXString login, password;
    ASSERT_TRUE(currentCredentials(login, password));
    EXPECT_EQ(login, "learner");
    EXPECT_EQ(password, "p@ss w'rd\"");
    EXPECT_STREQ(startDataDir, (tmp + "/db/").c_str());

    // The store holds the password: only its owner may read the file.
    struct stat st;
    ASSERT_EQ(stat(settingsPath.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(OptionsTest, FirstSaveWritesOnlyTheAlwaysWrittenKeys) {
    // Given without a closing slash on purpose: the stored value below must have one.
    strcpy(path_to_data_dir, "/media/cards");
    myApp& a = reload();
    ASSERT_TRUE(a.saveSettings());
    FXSettings& s = saved();
    // These keys are written even while they hold their defaults. Other options at their defaults
    // leave no entry, so a new option that is written unconditionally has to be added here.
    std::set<std::string> expected = {"pathtodatadir",
                                      "normalfont",
                                      "exectags",
                                      "qprependcatname",
                                      "grades_buttons_mode",
                                      "grades_factors",
                                      "keyshortcuts",
                                      "images_handling",
                                      "sounds_handling",
                                      "img_stands_itself",
                                      "auto_scalling_grades_height"};
    EXPECT_EQ(keysOf(s, "SETTINGS"), expected);
    EXPECT_TRUE(keysOf(s, "DATA").empty());
    EXPECT_TRUE(keysOf(s, "Network").empty());
    EXPECT_TRUE(keysOf(s, "Grades Padding").empty());
    EXPECT_STREQ(s.readStringEntry("SETTINGS", "pathtodatadir", ""), "/media/cards/");
    EXPECT_STREQ(s.readStringEntry("SETTINGS", "exectags", ""), "0");
    EXPECT_STREQ(s.readStringEntry("SETTINGS", "grades_factors", ""), "40,60,80,90,100,125");
    // The list runs from the highest slot down, so the nine zeros in front are the slots above
    // those that defaultKeyShortCuts covers.
    EXPECT_EQ(std::string(s.readStringEntry("SETTINGS", "keyshortcuts", "")),
              std::string("0,0,0,0,0,0,0,0,0,") + defaultKeyShortCuts);

    // A language chosen by the first text shown is stored from then on.
    langText("Yes", "Tak");
    ASSERT_TRUE(a.saveSettings());
    EXPECT_EQ(saved().readIntEntry("SETTINGS", "language", 0), 1);
}

// A save edits the stored sections and does not rebuild the file: it removes retired keys and
// options that are back at their defaults, and leaves entries it does not manage.
TEST_F(OptionsTest, SavingDeletesDefaultsAndOldKeysButKeepsOtherSections) {
    myApp& a = loadFrom(
        "[SETTINGS]\nwidth_listm=300\nspacebarasok=1\nyy_searchres=4\ntitle=Mine\nsound_app_path=play\n"
        "[Item Picker]\nxpos=44\n[Network]\nlast_tnsrv_ip=192.168.1.9\n");
    EXPECT_EQ(a.title, "Mine");
    // Back to the default, so the stored title has to disappear and not be written as a value. The
    // same goes for sound_app_path.
    a.title = "%p - Tessavoran";
    a.sound_app_path = "";
    a.and_vice_versa = true;
    ASSERT_TRUE(a.saveSettings());
    FXSettings& s = saved();
    for (const char* gone : {"width_listm", "spacebarasok", "yy_searchres", "title", "sound_app_path"})
        EXPECT_FALSE(s.existingEntry("SETTINGS", gone)) << gone;
    EXPECT_EQ(s.readIntEntry("SETTINGS", "and_vice_versa", 0), 1);
    EXPECT_EQ(s.readIntEntry("Item Picker", "xpos", 0), 44);
    // Network is a section the options also use, yet this entry in it has to stay.
    EXPECT_STREQ(s.readStringEntry("Network", "last_tnsrv_ip", ""), "192.168.1.9");

    // The save above wrote this entry as 1; returning to the default must delete it.
    a.and_vice_versa = false;
    ASSERT_TRUE(a.saveSettings());
    EXPECT_FALSE(saved().existingEntry("SETTINGS", "and_vice_versa"));
}

// A hand-edited file with an entry without a key and a section without a
// name is saved over like any other (the toolkit stops a program that asks
// it for an empty key or section).
TEST_F(OptionsTest, EntriesWithoutAKeyOrSectionNameDoNotStopTheSave) {
    myApp& a = loadFrom("[SETTINGS]\n=%i items\ntitle=Mine\n[]\nx=1\n");
    // The title comes after the entry without a key, so reading it shows that the load went on
    // past that entry.
    EXPECT_EQ(a.title, "Mine");
    a.title = "Other";
    ASSERT_TRUE(a.saveSettings());
    EXPECT_STREQ(saved().readStringEntry("SETTINGS", "title", ""), "Other");
}

TEST_F(OptionsTest, GeometryAndDifficultItemHelpAreNeverDeleted) {
    myApp& a = loadFrom("[SETTINGS]\nhelp_on_difficult_items=0\n");
    EXPECT_FALSE(a.help_on_difficult_items);
    a.width = 800;
    a.height = 600;
    a.x = 10;
    ASSERT_TRUE(a.saveSettings());
    EXPECT_EQ(saved().readIntEntry("SETTINGS", "width", 0), 800);

    // While maximized the last normal geometry stays stored.
    a.maximized = true;
    // The size and position of the maximized window must not replace the stored 800 and 10, which
    // are what the window returns to.
    a.width = 1920;
    a.x = 0;
    a.help_on_difficult_items = true;
    ASSERT_TRUE(a.saveSettings());
    FXSettings& s = saved();
    EXPECT_EQ(s.readIntEntry("SETTINGS", "width", 0), 800);
    EXPECT_EQ(s.readIntEntry("SETTINGS", "height", 0), 600);
    EXPECT_EQ(s.readIntEntry("SETTINGS", "x", -1), 10);
    EXPECT_EQ(s.readIntEntry("SETTINGS", "maximized", 0), 1);
    // Going back to the default neither deletes nor overwrites this entry, unlike and_vice_versa:
    // the stored 0 stays.
    EXPECT_EQ(s.readIntEntry("SETTINGS", "help_on_difficult_items", 1), 0);
}

TEST_F(OptionsTest, DataFolderFromCommandLineIsKept) {
    // Allocated with strdup because startDataDir is released with free.
    startDataDir = strdup("/from/command/line/");
    // Built by hand, since reload would clear the folder that was just set.
    app.reset(new myApp);
    writeFile(settingsPath, "[SETTINGS]\npathtodatadir=/stored/\n");
    app->loadSettings();
    EXPECT_STREQ(startDataDir, "/from/command/line/");
}

// With a settings file, neither the load, the toolkit's start-up nor the save
// reads or changes the per-user registry.
TEST_F(OptionsTest, SettingsFileKeepsTheUserRegistryOutOfPlay) {
    std::string registry = home + "/.foxrc";
    ASSERT_EQ(mkdir(registry.c_str(), 0700), 0);
    // The marker entries exist only in the registry files, so finding one in reg() would prove
    // that the file was read.
    writeFile(registry + "/Tessavoran", "[SETTINGS]\ntitle=from registry\nmarker=1\n");
    writeFile(registry + "/Desktop", "[SETTINGS]\ndesktopmarker=1\n");
    myApp& a = loadFrom("[SETTINGS]\ntitle=from file\n");
    int argc = 1;
    char name[] = "tessavoran";
    char* argv[] = {name, nullptr};
    // The toolkit reads its registry in init, so the load alone would not show whether that is
    // prevented. The false keeps it from connecting to a display.
    a.init(argc, argv, false);
    EXPECT_STREQ(getenv("HOME"), home.c_str());
    EXPECT_EQ(a.title, "from file");
    EXPECT_FALSE(a.reg().existingEntry("SETTINGS", "marker"));
    EXPECT_FALSE(a.reg().existingEntry("SETTINGS", "desktopmarker"));
    ASSERT_TRUE(a.saveSettings());
    // exit is where the toolkit writes its registry back, so the two files are compared only after
    // it.
    a.exit(0);
    EXPECT_EQ(readFile(registry + "/Tessavoran"), "[SETTINGS]\ntitle=from registry\nmarker=1\n");
    EXPECT_EQ(readFile(registry + "/Desktop"), "[SETTINGS]\ndesktopmarker=1\n");
    EXPECT_STREQ(saved().readStringEntry("SETTINGS", "title", ""), "from file");
}

TEST_F(OptionsTest, WithoutSettingsFileTheUserRegistryIsUsed) {
    // Without a settings file the options go to the registry below the home folder.
    settingsFile = nullptr;
    std::string registry = home + "/.foxrc/Tessavoran";
    struct stat st;
    // A first save makes the registry folder, for its owner only.
    ASSERT_TRUE(reload().saveSettings());
    ASSERT_EQ(stat((home + "/.foxrc").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_TRUE(FXStat::exists(registry.c_str()));

    writeFile(registry, "[SETTINGS]\ntitle=from registry\n");
    // Opened up to other users so that the save has something to narrow: the 0600 below cannot be
    // left over from the first save.
    chmod(registry.c_str(), 0644);
    myApp& a = reload();
    EXPECT_EQ(a.title, "from registry");
    a.title = "changed";
    // A password too long for the server is refused when used, but stays as
    // the user gave it.
    handOverCredentials("learner", "secret-longer-than-15");
    ASSERT_TRUE(a.saveSettings());
    // Parsed directly, because saved reads the settings file, which this test does not use.
    FXSettings s;
    s.parseFile(registry.c_str(), true);
    EXPECT_STREQ(s.readStringEntry("SETTINGS", "title", ""), "changed");
    EXPECT_STREQ(s.readStringEntry("Network", "password", ""), "secret-longer-than-15");
    ASSERT_EQ(stat(registry.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(FXStat::exists(settingsPath.c_str()));
}

TEST_F(OptionsTest, FailedWriteIsLoggedAndLeavesNoFile) {
    strcpy(path_to_data_dir, (tmp + "/").c_str());
    database_open = 1;
    // Sends the log to the test's own folder, where error.log is read back below.
    log_set_folder(path_to_data_dir);
    std::string missingFolder = tmp + "/no/such/folder/options.ini";
    // Points into the string's own buffer, so missingFolder must stay alive and unchanged while
    // the setting is in use.
    settingsFile = &missingFolder[0];
    myApp& a = reload();
    // Gives the save a password to write, so the log can be checked for not repeating it.
    handOverCredentials("learner", "secret");
    EXPECT_FALSE(a.saveSettings());
    std::string log = readFile(tmp + "/error.log");
    EXPECT_NE(log.find("Cannot write the options to " + missingFolder), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_FALSE(FXStat::exists(missingFolder.c_str()));
}

// A save killed while it writes leaves the options file as it was; its
// temporary, one whatever the kills, goes with the next save, which writes
// the file whole and for its owner alone. Alike for the settings file and
// the per-user registry.
TEST_F(OptionsTest, AKilledSaveLeavesTheFileWholeAndItsTemporaryGoesWithTheNext) {
    const std::string registry = home + "/.foxrc/Tessavoran";
    for (bool ownFile : {true, false}) {
        SCOPED_TRACE(ownFile ? "settings file" : "registry");
        const std::string path = ownFile ? settingsPath : registry;
        settingsFile = ownFile ? &settingsPath[0] : nullptr;
        // writeFile needs the registry folder to exist, and a first save is what creates it.
        if (!ownFile) {
            ASSERT_TRUE(reload().saveSettings());
        }
        writeFile(path, "[SETTINGS]\ntitle=kept\n");
        myApp& a = reload();
        a.title = "changed";
        handOverCredentials("learner", "secret");
        const std::string folder = path.substr(0, path.rfind('/'));
        // Taken before the kills, so one extra name afterwards is the temporary, and an equal set
        // after the good save means it is gone.
        const std::set<std::string> before = names_in(folder);
        // The toolkit writes the file a piece at a time: a limit of one byte
        // kills the save right after its first piece.
        for (int kills = 0; kills < 3; kills++) ASSERT_TRUE(killedWhileWriting(1, [&] { a.saveSettings(); }));
        EXPECT_EQ(readFile(path), "[SETTINGS]\ntitle=kept\n");
        EXPECT_EQ(names_in(folder).size(), before.size() + 1) << "one temporary, whatever the kills";

        ASSERT_TRUE(a.saveSettings());
        EXPECT_EQ(names_in(folder), before);
        EXPECT_EQ(optionsEntry(path, "SETTINGS", "title"), "changed");
        EXPECT_EQ(permissionBits(path), 0600u);
    }
}

// Past a user's limit on the size of the files it writes (`ulimit -f`, its
// signal left at its default action), a program that has opened its
// database folder is not ended by the options' save: the save fails as on a
// full disk, is logged, and leaves the options file as it was.
TEST_F(OptionsTest, ASavePastTheFileSizeLimitFailsAndLeavesTheFileWhole) {
    const std::string db = tmp + "/db/";
    ASSERT_EQ(mkdir(db.c_str(), 0755), 0);
    writeFile(settingsPath, "[SETTINGS]\ntitle=kept\n");
    myApp& a = reload();
    // A title of 4000 characters cannot fit under the limit of 1024 bytes, so the write has to
    // fail part way.
    a.title = std::string(4000, 't').c_str();
    const limitedRun run = runUnderFileSizeLimit(1024, [&] {
        // 200 marks a folder that could not be opened, which keeps that apart from a save that
        // succeeded (1) and the expected failure (0).
        if (vd_init(db.c_str(), false) & (VD_NOT_ACCESSIBLE | VD_LOCKED)) return 200;
        return a.saveSettings() ? 1 : 0;
    });
    EXPECT_TRUE(run.exited) << "ended by signal " << run.signal;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(settingsPath), "[SETTINGS]\ntitle=kept\n");
    EXPECT_NE(readFile(db + "error.log").find("Cannot write the options to " + settingsPath), std::string::npos)
        << readFile(db + "error.log");
    // The failed save must also leave no temporary beside the options file.
    EXPECT_EQ(names_in(tmp), (std::set<std::string>{"db", "home", "options.ini"}));
}
