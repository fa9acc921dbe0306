// The application object: the toolkit application that holds every persistent
// option of the program, the key shortcut table and the sound player, plus the
// process-wide values set up before the options load.
#pragma once
#include <fx.h>
#include <set>

#include "framework/pass_meter.h"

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
    // Marks each pass of the event loop, main and modal alike, on `passes`.
    virtual bool getNextEvent(FXRawEvent& ev, bool blocking = true);

    passMeter passes;  // the window thread's processor time between passes of the event loop

    keyShortCuts* shortCuts;
    bool playSoundWarned = false;
    FXDragType dragTypeTree = 0;
    FXDragType dragTypeList = 0;

    // Every option below is filled by loadSettings(); until then numbers are
    // zero, strings empty and fonts none.
    // Main window and appearance.
    int x = 0, y = 0, width = 0, height = 0;
    bool maximized = false;
    bool always_on_top = false;
    int width_catdialog = 0, height_catdialog = 0;
    FXString title;
    int status_bar_mode = 0;
    int status_bar_verbosity = 0;
    FXString status_bar_order;
    int ctgr_name_pos = 0;
    int ctgr_name_display_type = 0;
    int qatxtmargin = 0;
    bool qaautoscaling = false;
    bool autohide_answer_pane = false;
    int qimg_pos = 0, aimg_pos = 0;
    bool img_stands_itself = false;
    int qprependcatname = 0;
    bool visual_confirmation = false;
    int buttonsorder = 0;
    FXFont* qfont = nullptr;
    FXFont* afont = nullptr;

    // Grade buttons.
    FXColor grade0color = 0, grade1color = 0, grade2color = 0, grade3color = 0, grade4color = 0, grade5color = 0;
    int grades_buttons_mode = 0;
    int grades_width = 0;
    bool auto_scalling_grades_height = false;
    int gr0_pad = 0, gr1_pad = 0, gr2_pad = 0, gr3_pad = 0, gr4_pad = 0, gr5_pad = 0;
    bool grade_focus = false;

    // Learning and review.
    int new_day_hour = 0, new_day_minute = 0;
    int soft_limit = 0;
    bool mixreviewsfromdifferentcategories = false;
    bool randomqueue = false;
    bool randomforce = false;
    bool alwaysdefaultcat = false;
    bool and_vice_versa = false;
    FXString clozestring;
    bool exectags = false;
    bool exectagsBit1 = false;
    bool help_on_difficult_items = false;
    int dif_interval = 0, dif_repetitions = 0;
    int duplicate_all = 0;
    int removeexactduplicates = 0, removeexactqueueduplicates = 0;
    int save_items_ac = 0, save_items_bat = 0, save_reviews_ac = 0, save_reviews_bat = 0;
    bool splash = false;
    bool quotes = false;
    bool custom_quotes = false;
    int lastchosencategory = 0;
    std::set<int> lastchosencategories;

    // Search.
    int searchMode = 0;   // 0 normal, 1 regular expression, 2 similar, 3 exact
    int searchScope = 0;  // 0 all items, 1 learning items, 2 queued items
    bool searchCaseSensitive = false;
    bool searchQuestionsOnly = false;
    bool ignore_filenames = false;
    int find_sort_by = 0;
    bool autograb_replace_questionpart = false;

    // Files, media and network.
    FXString backup_path;
    FXString imgs_from_internet_path, snds_from_internet_path;
    int images_handling = 0, sounds_handling = 0;
    FXString default_image_directory, default_sound_directory;
    FXString sound_app_path;
    int netmode = 0;
    int lastnetworkexport = 0;
    bool sync_multimedia_during_netsync = false;
    bool allow_use_of_uploaded_ann_data = false;
    int check_version = 0;
    int last_check_version_data = 0;
};

// The one application object, set by main() right after construction.
extern myApp* theApp;
// The "-s" settings file, null when none was given.
extern char* settingsFile;
// The database folder to open at start (malloc'd, ends in '/').
extern char* startDataDir;
