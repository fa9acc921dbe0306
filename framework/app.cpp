// Construction and lifetime of the application object, the process-wide values
// that go with it, and the start-up and exit paths of the toolkit that must not
// touch the per-user registry behind the options' back.
#include "framework/app.h"
#include "framework/shortcuts.h"
#include "framework/toolkit_behaviour.h"
#include <cstdlib>
#include <cstring>

myApp* theApp = nullptr;
char* settingsFile = nullptr;
char* startDataDir = nullptr;

FXIMPLEMENT(myApp, FXApp, NULL, 0)

// Every option member is filled by loadSettings(); until then numbers are
// zero, strings empty and fonts none.
myApp::myApp()
    : FXApp("Tessavoran", ""),
      shortCuts(new keyShortCuts),
      playSoundWarned(false),
      dragTypeTree(0),
      dragTypeList(0),
      x(0),
      y(0),
      width(0),
      height(0),
      maximized(false),
      always_on_top(false),
      width_catdialog(0),
      height_catdialog(0),
      status_bar_mode(0),
      status_bar_verbosity(0),
      ctgr_name_pos(0),
      ctgr_name_display_type(0),
      qatxtmargin(0),
      qaautoscaling(false),
      autohide_answer_pane(false),
      qimg_pos(0),
      aimg_pos(0),
      img_stands_itself(false),
      qprependcatname(0),
      visual_confirmation(false),
      buttonsorder(0),
      qfont(nullptr),
      afont(nullptr),
      grade0color(0),
      grade1color(0),
      grade2color(0),
      grade3color(0),
      grade4color(0),
      grade5color(0),
      grades_buttons_mode(0),
      grades_width(0),
      auto_scalling_grades_height(false),
      gr0_pad(0),
      gr1_pad(0),
      gr2_pad(0),
      gr3_pad(0),
      gr4_pad(0),
      gr5_pad(0),
      grade_focus(false),
      new_day_hour(0),
      new_day_minute(0),
      soft_limit(0),
      mixreviewsfromdifferentcategories(false),
      randomqueue(false),
      randomforce(false),
      alwaysdefaultcat(false),
      and_vice_versa(false),
      exectags(false),
      exectagsBit1(false),
      help_on_difficult_items(false),
      dif_interval(0),
      dif_repetitions(0),
      duplicate_all(0),
      removeexactduplicates(0),
      removeexactqueueduplicates(0),
      save_items_ac(0),
      save_items_bat(0),
      save_reviews_ac(0),
      save_reviews_bat(0),
      splash(false),
      quotes(false),
      custom_quotes(false),
      lastchosencategory(0),
      searchMode(0),
      searchScope(0),
      searchCaseSensitive(false),
      searchQuestionsOnly(false),
      ignore_filenames(false),
      find_sort_by(0),
      autograb_replace_questionpart(false),
      images_handling(0),
      sounds_handling(0),
      netmode(0),
      lastnetworkexport(0),
      sync_multimedia_during_netsync(false),
      allow_use_of_uploaded_ann_data(false),
      check_version(0),
      last_check_version_data(0) {}

myApp::~myApp() {
    delete qfont;
    delete afont;
    delete shortCuts;
}

// The toolkit reads its registry from $HOME/.foxrc during init. With a settings
// file the store is already filled from that file, so the registry read is
// pointed at a folder that cannot exist; the display is opened afterwards with
// the real HOME, which Xlib needs for its authority file.
void myApp::init(int& argc, char** argv, bool connect) {
    setToolkitDefaults(this);
    if (!settingsFile) {
        FXApp::init(argc, argv, connect);
        return;
    }
    const char* display = nullptr;
    for (int i = 1; i + 1 < argc; i++)
        if (strcmp(argv[i], "-display") == 0 || strcmp(argv[i], "--display") == 0) display = argv[i + 1];
    FXString displayName = display ? display : "";
    const char* home = getenv("HOME");
    FXString savedHome = home ? home : "";
    setenv("HOME", "/nonexistent/tessavoran-no-registry", 1);
    FXApp::init(argc, argv, false);
    if (home)
        setenv("HOME", savedHome.text(), 1);
    else
        unsetenv("HOME");
    if (connect && !openDisplay(display ? displayName.text() : nullptr)) {
        fxwarning("%s: unable to open display %s\n", getAppName().text(),
                  display ? displayName.text() : (getenv("DISPLAY") ? getenv("DISPLAY") : ""));
        ::exit(1);
    }
}

void myApp::exit(FXint code) {
    stop(code);
}
