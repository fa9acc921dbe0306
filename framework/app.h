// The application object: the toolkit application that holds every persistent
// option of the program, the key shortcut table and the sound player, plus the
// process-wide values set up before the options load.
#pragma once
#include <fx.h>
#include <set>

class keyShortCuts;

class myApp : public FXApp {
    FXDECLARE(myApp)
public:
    myApp();
    virtual ~myApp();

    // Fills every option from the store: the "-s" settings file when one was
    // given, else the per-user registry. Runs once, before init().
    void loadSettings();
    // Writes every option back by its rule and writes the store out; false (and
    // a log line) when the store could not be written.
    bool saveSettings();
    // Plays a sound file through the external player in sound_app_path.
    void playSound(const FXString& file);

    // With a settings file the per-user registry is kept out of the toolkit's
    // start-up; nothing but saveSettings() writes the store, also not at exit.
    virtual void init(int& argc, char** argv, bool connect = true);
    virtual void exit(FXint code = 0);

    keyShortCuts* shortCuts;
    bool playSoundWarned;
    FXDragType dragTypeTree;
    FXDragType dragTypeList;

    // Main window and appearance.
    int x, y, width, height;
    bool maximized;
    bool always_on_top;
    int width_catdialog, height_catdialog;
    FXString title;
    int status_bar_mode;
    int status_bar_verbosity;
    FXString status_bar_order;
    int ctgr_name_pos;
    int ctgr_name_display_type;
    int qatxtmargin;
    bool qaautoscaling;
    bool autohide_answer_pane;
    int qimg_pos, aimg_pos;
    bool img_stands_itself;
    int qprependcatname;
    bool visual_confirmation;
    int buttonsorder;
    FXFont* qfont;
    FXFont* afont;

    // Grade buttons.
    FXColor grade0color, grade1color, grade2color, grade3color, grade4color, grade5color;
    int grades_buttons_mode;
    int grades_width;
    bool auto_scalling_grades_height;
    int gr0_pad, gr1_pad, gr2_pad, gr3_pad, gr4_pad, gr5_pad;
    bool grade_focus;

    // Learning and review.
    int new_day_hour, new_day_minute;
    int soft_limit;
    bool mixreviewsfromdifferentcategories;
    bool randomqueue;
    bool randomforce;
    bool alwaysdefaultcat;
    bool and_vice_versa;
    FXString clozestring;
    bool exectags;
    bool exectagsBit1;
    bool help_on_difficult_items;
    int dif_interval, dif_repetitions;
    int duplicate_all;
    int removeexactduplicates, removeexactqueueduplicates;
    int save_items_ac, save_items_bat, save_reviews_ac, save_reviews_bat;
    bool splash;
    bool quotes;
    bool custom_quotes;
    int lastchosencategory;
    std::set<int> lastchosencategories;

    // Search.
    int searchMode;   // 0 normal, 1 regular expression, 2 similar, 3 exact
    int searchScope;  // 0 all items, 1 learning items, 2 queued items
    bool searchCaseSensitive;
    bool searchQuestionsOnly;
    bool ignore_filenames;
    int find_sort_by;
    bool autograb_replace_questionpart;

    // Files, media and network.
    FXString backup_path;
    FXString imgs_from_internet_path, snds_from_internet_path;
    int images_handling, sounds_handling;
    FXString default_image_directory, default_sound_directory;
    FXString sound_app_path;
    int netmode;
    int lastnetworkexport;
    bool sync_multimedia_during_netsync;
    bool allow_use_of_uploaded_ann_data;
    int check_version;
    int last_check_version_data;
};

// The one application object, set by main() right after construction.
extern myApp* theApp;
// The "-s" settings file, null when none was given.
extern char* settingsFile;
// The database folder to open at start (malloc'd, ends in '/').
extern char* startDataDir;
