// The table of single-key options (key, section, type, default, saving rule)
// and the two walks over it that load and save them.
#include "framework/options_table.h"

namespace {

const char* const S = "SETTINGS";
const char* const D = "DATA";
const char* const N = "Network";
const char* const G = "Grades Padding";

// The builders fill OptionSpec by position, so a field added or moved in the struct must be
// matched in each of them. Only the member pointer that fits the kind is set. The default is kept
// unsigned and cast back to FXint where it is used, so -1 comes back as -1.
OptionSpec intOpt(const char* section, const char* key, int myApp::*m, int def, SaveRule rule = SAVE_DEFAULT) {
    return {section, key, OPT_INT, rule, m, nullptr, nullptr, nullptr, (FXuint)def, nullptr};
}
// Shares the bool member pointer with boolOpt; only the kind tells the two apart. It decides the
// form of the entry: a number here, a boolean there. Moving an option from one builder to the
// other therefore changes what is written under its key.
OptionSpec flagOpt(const char* section, const char* key, bool myApp::*m, bool def, SaveRule rule = SAVE_DEFAULT) {
    return {section, key, OPT_FLAG, rule, nullptr, m, nullptr, nullptr, def, nullptr};
}
OptionSpec boolOpt(const char* section, const char* key, bool myApp::*m, bool def) {
    return {section, key, OPT_BOOL, SAVE_DEFAULT, nullptr, m, nullptr, nullptr, def, nullptr};
}
OptionSpec colorOpt(const char* key, FXColor myApp::*m, FXColor def) {
    return {S, key, OPT_COLOR, SAVE_DEFAULT, nullptr, nullptr, m, nullptr, def, nullptr};
}
// A null default is only stored here and resolved by textDefault when it is needed, so building
// the table does not ask for the home folder. An empty string is a default of its own and not the
// same as null.
OptionSpec textOpt(const char* key, FXString myApp::*m, const char* def) {
    return {S, key, OPT_STRING, SAVE_DEFAULT, nullptr, nullptr, nullptr, m, 0, def};
}

// One row is enough for an option to be both loaded and saved. The key is what users' stores hold,
// so renaming it loses the saved value. A changed default also reaches users who never touched the
// option, since under SAVE_DEFAULT a value equal to the default leaves no entry behind.
const OptionSpec optionTable[] = {
    // Main window and appearance.
    intOpt(S, "x", &myApp::x, 140, SAVE_GEOMETRY),
    intOpt(S, "y", &myApp::y, 140, SAVE_GEOMETRY),
    intOpt(S, "width", &myApp::width, 620, SAVE_GEOMETRY),
    intOpt(S, "height", &myApp::height, 0, SAVE_GEOMETRY),
    flagOpt(S, "maximized", &myApp::maximized, false),
    flagOpt(S, "always_on_top", &myApp::always_on_top, false),
    intOpt(S, "width_catdialog", &myApp::width_catdialog, 480),
    intOpt(S, "height_catdialog", &myApp::height_catdialog, 460),
    textOpt("title", &myApp::title, "%p - Tessavoran"),
    intOpt(S, "status_bar_mode", &myApp::status_bar_mode, 0),
    intOpt(S, "status_bar_verbosity", &myApp::status_bar_verbosity, 1),
    textOpt("status_bar_order", &myApp::status_bar_order, "1230"),
    intOpt(S, "ctgr_name_pos", &myApp::ctgr_name_pos, 1),
    intOpt(S, "ctgr_name_display_type", &myApp::ctgr_name_display_type, 0),
    intOpt(S, "qatxtmargin", &myApp::qatxtmargin, 3),
    flagOpt(S, "qaautoscaling", &myApp::qaautoscaling, true),
    boolOpt(S, "autohide_answer_pane", &myApp::autohide_answer_pane, true),
    intOpt(S, "qimg_pos", &myApp::qimg_pos, 2),
    intOpt(S, "aimg_pos", &myApp::aimg_pos, 1),
    flagOpt(S, "img_stands_itself", &myApp::img_stands_itself, false, SAVE_ALWAYS),
    intOpt(S, "qprependcatname", &myApp::qprependcatname, 0, SAVE_ALWAYS),
    flagOpt(S, "visual_confirmation", &myApp::visual_confirmation, true),
    intOpt(S, "buttonsorder", &myApp::buttonsorder, 0),
    // Grade buttons.
    colorOpt("grade0color", &myApp::grade0color, FXRGB(254, 195, 139)),
    colorOpt("grade1color", &myApp::grade1color, FXRGB(242, 219, 181)),
    colorOpt("grade2color", &myApp::grade2color, FXRGB(226, 223, 171)),
    colorOpt("grade3color", &myApp::grade3color, FXRGB(209, 229, 185)),
    colorOpt("grade4color", &myApp::grade4color, FXRGB(178, 223, 202)),
    colorOpt("grade5color", &myApp::grade5color, FXRGB(192, 224, 226)),
    intOpt(S, "grades_buttons_mode", &myApp::grades_buttons_mode, 0, SAVE_ALWAYS),
    intOpt(S, "grades_width", &myApp::grades_width, 90),
    flagOpt(S, "auto_scalling_grades_height", &myApp::auto_scalling_grades_height, false, SAVE_ALWAYS),
    intOpt(G, "gr0_pad", &myApp::gr0_pad, 7),
    intOpt(G, "gr1_pad", &myApp::gr1_pad, 7),
    intOpt(G, "gr2_pad", &myApp::gr2_pad, 8),
    intOpt(G, "gr3_pad", &myApp::gr3_pad, 9),
    intOpt(G, "gr4_pad", &myApp::gr4_pad, 10),
    intOpt(G, "gr5_pad", &myApp::gr5_pad, 9),
    flagOpt(S, "grade_focus", &myApp::grade_focus, true),
    // Learning and review.
    intOpt(S, "new_day_hour", &myApp::new_day_hour, 3),
    intOpt(S, "new_day_minute", &myApp::new_day_minute, 30),
    intOpt(S, "soft_limit", &myApp::soft_limit, 0),
    flagOpt(S, "mixreviewsfromdifferentcategories", &myApp::mixreviewsfromdifferentcategories, true),
    flagOpt(S, "randomqueue", &myApp::randomqueue, false),
    flagOpt(S, "randomforce", &myApp::randomforce, false),
    flagOpt(S, "alwaysdefaultcat", &myApp::alwaysdefaultcat, false),
    flagOpt(S, "and_vice_versa", &myApp::and_vice_versa, false),
    textOpt("clozestring", &myApp::clozestring, "{?}"),
    flagOpt(S, "help_on_difficult_items", &myApp::help_on_difficult_items, true, SAVE_ZERO_WHEN_OFF),
    intOpt(S, "dif_interval", &myApp::dif_interval, 16),
    intOpt(S, "dif_repetitions", &myApp::dif_repetitions, 16),
    intOpt(S, "duplicate_all", &myApp::duplicate_all, 0),
    intOpt(S, "removeexactduplicates", &myApp::removeexactduplicates, 0),
    intOpt(S, "removeexactqueueduplicates", &myApp::removeexactqueueduplicates, 0),
    intOpt(S, "save_items_ac", &myApp::save_items_ac, 2),
    intOpt(S, "save_items_bat", &myApp::save_items_bat, 8),
    intOpt(S, "save_reviews_ac", &myApp::save_reviews_ac, 4),
    intOpt(S, "save_reviews_bat", &myApp::save_reviews_bat, 16),
    flagOpt(S, "splash", &myApp::splash, true),
    flagOpt(S, "quotes", &myApp::quotes, true),
    boolOpt(S, "custom_quotes", &myApp::custom_quotes, false),
    intOpt(D, "lastchosencategory", &myApp::lastchosencategory, 0),
    // Search.
    boolOpt(S, "ignore_filenames", &myApp::ignore_filenames, true),
    intOpt(S, "find_sort_by", &myApp::find_sort_by, 0),
    boolOpt(S, "autograb_replace_questionpart", &myApp::autograb_replace_questionpart, true),
    // Files, media and network.
    textOpt("backup_path", &myApp::backup_path, ""),
    textOpt("imgs_from_internet_path", &myApp::imgs_from_internet_path, "imgs/"),
    textOpt("snds_from_internet_path", &myApp::snds_from_internet_path, "snds/"),
    intOpt(S, "images_handling", &myApp::images_handling, 0, SAVE_ALWAYS),
    intOpt(S, "sounds_handling", &myApp::sounds_handling, 0, SAVE_ALWAYS),
    textOpt("default_image_directory", &myApp::default_image_directory, nullptr),
    textOpt("default_sound_directory", &myApp::default_sound_directory, nullptr),
    textOpt("sound_app_path", &myApp::sound_app_path, ""),
    intOpt(S, "netmode", &myApp::netmode, 0),
    intOpt(S, "lastnetworkexport", &myApp::lastnetworkexport, 0),
    boolOpt(N, "sync_multimedia_during_netsync", &myApp::sync_multimedia_during_netsync, true),
    flagOpt(S, "allow_use_of_uploaded_ann_data", &myApp::allow_use_of_uploaded_ann_data, false),
    intOpt(D, "check_version", &myApp::check_version, 0),
    intOpt(D, "last_check_version_data", &myApp::last_check_version_data, 0),
};

const int optionCount = sizeof(optionTable) / sizeof(optionTable[0]);

}  // namespace

// Used both for loading and for the comparison on saving, so the two agree on what the default is.
static FXString textDefault(const OptionSpec& o) {
    return o.textDefault ? FXString(o.textDefault) : FXSystem::getHomeDirectory();
}

// Each member is overwritten, from its entry or its default. Numbers are taken without a range
// check; loadSettings corrects the few that need it afterwards.
void loadTableOptions(myApp& app, FXSettings& store) {
    for (int i = 0; i < optionCount; i++) {
        const OptionSpec& o = optionTable[i];
        switch (o.kind) {
            case OPT_INT:
                // The member pointer is fetched from the row first and then applied to app, as in
                // app.*(o.intMember).
                app.*o.intMember = store.readIntEntry(o.section, o.key, (FXint)o.numberDefault);
                break;
            case OPT_FLAG:
                // Any number but 0 counts as on: a stored 2 loads as true and would be written
                // back as 1.
                app.*o.boolMember = store.readIntEntry(o.section, o.key, (FXint)o.numberDefault) != 0;
                break;
            case OPT_BOOL:
                app.*o.boolMember = store.readBoolEntry(o.section, o.key, o.numberDefault != 0);
                break;
            case OPT_COLOR:
                app.*o.colorMember = store.readColorEntry(o.section, o.key, o.numberDefault);
                break;
            case OPT_STRING:
                // The temporary default lives until the end of this statement, so its text is
                // still valid when the result is assigned to the member.
                app.*o.stringMember = store.readStringEntry(o.section, o.key, textDefault(o).text());
                break;
        }
    }
}

// Must use the same default as loadTableOptions. An entry is deleted on the strength of this test,
// and the next load has to give the same value without it.
static bool equalsDefault(const myApp& app, const OptionSpec& o) {
    switch (o.kind) {
        case OPT_INT:
            return app.*o.intMember == (FXint)o.numberDefault;
        case OPT_FLAG:
        case OPT_BOOL:
            return app.*o.boolMember == (o.numberDefault != 0);
        case OPT_COLOR:
            return app.*o.colorMember == o.numberDefault;
        case OPT_STRING:
            // For a null default this compares with the home folder of the moment. An option equal
            // to it is not stored, so it follows the home folder if that changes.
            return app.*o.stringMember == textDefault(o);
    }
    // Reached only by a kind outside the enum, which counts as different from its default.
    return false;
}

// Writes each kind in the form loadTableOptions reads it in. Whether to write at all is decided by
// the caller, from the row's rule.
static void write(const myApp& app, const OptionSpec& o, FXSettings& store) {
    switch (o.kind) {
        case OPT_INT:
            store.writeIntEntry(o.section, o.key, app.*o.intMember);
            break;
        case OPT_FLAG:
            store.writeIntEntry(o.section, o.key, app.*o.boolMember ? 1 : 0);
            break;
        case OPT_BOOL:
            store.writeBoolEntry(o.section, o.key, app.*o.boolMember);
            break;
        case OPT_COLOR:
            store.writeColorEntry(o.section, o.key, app.*o.colorMember);
            break;
        case OPT_STRING:
            // The parentheses are needed: without them .text() would be applied to the member
            // pointer instead of the string.
            store.writeStringEntry(o.section, o.key, (app.*o.stringMember).text());
            break;
    }
}

// Applies each row's own rule, in table order. It only changes entries of the store passed in;
// saveSettings has them written out later.
void saveTableOptions(myApp& app, FXSettings& store) {
    // Decides for x, y, width and height together, so that they describe one and the same window
    // state. With the table's default height of 0 still in place, none of the four is written.
    bool geometryKnown = !app.maximized && app.width >= 1 && app.height >= 1;
    for (int i = 0; i < optionCount; i++) {
        const OptionSpec& o = optionTable[i];
        switch (o.rule) {
            case SAVE_DEFAULT:
                // With dif_interval at its default of 16 the entry is removed; at 20 it is
                // written. Deleting matters when an option returns to its default, as the older
                // entry would otherwise be loaded again.
                if (equalsDefault(app, o))
                    store.deleteEntry(o.section, o.key);
                else
                    write(app, o, store);
                break;
            case SAVE_ALWAYS:
                // An entry is made even for the default, so images_handling at 0 is stored as 0.
                write(app, o, store);
                break;
            case SAVE_GEOMETRY:
                // When the geometry is not known, the entries of an earlier save stay and are
                // loaded next time.
                if (geometryKnown) write(app, o, store);
                break;
            case SAVE_ZERO_WHEN_OFF:
                // Reads boolMember without looking at the kind, so this rule fits only flag and
                // bool rows; in others that pointer is null.
                if (!(app.*o.boolMember)) write(app, o, store);
                break;
        }
    }
}
